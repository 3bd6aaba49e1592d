/*
 * Keeps a path of names bound to the item it denotes while the tree around it changes. A chain of
 * agents climbs from the context to where the first name is looked up, descends one name per
 * agent, and ends at an agent watching the target. Each agent activates or deactivates a later
 * one, so a change in the tree redoes the chain from the affected point onwards. Renames of items
 * already found rewrite the path, while a missing name is waited for. The agents share the
 * reference's names, current target and activity count, and path and target changes are announced
 * as pairs of changing and changed events.
 */
#include "model/names/NameReference.h"

#include <utility>

#include "model/names/NameList.h"
#include "model/names/NameSet.h"
#include "model/names/NameSpaceOf.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Names {

namespace {
// Raised when the notices before and after a rename do not alternate strictly.
const char* const DiscrepancyMessage = "Discrepancy between the NameChanging and NameChanged event handlers";
const char* const BrokenChainMessage = "Operation is not valid due to the current state of the object.";
}  // namespace

// Raises the reference's announcement depth for the length of a scope, also on an exception.
class NameReference::Level {
public:
    explicit Level(int& level) : level_(level) { ++level_; }
    ~Level() { --level_; }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

private:
    int& level_;
};

// One link of the chain. The position is its index among the agents; the level is the index of a
// name in the path, and for climbing agents the number of further agents that climb after it.
// Activate starts from a given item, Reactivate repeats the work from the present one, and
// Deactivate also releases the links that were activated behind it.
class NameReference::NameAgent : public INameChangeAgent {
public:
    NameAgent(NameReference& reference, int position, int level)
        : reference_(reference), position_(position), level_(level) {}
    virtual void Activate(INamed* x) = 0;
    virtual void Reactivate() = 0;
    virtual void Deactivate() = 0;

protected:
    NameAgent& Agent(int position) { return *reference_.agents_[static_cast<std::size_t>(position)]; }
    void ActivateNext(INamed* x) { Agent(position_ + 1).Activate(x); }
    void DeactivateNext() { Agent(position_ + 1).Deactivate(); }
    // Read from the reference at each use, not cached, so a repeated look-up uses names already
    // rewritten by renames.
    const Name& AwaitedName() const { return reference_.names_[static_cast<std::size_t>(level_)]; }

    NameReference& reference_;
    int position_;
    int level_;
};

// Climbs from the context towards the level at which the path's first name is looked up.
class NameReference::ReverseAgent final : public NameAgent {
public:
    // Climbing means the chain continues in the parent name space, if there is one. Anchored means
    // the climb ended exactly at the root, whose own name is then compared with the first name of
    // the path. The last two states cover a move in progress and the time between the two notices
    // of a root rename.
    enum State { Inactive, Climbing, Anchored, Restarting, RootRenaming };

    ReverseAgent(NameReference& r, int position, int level) : NameAgent(r, position, level) {
        // Bound once, so that the handlers given to the item are the same ones taken off it later.
        nameChanging_ = Bind<NameChangeArgs>(this, [this](NameChangeArgs& e) { OnNameChanging(e); });
        nameChanged_ = Bind<NameChangeArgs>(this, [this](NameChangeArgs&) { OnNameChanged(); });
        nameSpaceChanged_ = Bind<EventArgs>(this, [this](EventArgs&) { OnNameSpaceChanged(); });
    }

