/*
 * Keeps a tree of Adapter objects in step with a tree of named items and announces the changes
 * through a server. The root adapter subscribes to its item's subnames, makes an adapter for each
 * and lets those do the same further down; later additions, removals, moves and renames come in
 * through the same handlers. An adapter is initiated, activated, deactivated and released, in that
 * order. Below the root it is owned both by its parent's collection and by an entry in its item's
 * context. A navigator walks the finished tree when a server becomes active and follows the live
 * events after that.
 */
#include <algorithm>
#include <stdexcept>

#include "model/events/NotSupportedException.h"
#include "model/names/AdapterServer.h"
#include "model/names/NameSpaceOf.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Names {

namespace {
const char* const InvalidState = "Operation is not valid due to the current state of the object.";

// The name is read from the item at each call, so a rename changes the order at once and a sorted
// collection must move the child before it searches again.
bool NameLess(const Adapter* a, const Adapter* b) { return Name::Compare(a->Target()->GetName(), b->Target()->GetName()) < 0; }
int NameCompare(const Adapter* a, const Adapter* b) { return Name::Compare(a->Target()->GetName(), b->Target()->GetName()); }
}  // namespace

// A snapshot of plain pointers: callers can go on walking it while the collection changes, but it
// keeps no adapter alive.
AdapterRange AdapterCollection::ToRange() const {
    AdapterRange r;
    r.reserve(list_.size());
    for (const auto& a : list_) r.push_back(a.get());
    return r;
}

// ----- collections ------------------------------------------------------------------------

// Children of an item without subnames: there are none, and none can be added.
class Adapter::InternalCollection final : public AdapterCollection {
public:
    using AdapterCollection::AdapterCollection;
    int Add(Adapter*) override { throw NotSupportedException(); }
    void AddRange(const AdapterRange&) override { throw NotSupportedException(); }
    void Insert(int, Adapter*) override { throw NotSupportedException(); }
    void ReIndex(Adapter*) override { throw NotSupportedException(); }
    void ReIndex(int, int) override { throw NotSupportedException(); }
    Adapter* Remove(Adapter*) override { throw NotSupportedException(); }
    AdapterRange RemoveRange(const AdapterRange&) override { throw NotSupportedException(); }
};

// Children in the order of the item's own collection. A child's index_ must equal its position in
// list_ whenever an event goes out, so additions link and number the child before activating it,
// and removals deactivate it before unlinking it.
class Adapter::InternalList : public AdapterCollection {
public:
    using AdapterCollection::AdapterCollection;