    void Activate(INamed* x) override {
        Deactivate();
        item_ = x;
        if (!x) return;
        itemAlive_ = x->Lifetime().Watch();
        // Remembered to tell a real move from a notice that leaves the name space unchanged.
        parent_ = x->NameSpace();
        x->AddNameChanging(nameChanging_);
        x->AddNameChanged(nameChanged_);
        x->AddNameSpaceChanged(nameSpaceChanged_);
        Start();
    }
    // The pointer is passed by value, so it survives the Deactivate inside Activate that clears
    // the member.
    void Reactivate() override { Activate(item_); }
    void Deactivate() override {
        if (state_ == Inactive) return;
        // An item destroyed while watched took its handlers along.
        if (!itemAlive_.expired()) {
            item_->RemoveNameChanging(nameChanging_);
            item_->RemoveNameChanged(nameChanged_);
            item_->RemoveNameSpaceChanged(nameSpaceChanged_);
        }
        item_ = nullptr;
        parent_ = nullptr;
        Stop(Inactive);
    }

private:
    void Start() {
        // A climb that ends at the root at level 0 lets the path begin with the root's own name.
        // For R.A.B and context A inside R, the second climbing agent stands on R and anchors.
        if (!item_->NameSpace() && level_ == 0) {
            state_ = Anchored;
            // Two positions on is the agent for level 1: the one for level 0 is bypassed because
            // the root already is the first name.
            if (item_->GetName() == reference_.names_[0]) Agent(position_ + 2).Activate(item_);
        } else {
            state_ = Climbing;
            // Without a parent the climb has gone past the root, and the chain stops here until
            // the item gets a name space.
            if (INameSpace* s = item_->NameSpace()) ActivateNext(s);
        }
    }
    void Stop(State s) {
        if (state_ == Climbing) {
            // The state changes before the later agents let go, because their release can announce
            // a lost target and so run outside handlers. The old state decides which agent was
            // activated and must be released. Stopping during a move or a root rename is refused
            // with an exception.
            state_ = s;
            DeactivateNext();
        } else if (state_ == Anchored) {
            state_ = s;
            Agent(position_ + 2).Deactivate();
        } else {
            throw InvalidOperationException(BrokenChainMessage);
        }
    }
    void OnNameSpaceChanged() {
        if (item_->NameSpace() == parent_) return;
        parent_ = item_->NameSpace();
        Stop(Restarting);
        Start();
    }
    void OnNameChanging(NameChangeArgs& e) {
        // Matters just for a root that did not match and is about to. A root that already matches
        // is followed by the level 1 agent, which rewrites the first name of the path.
        if (state_ == Anchored && !(e.OldName == reference_.names_[0]) && e.NewName == reference_.names_[0]) {
            state_ = RootRenaming;
            reference_.SimulateReactivation();
        }
    }
    void OnNameChanged() {
        if (state_ != RootRenaming) return;
        // Back to Anchored before the chain goes on, so that a later Stop knows which agent to
        // release.
        state_ = Anchored;
        Agent(position_ + 2).Activate(item_);
        reference_.SimulateInactivation();
    }

    INamed* item_ = nullptr;
    std::weak_ptr<const char> itemAlive_;
    INameSpace* parent_ = nullptr;
    State state_ = Inactive;
    NameChangeHandler nameChanging_, nameChanged_;
    EventHandler nameSpaceChanged_;
};

// Looks one name of the path up in a name space, or waits for it to appear there: among the
// waiters of the space's set or list, which hears of its name alone, or else by watching the
// space's collection itself.
class NameReference::DirectAgent final : public NameAgent, private NameWaiters::Waiter {
public:
    // Waiting is the state in which the agent is registered for additions and renames. Renaming
    // lies between the two notices of a rename that will produce the awaited name, and the
    // registration is still held then.
    enum State { Inactive, Found, Waiting, Renaming };

    // Most references find their names at once: the handlers for watching a space or waiting on
    // its collection are made when first needed.
    DirectAgent(NameReference& r, int position, int level) : NameAgent(r, position, level) {}

    // Deactivated before it goes, as the reference is; a ticket left by a failed deactivation
    // must not call it later.
    ~DirectAgent() override {
        if (waiters_) waiters_->Remove(ticket_);
    }

    void Activate(INamed* x) override {
        Deactivate();
        space_ = NameSpaceOf(x);
        if (!space_) return;
        // From level 1 on, the space is itself named by the path, at level_ - 1, so its renames
        // and moves concern the path. At level 0 it is not, and the climbing agents watch for
        // moves on the way up.
        if (level_ > 0) {
            parent_ = space_->NameSpace();
            BindSpaceHandlers();
            space_->AddNameSpaceChanged(spaceMoved_);
            space_->AddNameChanged(spaceRenamed_);
        }
        if (INamed* found = space_->Subnames().Find(AwaitedName())) {
            // Set before going on, since activating the rest may announce a target and run
            // handlers.
            state_ = Found;
            ActivateNext(found);
        } else {
            Register();
            state_ = Waiting;
        }
    }
    // Activate receives its own copy of the pointer before Deactivate clears the member.
    void Reactivate() override { Activate(space_); }
    void Deactivate() override {
        if (state_ == Inactive) {
            space_ = nullptr;
            return;
        }
        // The second rename notice still has to arrive, so the chain cannot be let go between the
        // two.
        if (state_ == Renaming) throw InvalidOperationException(BrokenChainMessage);
        if (level_ > 0) {
            parent_ = nullptr;
            space_->RemoveNameSpaceChanged(spaceMoved_);
            space_->RemoveNameChanged(spaceRenamed_);
        }
        State was = state_;
        if (was == Waiting) Unregister();
        space_ = nullptr;
        state_ = Inactive;
        // The later agents were activated just for a found name, so a waiting agent has nothing
        // behind it to release.
        if (was == Found) DeactivateNext();
    }

private:
    // Null for other collections, which are then watched through their events.
    static NameWaiters* WaitersOf(INameCollection& c) {
        if (auto* set = dynamic_cast<NameSet*>(&c)) return &set->Waiters();
        if (auto* list = dynamic_cast<NameList*>(&c)) return &list->Waiters();
        return nullptr;
    }
    void NameAdded(INamed* item) override { OnAdded(item); }
    void NameTaking(const Name& name) override { OnChanging(name); }
    void NameTaken(INamed* item) override { OnChanged(item); }