    int Add(Adapter* adapter) override {
        list_.push_back(adapter->shared_from_this());
        Adopt(adapter, Count() - 1);
        adapter->Activate();
        return adapter->index_;
    }
    void AddRange(const AdapterRange& range) override {
        list_.reserve(list_.size() + range.size());
        for (Adapter* a : range) {
            list_.push_back(a->shared_from_this());
            Adopt(a, Count() - 1);
        }
        // Comes after the loop because registering a child builds its whole subtree and raises
        // events; by then all the siblings have their parent and index.
        owner_->ActivateRange(range);
    }
    void Insert(int index, Adapter* adapter) override {
        // An index equal to Count() is allowed and appends.
        if (index < 0 || index > Count()) throw std::out_of_range("Index was out of range.");
        list_.insert(list_.begin() + index, adapter->shared_from_this());
        // Only the children pushed back need new numbers: inserting at 1 among three children
        // turns the old indexes 1 and 2 into 2 and 3.
        Renumber(index + 1);
        Adopt(adapter, index);
        adapter->Activate();
    }
    // A rename does not move anything here, since the order does not depend on names.
    void ReIndex(Adapter*) override {}
    void ReIndex(int i, int j) override {
        if (i < 0 || j < 0 || i >= Count() || j >= Count()) throw std::out_of_range("Index was out of range.");
        std::shared_ptr<Adapter> moved = list_[static_cast<std::size_t>(i)];
        // j is the position after the move, so it is used unchanged once the child has been
        // erased. Only the span between both places shifts: moving 1 to 3 renumbers 1, 2 and 3.
        // With i equal to j nothing moves, but the event is still raised.
        if (i != j) {
            list_.erase(list_.begin() + i);
            list_.insert(list_.begin() + j, moved);
            Renumber(std::min(i, j), std::max(i, j) + 1);
        }
        AdapterReIndexArgs e(moved.get(), i, j);
        moved->server_->RaiseAdapterReIndexed(e);
    }
    Adapter* Remove(Adapter* adapter) override {
        std::shared_ptr<Adapter> keep = adapter->shared_from_this();
        // Runs while the child is still in the list, so handlers for the deactivation can read its
        // parent and index.
        adapter->Deactivate();
        int i = PositionOf(adapter);
        list_.erase(list_.begin() + i);
        adapter->parent_ = nullptr;
        adapter->index_ = -1;
        Renumber(i);
        return adapter;
    }
    // Takes the children out but does not release them. The result holds plain pointers, which
    // stay valid because the items' contexts still own the adapters until ReleaseRange lets them
    // go.
    AdapterRange RemoveRange(const AdapterRange& range) override {
        owner_->DeactivateRange(range);
        // When all the children go, the list is cleared in one step, without a search or
        // renumbering for each.
        if (static_cast<int>(range.size()) == Count()) {
            for (Adapter* a : range) {
                a->parent_ = nullptr;
                a->index_ = -1;
            }
            list_.clear();
            return range;
        }
        // Tracks the smallest position erased, because children before it keep their index. Taking
        // 3 and then 1 out of five children leaves the old 0, 2 and 4, and renumbering from 1
        // makes them 0, 1 and 2.
        int lowest = Count();
        for (Adapter* a : range) {
            int i = PositionOf(a);
            list_.erase(list_.begin() + i);
            a->parent_ = nullptr;
            a->index_ = -1;
            lowest = std::min(lowest, i);
        }
        Renumber(lowest);
        return range;
    }

protected:
    void Adopt(Adapter* a, int index) {
        a->parent_ = owner_;
        a->index_ = index;
    }
    // Sets index_ from the position for the half-open span from..to; a negative or too large end
    // means the end of the list.
    void Renumber(int from, int to = -1) {
        if (to < 0 || to > Count()) to = Count();
        for (int k = from; k < to; ++k) list_[static_cast<std::size_t>(k)]->index_ = k;
    }
    // Tries the stored index first and searches the list only if another child sits there, as can
    // happen during RemoveRange, which renumbers after its loop. Throws if the adapter is not a
    // child here.
    int PositionOf(Adapter* a) const {
        if (a->index_ >= 0 && a->index_ < Count() && list_[static_cast<std::size_t>(a->index_)].get() == a) return a->index_;
        for (int k = 0; k < Count(); ++k)
            if (list_[static_cast<std::size_t>(k)].get() == a) return k;
        throw InvalidOperationException(InvalidState);
    }
};

// Children kept sorted by their items' names; ties go before the equal entry.
class Adapter::InternalSet final : public InternalList {
public:
    using InternalList::InternalList;

    // Finds where the adapter belongs among the sorted children lo..hi, both included; an empty
    // span gives hi + 1, which is 0 for an empty set. Putting E into B, D, F: E is not after F,
    // mid is 1 and E is after D, so lo becomes 2; mid is then 2, E is before F and mid equals lo,
    // so the answer is 2.
    int InsertIndexOf(const Adapter* adapter, int lo, int hi) const {
        // Testing the last entry first makes appending names that arrive in order cost one
        // comparison each.
        if (lo > hi || NameCompare(adapter, At(hi)) > 0) return hi + 1;
        while (lo <= hi) {
            int mid = (lo + hi + 1) / 2;
            int c = NameCompare(adapter, At(mid));
            if (c == 0) return mid;
            if (c < 0 && mid == lo) return mid;
            if (c > 0 && mid == hi) return mid + 1;
            if (c > 0) lo = mid + 1;
            else hi = mid - 1;
        }
        return hi + 1;
    }
    int Add(Adapter* adapter) override {
        int i = InsertIndexOf(adapter, 0, Count() - 1);
        Insert(i, adapter);
        return i;
    }
    // The range must be sorted by name, as CreateRange leaves it, because each search starts just
    // after the previous insertion. Adding B and D to A, C, E puts B at 1, then searches from 2
    // and puts D at 3.
    void AddRange(const AdapterRange& range) override {
        list_.reserve(list_.size() + range.size());
        bool others = Count() > 0;
        int lo = 0;
        int first = -1;
        for (Adapter* a : range) {
            int i = InsertIndexOf(a, lo, Count() - 1);
            list_.insert(list_.begin() + i, a->shared_from_this());
            Adopt(a, i);
            if (first < 0) first = i;
            lo = i + 1;
        }
        // New children already have their final index, since later ones go in behind them. Only
        // older children were pushed along, so a set that was empty needs no renumbering. In the
        // example above, C goes from 1 to 2 and E from 2 to 4.
        if (others && first >= 0) Renumber(first + 1);
        owner_->ActivateRange(range);
    }
    using InternalList::ReIndex;
    // Restores the order after one child's name has changed; the others must still be sorted.
    // Comparing with the two neighbours tells whether it moves at all and which way. A child that
    // is still in place raises no event.
    void ReIndex(Adapter* adapter) override {
        int index = adapter->index_;
        if (index > 0 && NameCompare(adapter, At(index - 1)) < 0) {
            // Search the positions before it, without it.
            InternalList::ReIndex(index, InsertIndexOf(adapter, 0, index - 1));
        } else if (index + 1 < Count() && NameCompare(adapter, At(index + 1)) > 0) {
            // The search counts the child's old place, which is erased before the insertion, hence
            // the minus one. In A, B, C, D with B renamed to E, the search over 2..3 gives 4, so
            // the child moves from 1 to 3.
            InternalList::ReIndex(index, InsertIndexOf(adapter, index + 1, Count() - 1) - 1);
        }
    }
};

// ----- Adapter ------------------------------------------------------------------------------

Adapter::Adapter(AdapterServer* server, INamed* named) : named_(named), server_(server) {}

// Made when the adapter first follows a collection: most items of a model have no subnames,
// and a diagram shown makes an adapter for each of tens of thousands of them.
void Adapter::MakeHandlers() {
    // listAdded_ stands for the whole group, as the handlers are all made together. They are kept
    // in fields so that Unsubscribe can pass back the same ones that Subscribe handed out.
    if (listAdded_) return;
    listAdded_ = IndexedNameEventHandler([this](IndexedNameEventArgs& e) { OnAdded(e.Item, e.Index, true); });
    listRemoved_ = IndexedNameEventHandler([this](IndexedNameEventArgs& e) { OnRemoved(e.Item); });
    listMoved_ = IndexedNameMoveHandler([this](IndexedNameMoveArgs& e) { children_->ReIndex(e.OldIndex, e.NewIndex); });
    listProbing_ = IndexedNameProbeHandler([this](IndexedNameProbeArgs& e) {
        // A rename already refused stays refused, and the server's listeners are not asked about
        // it.
        if (e.Accepted) e.Accepted = OnProbing(ToAdapter(server_, e.Item), e.OldName, e.NewName);
    });
    listChanging_ = IndexedNameChangeHandler([this](IndexedNameChangeArgs& e) {
        AdapterRenameArgs a(ToAdapter(server_, e.Item), e.OldName, e.NewName);
        server_->RaiseAdapterRenaming(a);
    });
    listChanged_ = IndexedNameChangeHandler([this](IndexedNameChangeArgs& e) {
        AdapterRenameArgs a(ToAdapter(server_, e.Item), e.OldName, e.NewName);
        server_->RaiseAdapterRenamed(a);
    });
    setAdded_ = NameEventHandler([this](NameEventArgs& e) { OnAdded(e.Item, -1, false); });
    setRemoved_ = NameEventHandler([this](NameEventArgs& e) { OnRemoved(e.Item); });
    rangeAdded_ = NameRangeEventHandler([this](NameRangeEventArgs& e) { children_->AddRange(CreateRange(e.Range)); });
    rangeRemoved_ = NameRangeEventHandler(
        [this](NameRangeEventArgs& e) { ReleaseRange(children_->RemoveRange(SelectRange(e.Range))); });
    // In a set a rename can change the position, so the child is put back in order here, apart
    // from the report of the rename in changed_.
    resort_ = NameChangeHandler([this](NameChangeArgs& e) {
        if (Adapter* a = ToAdapter(server_, e.Item)) children_->ReIndex(a);
    });
    probing_ = NameProbeHandler([this](NameProbeArgs& e) {
        if (e.Accepted) e.Accepted = OnProbing(ToAdapter(server_, e.Item), e.OldName, e.NewName);
    });
    changing_ = NameChangeHandler([this](NameChangeArgs& e) {
        AdapterRenameArgs a(ToAdapter(server_, e.Item), e.OldName, e.NewName);
        server_->RaiseAdapterRenaming(a);
    });
    changed_ = NameChangeHandler([this](NameChangeArgs& e) {
        AdapterRenameArgs a(ToAdapter(server_, e.Item), e.OldName, e.NewName);
        server_->RaiseAdapterRenamed(a);
    });
}