    void BindSpaceHandlers() {
        // The two handlers are created together, so one stands for both.
        if (spaceMoved_) return;
        spaceMoved_ = Bind<EventArgs>(this, [this](EventArgs&) { OnSpaceMoved(); });
        spaceRenamed_ = Bind<NameChangeArgs>(this, [this](NameChangeArgs& e) { OnSpaceRenamed(e); });
    }
    void BindCollectionHandlers() {
        // All seven handlers are created together, so the first one tells whether they exist.
        if (setAdded_) return;
        setAdded_ = Bind<NameEventArgs>(this, [this](NameEventArgs& e) { OnAdded(e.Item); });
        listAdded_ = Bind<IndexedNameEventArgs>(this, [this](IndexedNameEventArgs& e) { OnAdded(e.Item); });
        rangeAdded_ = Bind<NameRangeEventArgs>(this, [this](NameRangeEventArgs& e) { OnRangeAdded(e); });
        setChanging_ = Bind<NameChangeArgs>(this, [this](NameChangeArgs& e) { OnChanging(e.NewName); });
        setChanged_ = Bind<NameChangeArgs>(this, [this](NameChangeArgs& e) { OnChanged(e.Item); });
        listChanging_ = Bind<IndexedNameChangeArgs>(this, [this](IndexedNameChangeArgs& e) { OnChanging(e.NewName); });
        listChanged_ = Bind<IndexedNameChangeArgs>(this, [this](IndexedNameChangeArgs& e) { OnChanged(e.Item); });
    }
    void Register() {
        INameCollection& c = space_->Subnames();
        if (NameWaiters* waiters = WaitersOf(c)) {
            waiters_ = waiters;
            ticket_ = waiters->Add(AwaitedName(), *this);
        } else if (auto* set = dynamic_cast<INameSet*>(&c)) {
            BindCollectionHandlers();
            set->AddNameAdded(setAdded_);
            set->AddRangeAdded(rangeAdded_);
            set->AddNameChanging(setChanging_);
            set->AddNameChanged(setChanged_);
        } else if (auto* list = dynamic_cast<INameList*>(&c)) {
            BindCollectionHandlers();
            list->AddNameAdded(listAdded_);
            list->AddNameChanging(listChanging_);
            list->AddNameChanged(listChanged_);
        }
    }
    void Unregister() {
        if (waiters_) {
            // Both members are cleared before the call, so the destructor does not remove the same
            // ticket again.
            std::exchange(waiters_, nullptr)->Remove(std::exchange(ticket_, nullptr));
            return;
        }
        INameCollection& c = space_->Subnames();
        if (auto* set = dynamic_cast<INameSet*>(&c)) {
            set->RemoveNameAdded(setAdded_);
            set->RemoveRangeAdded(rangeAdded_);
            set->RemoveNameChanging(setChanging_);
            set->RemoveNameChanged(setChanged_);
        } else if (auto* list = dynamic_cast<INameList*>(&c)) {
            list->RemoveNameAdded(listAdded_);
            list->RemoveNameChanging(listChanging_);
            list->RemoveNameChanged(listChanged_);
        }
    }
    // Ends the waiting first: once the item is found, the later agents watch it and call back here
    // through Reactivate when it moves away.
    void ObserveNext(INamed* y) {
        Unregister();
        state_ = Found;
        ActivateNext(y);
    }
    void OnAdded(INamed* item) {
        // Collection events report additions under other names too, and the state must still be
        // Waiting for a match to count.
        if (state_ == Waiting && item->GetName() == AwaitedName()) ObserveNext(item);
    }
    void OnRangeAdded(NameRangeEventArgs& e) {
        for (INamed* item : e.Range)
            if (state_ == Waiting && item->GetName() == AwaitedName()) {
                ObserveNext(item);
                return;
            }
    }
    // Example: while the agent waits for B, an item X is about to become B. The depth goes from 0
    // to 1 and the state to Renaming; OnChanged takes the depth back to 0 and activates the rest
    // with the item. A rename to some other name just moves the depth up and down.
    void OnChanging(const Name& newName) {
        if (renameDepth_++ != 0) throw InvalidOperationException(DiscrepancyMessage);
        if (newName == AwaitedName()) {
            state_ = Renaming;
            reference_.SimulateReactivation();
        }
    }
    void OnChanged(INamed* item) {
        if (--renameDepth_ != 0) throw InvalidOperationException(DiscrepancyMessage);
        if (state_ == Renaming) {
            ObserveNext(item);
            // Closes the bracket opened in OnChanging, after the chain has reached the renamed
            // item, so both calls have to stay paired.
            reference_.SimulateInactivation();
        }
    }
    void OnSpaceMoved() {
        // The agent one position back looks its name up again, and with that finds another item or
        // starts waiting.
        if (space_->NameSpace() != parent_) Agent(position_ - 1).Reactivate();
    }
    void OnSpaceRenamed(NameChangeArgs& e) {
        if (!reference_.path_) return;
        // The space is named one level above the name looked up in it. For R.A.B the agent at
        // level 2 searches in A; when A becomes C, names_[1] is replaced and the path turns into
        // R.C.B. The items are the same, so nothing is looked up again.
        reference_.names_[static_cast<std::size_t>(level_ - 1)] = e.NewName;
        reference_.AnnouncePath();
    }