// The handlers capture this, so they must not stay attached to the collection after the adapter is
// gone.
Adapter::~Adapter() {
    if (registered_ && followed_) Unsubscribe(followed_);
}

// The kind of children must match the kind of handlers Subscribe attaches. Both test for a set
// before a list, so a collection that is both counts as a set in each place. CreateRange and
// SelectRange also tell the two cases apart by the type chosen here.
void Adapter::MakeChildren() {
    INameCollection* s = GetSubnames();
    if (!s) children_ = std::make_unique<InternalCollection>(this);
    else if (dynamic_cast<INameSet*>(s)) children_ = std::make_unique<InternalSet>(this);
    else if (dynamic_cast<INameList*>(s)) children_ = std::make_unique<InternalList>(this);
    else throw std::invalid_argument("Value does not fall within the expected range.");
}

// Looks up the adapter this server attached to the item. The server is the key, so several servers
// can follow the same item side by side. Null for a null item or one without an entry for this
// server.
Adapter* Adapter::ToAdapter(const AdapterServer* server, INamed* named) {
    if (!named) return nullptr;
    std::any* v = named->Context().Find(server);
    if (!v) return nullptr;
    auto* a = std::any_cast<std::shared_ptr<Adapter>>(v);
    return a ? a->get() : nullptr;
}

INameCollection* Adapter::GetSubnames() const {
    INameSpace* space = NameSpaceOf(named_);
    return space ? &space->Subnames() : nullptr;
}

void Adapter::Enter() { named_->Context().Set(server_, shared_from_this()); }
void Adapter::Leave() { named_->Context().Remove(server_); }

// Enter comes before the event, so listeners can already find the adapter from its item. It also
// keeps the adapter alive after the return, when the local pointer is gone and no collection holds
// it yet.
Adapter* Adapter::Create(INamed* named) {
    auto child = std::make_shared<Adapter>(server_, named);
    child->MakeChildren();
    child->Enter();
    AdapterEventArgs e(child.get());
    server_->RaiseAdapterInitiated(e);
    return child.get();
}

// Makes the adapters of a whole group and announces them with one event. For a list this works
// only as the first fill, since AddRange appends and the names carry no positions; a set also
// takes groups later.
AdapterRange Adapter::CreateRange(const NameRange& names) {
    bool set = dynamic_cast<InternalSet*>(children_.get()) != nullptr;
    if (!set && children_->Count() > 0) throw InvalidOperationException(InvalidState);
    AdapterRange range;
    range.reserve(names.size());
    for (INamed* n : names) {
        auto child = std::make_shared<Adapter>(server_, n);
        child->MakeChildren();
        child->Enter();
        range.push_back(child.get());
    }
    // Names mostly come in their order already (a space read from a file): a sorted range is
    // left as it is.
    if (set && !std::is_sorted(range.begin(), range.end(), NameLess))
        std::stable_sort(range.begin(), range.end(), NameLess);
    if (!range.empty()) {
        AdapterRangeEventArgs e(this, range);
        server_->RaiseRangeInitiated(e);
    }
    return range;
}

// Picks the children to remove, last one first, so that each erasure in RemoveRange leaves the
// indexes of those still to come valid. If the counts match, the whole collection is taken without
// looking up names. A part of it can be taken only from a set, and names without an adapter are
// skipped.
AdapterRange Adapter::SelectRange(const NameRange& names) {
    if (names.empty()) return {};
    if (static_cast<int>(names.size()) == children_->Count()) {
        AdapterRange all = children_->ToRange();
        std::reverse(all.begin(), all.end());
        return all;
    }
    if (!dynamic_cast<InternalSet*>(children_.get())) throw InvalidOperationException(InvalidState);
    AdapterRange range;
    for (INamed* n : names)
        if (Adapter* a = ToAdapter(server_, n)) range.push_back(a);
    std::stable_sort(range.begin(), range.end(), [](const Adapter* a, const Adapter* b) { return NameLess(b, a); });
    return range;
}

// Registers first, so the subtree below is built and activated before this adapter's own
// activation is announced.
void Adapter::Activate() {
    Register();
    AdapterEventArgs e(this);
    server_->RaiseAdapterActivated(e);
}

void Adapter::ActivateRange(const AdapterRange& range) {
    for (Adapter* a : range) a->Register();
    AdapterRangeEventArgs e(this, range);
    server_->RaiseRangeActivated(e);
}

// The subtree is deactivated and released before this adapter's own deactivation is announced.
void Adapter::Deactivate() {
    Unregister();
    AdapterEventArgs e(this);
    server_->RaiseAdapterDeactivated(e);
}

void Adapter::DeactivateRange(const AdapterRange& range) {
    for (Adapter* a : range) a->Unregister();
    AdapterRangeEventArgs e(this, range);
    server_->RaiseRangeDeactivated(e);
}

// The event goes out before Leave, so listeners can still get from the item to the adapter. Leave
// may drop the last owner, hence the extra pointer.
void Adapter::Release() {
    std::shared_ptr<Adapter> keep = shared_from_this();
    AdapterEventArgs e(this);
    server_->RaiseAdapterReleased(e);
    Leave();
}

void Adapter::ReleaseRange(const AdapterRange& range) {
    // Owns the adapters until the last Leave, as the collection has already let go of them.
    std::vector<std::shared_ptr<Adapter>> keep;
    for (Adapter* a : range) keep.push_back(a->shared_from_this());
    AdapterRangeEventArgs e(this, range);
    server_->RaiseRangeReleased(e);
    for (Adapter* a : range) a->Leave();
}

bool Adapter::OnProbing(Adapter* adapter, const Name& oldName, const Name& newName) {
    AdapterProbeArgs e(adapter, oldName, newName);
    server_->RaiseAdapterProbing(e);
    return e.Accepted;
}

// Each handler added here needs its counterpart in Unsubscribe, under the same test of the
// collection's kind.
void Adapter::Subscribe(INameCollection* s) {
    MakeHandlers();
    if (auto* set = dynamic_cast<INameSet*>(s)) {
        set->AddNameAdded(setAdded_);
        set->AddNameRemoved(setRemoved_);
        set->AddNameChanged(resort_);
        set->AddRangeAdded(rangeAdded_);
        set->AddRangeRemoved(rangeRemoved_);
        set->AddNameProbing(probing_);
        set->AddNameChanging(changing_);
        set->AddNameChanged(changed_);
    } else if (auto* list = dynamic_cast<INameList*>(s)) {
        list->AddNameAdded(listAdded_);
        list->AddNameRemoved(listRemoved_);
        list->AddNameMoved(listMoved_);
        list->AddNameProbing(listProbing_);
        list->AddNameChanging(listChanging_);
        list->AddNameChanged(listChanged_);
    }
}

void Adapter::Unsubscribe(INameCollection* s) {
    if (auto* set = dynamic_cast<INameSet*>(s)) {
        set->RemoveNameAdded(setAdded_);
        set->RemoveNameRemoved(setRemoved_);
        set->RemoveNameChanged(resort_);
        set->RemoveRangeAdded(rangeAdded_);
        set->RemoveRangeRemoved(rangeRemoved_);
        set->RemoveNameProbing(probing_);
        set->RemoveNameChanging(changing_);
        set->RemoveNameChanged(changed_);
    } else if (auto* list = dynamic_cast<INameList*>(s)) {
        list->RemoveNameAdded(listAdded_);
        list->RemoveNameRemoved(listRemoved_);
        list->RemoveNameMoved(listMoved_);
        list->RemoveNameProbing(listProbing_);
        list->RemoveNameChanging(listChanging_);
        list->RemoveNameChanged(listChanged_);
    }
}