    INameSpace* space_ = nullptr;
    INameSpace* parent_ = nullptr;
    State state_ = Inactive;
    int renameDepth_ = 0;
    NameWaiters* waiters_ = nullptr;  // the waiters it is among, if any
    NameWaiters::TicketPtr ticket_;
    EventHandler spaceMoved_;
    NameChangeHandler spaceRenamed_;
    NameEventHandler setAdded_;
    IndexedNameEventHandler listAdded_;
    NameRangeEventHandler rangeAdded_;
    NameChangeHandler setChanging_, setChanged_;
    IndexedNameChangeHandler listChanging_, listChanged_;
};

// Watches the target itself: its renames rewrite the path's last name, its moves look it up again.
class NameReference::TargetAgent final : public NameAgent {
public:
    TargetAgent(NameReference& r, int position, int level) : NameAgent(r, position, level) {
        nameChanged_ = Bind<NameChangeArgs>(this, [this](NameChangeArgs& e) { OnNameChanged(e); });
        nameSpaceChanged_ = Bind<EventArgs>(this, [this](EventArgs&) { OnNameSpaceChanged(); });
    }

    void Activate(INamed* x) override {
        // Activation with the item already watched neither adds handlers twice nor announces a
        // change.
        if (x == item_) return;
        if (item_) Unwatch();
        if (x) {
            item_ = x;
            itemAlive_ = x->Lifetime().Watch();
            parent_ = x->NameSpace();
            x->AddNameChanged(nameChanged_);
            x->AddNameSpaceChanged(nameSpaceChanged_);
        }
        if (reference_.currentTarget_ != x) {
            // currentTarget_ follows the chain at once, whereas target_ holds what was last
            // announced. While the reference is inactive the two may differ, and Reactivate
            // settles the difference.
            reference_.currentTarget_ = x;
            if (reference_.IsActive()) reference_.AnnounceTarget();
        }
    }
    // This agent has no name to look up; a moved target is handled by the agent before it.
    void Reactivate() override {}
    void Deactivate() override {
        if (!item_) return;
        Unwatch();
        if (reference_.currentTarget_) {
            reference_.currentTarget_ = nullptr;
            if (reference_.IsActive()) reference_.AnnounceTarget();
        }
    }

private:
    void Unwatch() {
        // An item destroyed while watched took its handlers along.
        if (!itemAlive_.expired()) {
            item_->RemoveNameChanged(nameChanged_);
            item_->RemoveNameSpaceChanged(nameSpaceChanged_);
        }
        item_ = nullptr;
        parent_ = nullptr;
    }
    void OnNameChanged(NameChangeArgs& e) {
        if (!reference_.currentTarget_) return;
        // The level of this agent is that of the path's last name.
        reference_.names_[static_cast<std::size_t>(level_)] = e.NewName;
        reference_.AnnouncePath();
    }
    void OnNameSpaceChanged() {
        if (item_->NameSpace() == parent_) return;
        // Updated before the call, because the agent before this one may deactivate it and clear
        // its members, or activate it with another item.
        parent_ = item_->NameSpace();
        Agent(position_ - 1).Reactivate();
    }

    INamed* item_ = nullptr;
    std::weak_ptr<const char> itemAlive_;
    INameSpace* parent_ = nullptr;
    NameChangeHandler nameChanged_;
    EventHandler nameSpaceChanged_;
};

NameReference::NameReference(INameSpace* context) : context_(context) {}

NameReference::~NameReference() {
    if (agents_.empty()) return;
    try {
        inactiveCount_ = 1;  // nothing is announced while the chain lets go
        agents_[0]->Deactivate();
    } catch (...) {
        // Destroyed in the middle of a rename that the chain follows; nothing more can be done.
    }
}

void NameReference::CheckActive() const {
    if (inactiveCount_ != 0) throw InvalidOperationException("Difference of activity");
}

// Makes 2k agents for k names. For k = 3 positions 0 and 1 climb with levels 1 and 0, positions 2
// to 4 look up names 0 to 2, and position 5 watches the target. For k = 1 there is no climb, and
// the name is looked up in the context itself.
void NameReference::BuildChain(int k) {
    agents_.clear();
    agents_.reserve(static_cast<std::size_t>(2 * k));
    for (int pos = 0; pos < k - 1; ++pos) agents_.push_back(std::make_unique<ReverseAgent>(*this, pos, k - 2 - pos));
    for (int level = 0; level < k; ++level)
        agents_.push_back(std::make_unique<DirectAgent>(*this, k - 1 + level, level));
    agents_.push_back(std::make_unique<TargetAgent>(*this, 2 * k - 1, k - 1));
}

void NameReference::SetPath(const NamePathPtr& p) {
    // Equality is by content, so another object with the same names changes nothing and raises no
    // events.
    if (NamePath::Equals(p, path_)) return;
    if (p && p->Count() == 0) throw InvalidOperationException("");
    CheckActive();
    // Refuses a different path set from inside one of the reference's own events, while an
    // announcement is still under way.
    if (updateLevel_ != 0) throw InvalidOperationException("Difference of level");
    {
        Level outer(updateLevel_);
        OnPathAssigning(EventArgs::Empty());
        {
            Level inner(updateLevel_);
            OnPathChanging(EventArgs::Empty());
            // The old chain lets go before names_ is replaced. A held target is announced as null
            // here, and a newly found one during Activate, so target events can fall between the
            // path's changing and changed events.
            if (!agents_.empty()) agents_[0]->Deactivate();
            if (p) {
                // A chain of the right length is reused, since agents read the names from the
                // reference; a path of another length needs a new one.
                if (agents_.size() != static_cast<std::size_t>(2 * p->Count())) BuildChain(p->Count());
                names_ = p->Names();
            } else {
                // The chain is kept, inactive, for a later path of the same length.
                std::fill(names_.begin(), names_.end(), Name::Empty());
            }
            path_ = p;
            if (p) agents_[0]->Activate(context_);
            OnPathChanged(EventArgs::Empty());
        }
        OnPathAssigned(EventArgs::Empty());
    }
    if (updateLevel_ != 0) throw InvalidOperationException("Difference of level");
}

void NameReference::AnnouncePath() {
    CheckActive();
    Level level(updateLevel_);
    OnPathChanging(EventArgs::Empty());
    // The caller has already written the new name into names_. Paths are immutable, so a new one
    // is made and holders of the old one keep it unchanged.
    path_ = std::make_shared<const NamePath>(names_);
    OnPathChanged(EventArgs::Empty());
}

void NameReference::AnnounceTarget() {
    CheckActive();
    Level level(updateLevel_);
    OnTargetChanging(EventArgs::Empty());
    target_ = currentTarget_;
    OnTargetChanged(EventArgs::Empty());
}

void NameReference::Inactivate() {
    // The count goes up before the chain lets go, so losing the target is not announced. Nested
    // calls just count.
    if (inactiveCount_++ == 0 && !agents_.empty()) agents_[0]->Deactivate();
}

void NameReference::Reactivate() {
    if (--inactiveCount_ != 0) return;
    if (!agents_.empty() && path_) agents_[0]->Activate(context_);
    // The outermost call compares the result with the last announced target. If the chain finds
    // the same item again, no target event is raised; if it was lost or replaced meanwhile, a
    // single announcement covers it.
    if (target_ != currentTarget_) AnnounceTarget();
}

}  // namespace Tarnwell::Names