// Follows the subnames and takes in those already there. AddRange activates the new children,
// which calls Register on each of them, so one call builds the tree all the way down. An item
// without subnames has nothing to follow.
void Adapter::Register() {
    INameCollection* s = GetSubnames();
    if (!s) return;
    Subscribe(s);
    followed_ = s;
    registered_ = true;
    if (s->Count() > 0) children_->AddRange(CreateRange(s->ToVector()));
}

// Detaches the handlers first, then takes the children down, which unregisters them in turn. A
// second call does nothing, because registered_ is already false.
void Adapter::Unregister() {
    INameCollection* s = GetSubnames();
    if (!s || !registered_) return;
    Unsubscribe(s);
    registered_ = false;
    followed_ = nullptr;
    if (s->Count() > 0) ReleaseRange(children_->RemoveRange(SelectRange(s->ToVector())));
}

// Creating raises the initiated event and inserting raises the activated one, so the two steps
// must stay in this order. A set ignores the index and finds the sorted place itself.
void Adapter::OnAdded(INamed* item, int index, bool list) {
    Adapter* a = Create(item);
    if (list) children_->Insert(index, a);
    else children_->Add(a);
}

void Adapter::OnRemoved(INamed* item) {
    Adapter* a = ToAdapter(server_, item);
    if (!a) return;
    std::shared_ptr<Adapter> keep = a->shared_from_this();
    // Remove deactivates and unlinks the adapter; Release then announces the end and clears the
    // item's entry.
    children_->Remove(a)->Release();
}

// ----- AdapterServer --------------------------------------------------------------------------

AdapterServer::SubAdapter::SubAdapter(AdapterServer* server, INamed* root) : Adapter(server, root) {
    // Other adapters have their renames reported by their parent's handlers. The root has no
    // parent adapter, so it listens to its own item.
    rootProbing_ = NameProbeHandler([this](NameProbeArgs& e) {
        if (e.Accepted) e.Accepted = OnProbing(this, e.OldName, e.NewName);
    });
    rootChanging_ = NameChangeHandler([this](NameChangeArgs& e) {
        AdapterRenameArgs a(this, e.OldName, e.NewName);
        Server()->RaiseAdapterRenaming(a);
    });
    rootChanged_ = NameChangeHandler([this](NameChangeArgs& e) {
        AdapterRenameArgs a(this, e.OldName, e.NewName);
        Server()->RaiseAdapterRenamed(a);
    });
}

AdapterServer::SubAdapter::~SubAdapter() {
    if (started_) {
        Target()->RemoveNameProbing(rootProbing_);
        Target()->RemoveNameChanging(rootChanging_);
        Target()->RemoveNameChanged(rootChanged_);
    }
}

// The root belongs to no collection, so the steps that Create and Insert do for a child are done
// here.
void AdapterServer::SubAdapter::Start() {
    Enter();
    Target()->AddNameProbing(rootProbing_);
    Target()->AddNameChanging(rootChanging_);
    Target()->AddNameChanged(rootChanged_);
    started_ = true;
    AdapterEventArgs e(this);
    Server()->RaiseAdapterInitiated(e);
    Activate();
}

// Undoes Start in reverse order. Clearing started_ keeps the destructor from removing the handlers
// a second time.
void AdapterServer::SubAdapter::Stop() {
    std::shared_ptr<Adapter> keep = shared_from_this();
    Deactivate();
    Target()->RemoveNameProbing(rootProbing_);
    Target()->RemoveNameChanging(rootChanging_);
    Target()->RemoveNameChanged(rootChanged_);
    started_ = false;
    AdapterEventArgs e(this);
    Server()->RaiseAdapterReleased(e);
    Leave();
}

// The root must not be null, as its subnames are read at once.
AdapterServer::AdapterServer(INameSpace* root) : AdapterServer(root, &root->Subnames()) {}

AdapterServer::AdapterServer(INamed* root, INameCollection* subnames) : root_(root), subnames_(subnames) {
    auto sub = std::make_shared<SubAdapter>(this, root);
    sub->MakeChildren();
    rootAdapter_ = sub;
}

AdapterServer::~AdapterServer() {
    // Deactivate runs listeners, which may throw, and an exception leaving a destructor would end
    // the program.
    try {
        Deactivate();
    } catch (...) {
    }
}

// The flag changes between the two events: listeners to the first still see the server inactive,
// listeners to the second see it active with the tree complete. Navigators rely on this to know
// when to walk the tree.
void AdapterServer::Activate() {
    if (active_) return;
    OnEntryChanging(EventArgs::Empty());
    active_ = true;
    static_cast<SubAdapter&>(*rootAdapter_).Start();
    OnEntryChanged(EventArgs::Empty());
}

// The first event goes out while the tree still stands and the flag is still set, which is the
// last moment for a navigator to walk it.
void AdapterServer::Deactivate() {
    if (!active_) return;
    OnEntryChanging(EventArgs::Empty());
    static_cast<SubAdapter&>(*rootAdapter_).Stop();
    active_ = false;
    OnEntryChanged(EventArgs::Empty());
}

// ----- AdapterNavigator -----------------------------------------------------------------------

AdapterNavigator::AdapterNavigator() {
    onEntryChanging_ = EventHandler([this](EventArgs&) { EntryChangingStep(); });
    onEntryChanged_ = EventHandler([this](EventArgs&) { EntryChangedStep(); });
    onReIndexed_ = AdapterReIndexHandler([this](AdapterReIndexArgs& e) { ReIndex(e.Adapter, e.OldIndex, e.NewIndex); });
    onRenamed_ = AdapterRenameHandler([this](AdapterRenameArgs& e) { Rename(e.Adapter, e.OldName, e.NewName); });
    onInitiated_ = AdapterEventHandler([this](AdapterEventArgs& e) { Initiate(e.Adapter); });
    onReleased_ = AdapterEventHandler([this](AdapterEventArgs& e) { Release(e.Adapter); });
    onActivated_ = AdapterEventHandler([this](AdapterEventArgs& e) { Activate(e.Adapter); });
    onDeactivated_ = AdapterEventHandler([this](AdapterEventArgs& e) { Deactivate(e.Adapter); });
    onRangeInitiated_ = AdapterRangeEventHandler([this](AdapterRangeEventArgs& e) { InitiateRange(e.Adapter, e.Range); });
    onRangeReleased_ = AdapterRangeEventHandler([this](AdapterRangeEventArgs& e) { ReleaseRange(e.Adapter, e.Range); });
    onRangeActivated_ = AdapterRangeEventHandler([this](AdapterRangeEventArgs& e) { ActivateRange(e.Adapter, e.Range); });
    onRangeDeactivated_ =
        AdapterRangeEventHandler([this](AdapterRangeEventArgs& e) { DeactivateRange(e.Adapter, e.Range); });
}

AdapterNavigator::~AdapterNavigator() {
    // Let go of the server without calling the view back: the derived part is gone already.
    if (!server_) return;
    Follow(false);
    server_->RemoveEntryChanging(onEntryChanging_);
    server_->RemoveEntryChanged(onEntryChanged_);
}

// The old server is let go while server_ still points to it, and the new one is taken up after the
// change. Null is allowed on either side and skips that half.
void AdapterNavigator::SetAdapterServer(AdapterServer* server) {
    if (server == server_) return;
    OnAdapterServerChanging(EventArgs::Empty());
    server_ = server;
    OnAdapterServerChanged(EventArgs::Empty());
}

void AdapterNavigator::OnAdapterServerChanging(EventArgs& e) {
    if (server_) {
        // Leaving an active server is treated as if it were about to become inactive, so its
        // adapters are unregistered from the view.
        EntryChangingStep();
        server_->RemoveEntryChanging(onEntryChanging_);
        server_->RemoveEntryChanged(onEntryChanged_);
    }
    serverChanging_.Invoke(e);
}

void AdapterNavigator::OnAdapterServerChanged(EventArgs& e) {
    if (server_) {
        server_->AddEntryChanging(onEntryChanging_);
        server_->AddEntryChanged(onEntryChanged_);
        EntryChangedStep();
    }
    serverChanged_.Invoke(e);
}

// Attaches or detaches the handlers for live events. The following_ check keeps them from being
// added twice or removed when not attached; server_ must be set when the state changes.
void AdapterNavigator::Follow(bool on) {
    if (on == following_) return;
    following_ = on;
    auto apply = [&](auto add, auto remove, auto& h) {
        if (on) (server_->*add)(h);
        else (server_->*remove)(h);
    };
    apply(&AdapterServer::AddAdapterReIndexed, &AdapterServer::RemoveAdapterReIndexed, onReIndexed_);
    apply(&AdapterServer::AddAdapterRenamed, &AdapterServer::RemoveAdapterRenamed, onRenamed_);
    apply(&AdapterServer::AddAdapterInitiated, &AdapterServer::RemoveAdapterInitiated, onInitiated_);
    apply(&AdapterServer::AddAdapterReleased, &AdapterServer::RemoveAdapterReleased, onReleased_);
    apply(&AdapterServer::AddAdapterActivated, &AdapterServer::RemoveAdapterActivated, onActivated_);
    apply(&AdapterServer::AddAdapterDeactivated, &AdapterServer::RemoveAdapterDeactivated, onDeactivated_);
    apply(&AdapterServer::AddRangeInitiated, &AdapterServer::RemoveRangeInitiated, onRangeInitiated_);
    apply(&AdapterServer::AddRangeReleased, &AdapterServer::RemoveRangeReleased, onRangeReleased_);
    apply(&AdapterServer::AddRangeActivated, &AdapterServer::RemoveRangeActivated, onRangeActivated_);
    apply(&AdapterServer::AddRangeDeactivated, &AdapterServer::RemoveRangeDeactivated, onRangeDeactivated_);
}

// Finds the server active only if it is about to stop or be replaced. The live handlers go first,
// so the tree is taken down by this walk alone and not again by the server's own events.
void AdapterNavigator::EntryChangingStep() {
    OnEntryChanging(EventArgs::Empty());
    if (server_->IsActive() && server_->RootAdapter()) {
        Follow(false);
        Unregister(server_->RootAdapter());
    }
}

// Does the walk before following, so adapters made during the server's start are seen once,
// through Register.
void AdapterNavigator::EntryChangedStep() {
    if (server_->IsActive() && server_->RootAdapter()) {
        Register(server_->RootAdapter());
        Follow(true);
    }
    OnEntryChanged(EventArgs::Empty());
}

void AdapterNavigator::Register(Adapter* adapter) {
    Initiate(adapter);
    RegisterRange(adapter, adapter->Children().ToRange());
    Activate(adapter);
}

// Goes down level by level: a group is initiated before its descendants and activated after them,
// the order in which the server's own events come when a subtree is added.
void AdapterNavigator::RegisterRange(Adapter* parent, const AdapterRange& range) {
    if (range.empty()) return;
    InitiateRange(parent, range);
    for (Adapter* child : range) RegisterRange(child, child->Children().ToRange());
    ActivateRange(parent, range);
}

void AdapterNavigator::Unregister(Adapter* adapter) {
    Deactivate(adapter);
    UnregisterRange(adapter, SelectAdapters(adapter));
    Release(adapter);
}

// The reverse of RegisterRange: a group is deactivated before its descendants and released after
// them, with siblings taken last to first.
void AdapterNavigator::UnregisterRange(Adapter* parent, const AdapterRange& range) {
    if (range.empty()) return;
    DeactivateRange(parent, range);
    for (Adapter* child : range) UnregisterRange(child, SelectAdapters(child));
    ReleaseRange(parent, range);
}

AdapterRange AdapterNavigator::SelectAdapters(Adapter* adapter) {
    AdapterRange r = adapter->Children().ToRange();
    std::reverse(r.begin(), r.end());
    return r;
}

}  // namespace Tarnwell::Names
