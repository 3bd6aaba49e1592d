#include "model/actions/ActionLogger.h"

#include <array>
#include <climits>
#include <exception>
#include <typeinfo>

#include "model/actions/Action.h"
#include "model/geometry/MoveReplay.h"
#include "model/spatial/BoundsBatch.h"
#include "platform/InvalidOperationException.h"
#include "platform/PerClass.h"

namespace Tarnwell::Actions {

namespace {

// Brackets are recognised by class: an open by its exact class, a close with its subclasses
// (a break is a close too).
enum Kind : unsigned { Open = 1, Close = 2, Break = 4, Cut = 8 };

unsigned KindsOfClass(const IAction& a) {
    unsigned kinds = 0;
    if (typeid(a) == typeid(OpenAction)) kinds |= Open;
    if (dynamic_cast<const CloseAction*>(&a) != nullptr) kinds |= Close;
    if (typeid(a) == typeid(BreakAction)) kinds |= Break;
    if (typeid(a) == typeid(CutAction)) kinds |= Cut;
    return kinds;
}

// Every logged action is asked several of these, and the answer depends on its class alone.
unsigned KindsOf(const IAction* a) {
    if (a == nullptr) return 0;
    return PerClass::Remembered<unsigned>(typeid(*a), [a] { return KindsOfClass(*a); });
}

bool IsOpen(const IAction* a) { return (KindsOf(a) & Open) != 0; }
bool IsClose(const IAction* a) { return (KindsOf(a) & Close) != 0; }
bool IsBreak(const IAction* a) { return (KindsOf(a) & Break) != 0; }
bool IsCut(const IAction* a) { return (KindsOf(a) & Cut) != 0; }

}  // namespace

// Holds the log busy (not recording) while it undoes, redoes, cancels or trims, also when an
// action throws.
class ActionLogger::Busy {
public:
    explicit Busy(ActionLogger& log) : log_(log) {
        ++log_.suspendCount_;
        ++log_.replaying_;
    }
    ~Busy() {
        --log_.suspendCount_;
        --log_.replaying_;
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    ActionLogger& log_;
};

// A step of thousands of actions replays each against objects all over the heap: the action
// some places ahead is fetched, then, nearer and nearer, what it refers to stage by stage. The
// actions within reach are remembered as the walk comes to them, so that each step looks up one
// more entry of the log rather than every one it asks for.
class ActionLogger::Lookahead {
public:
    // From the action at on, in the direction -1 (undo) or 1 (redo).
    Lookahead(const ActionLogger& log, int at, int direction) : log_(log), direction_(direction) { Refill(at); }

    // Hints for the replay of the action at and those after it.
    void Step(int at) {
        // An action that changed the log under the replay leaves nothing remembered to trust.
        if (log_.Count() != count_) Refill(at);
        const int far = at + direction_ * Reach;
        Remember(far);
        if (const IAction* a = At(far)) __builtin_prefetch(a);
        for (int stage = 0; stage < 4; ++stage)
            if (const IAction* a = At(at + direction_ * Stages[stage])) a->Prefetch(stage);
    }

private:
    // How far ahead the action itself and then each of its four stages are asked for.
    static constexpr int Reach = 24;
    static constexpr int Stages[] = {16, 8, 4, 2};
    // Slots by position, more than the reach, so that the positions within it never share one.
    static constexpr int Slots = 32;

    void Refill(int at) {
        count_ = log_.Count();
        for (auto& slot : slots_) slot = {};
        for (int k = 1; k < Reach; ++k) Remember(at + direction_ * k);
    }
    void Remember(int i) {
        slots_[static_cast<std::size_t>(i & (Slots - 1))] = {
            i, i >= 0 && i < count_ ? log_.actions_[static_cast<std::size_t>(i)].get() : nullptr};
    }
    const IAction* At(int i) const {
        const Slot& slot = slots_[static_cast<std::size_t>(i & (Slots - 1))];
        return slot.position == i ? slot.action : nullptr;
    }

    struct Slot {
        int position = INT_MIN;
        const IAction* action = nullptr;
    };
    const ActionLogger& log_;
    const int direction_;
    int count_ = 0;
    std::array<Slot, Slots> slots_{};
};

ActionLogger::ActionLogger() { displaced_.reserve(16); }

ActionLogger::~ActionLogger() { Dispose(); }

IAction* ActionLogger::Last() const {
    return index_ >= 0 && index_ < Count() ? actions_[static_cast<std::size_t>(index_)].get() : nullptr;
}
IAction* ActionLogger::Next() const {
    return index_ + 1 >= 0 && index_ + 1 < Count() ? actions_[static_cast<std::size_t>(index_ + 1)].get() : nullptr;
}
IAction* ActionLogger::Prev() const {
    return index_ >= 1 && index_ < Count() ? actions_[static_cast<std::size_t>(index_ - 1)].get() : nullptr;
}

void ActionLogger::Log(ActionPtr action) {
    if (!action) return;
    if (suspendCount_ != 0) {
        action->Dispose();
        return;
    }
    // An included action stays alive until the bookkeeping is done, as a kept one does.
    const unsigned added = Record(action);
    // A plain action filed inside a bracket leaves everything below as it was: nothing is
    // cancelled, recovered or dropped before the bracket closes, and undo and redo stay off.
    // A drag logs thousands of them in a row.
    if (added == 0 && depth_ > 0 && !canUndo_ && !canRedo_) return;
    // A cancelled bracket whose undo failed is still gone; finish the bookkeeping, then report.
    std::exception_ptr failure;
    // Only a close (a break is one) at the end of the log can cancel anything; a plain action
    // that went in as the last entry leaves nothing to filter.
    if ((added & Close) != 0) {
        try {
            Filter();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    Recover();
    Reduce();
    CheckRedo();
    CheckUndo();
    CheckModified();
    if (failure) std::rethrow_exception(failure);
}

unsigned ActionLogger::Record(ActionPtr& action) {
    if (index_ + 1 < Count()) DemarkRange(index_ + 1, Count() - index_ - 1);
    if (depth_ == 0) recoverMark_ = index_;
    IAction* last = Last();
    if (last && last->CanInclude(*action)) {
        Include(*action, *last);
        // The last entry is now an earlier one, whatever its kind.
        return ~0u;
    }
    if (last && last->CanModify(*action)) last->Modify(*action);
    const unsigned kinds = KindsOf(action.get());
    Add(std::move(action), kinds);
    return kinds;
}

void ActionLogger::Add(ActionPtr action, unsigned kinds) {
    if (index_ + 1 < Count()) {
        auto& slot = actions_[static_cast<std::size_t>(index_ + 1)];
        displaced_.push_back(std::move(slot));
        slot = std::move(action);
    } else {
        actions_.push_back(std::move(action));
    }
    IncreaseGroup();
    ++index_;
    if ((kinds & Open) != 0) ++depth_;
    else if ((kinds & Close) != 0) --depth_;
    else if ((kinds & Cut) != 0) cutPending_ = true;
}

void ActionLogger::DropAfterIndex() {
    while (Count() > index_ + 1) {
        ActionPtr a = std::move(actions_.back());
        actions_.pop_back();
        a->Dispose();
    }
}

void ActionLogger::RemoveAt(int position) { actions_.erase(actions_.begin() + position); }

void ActionLogger::Include(IAction& action, IAction& last) {
    if (displaced_.empty()) {
        DropAfterIndex();
        recoverMark_ = NoMark;
    }
    last.Include(action);
    if (last.IsEmpty()) {
        DemarkAt(index_);
        ActionPtr keep = actions_[static_cast<std::size_t>(index_)];
        RemoveAt(index_);
        keep->Dispose();
        --index_;
        DecreaseGroup();
        if (index_ < recoverMark_) recoverMark_ = NoMark;
    }
}

void ActionLogger::Filter() {
    while (IsBreak(Last()) || (IsClose(Last()) && IsOpen(Prev()))) {
        Busy busy(*this);
        DoFilter();
    }
}

void ActionLogger::DoFilter() {
    int d0 = depth_;
    std::exception_ptr failure;
    do {
        ActionPtr x = actions_[static_cast<std::size_t>(index_)];
        if (IsOpen(x.get())) --depth_;
        else if (IsClose(x.get())) ++depth_;
        // A cut is never undone: cancelling its bracket leaves the cut pending, so the history
        // is still erased when the outermost bracket ends.
        if (!IsCut(x.get())) {
            try {
                x->Undo();
            } catch (...) {
                // Keep cancelling so that the bracket does not stay open; report the first failure.
                if (!failure) failure = std::current_exception();
            }
        }
        x->Dispose();
        DemarkAt(index_);
        RemoveAt(index_);
        --index_;
        DecreaseGroup();
    } while (index_ >= 0 && index_ < Count() && depth_ != d0);
    if (failure) std::rethrow_exception(failure);
}

void ActionLogger::Recover() {
    if (depth_ != 0) return;
    if (index_ == recoverMark_) {
        actions_.insert(actions_.begin() + (index_ + 1), displaced_.begin(), displaced_.end());
    } else {
        DropAfterIndex();
        for (auto it = displaced_.rbegin(); it != displaced_.rend(); ++it) (*it)->Dispose();
    }
    displaced_.clear();
    displaced_.shrink_to_fit();
}

void ActionLogger::Reduce() {
    if (depth_ != 0) return;
    while (!actions_.empty()) {
        if (!cutPending_ && !actions_.front()->IsAppend() &&
            (groups_.size() <= 1 || limit_ <= 0 || Count() <= limit_))
            break;
        Busy busy(*this);
        DoReduce();
    }
    cutPending_ = false;
}

void ActionLogger::DoReduce() {
    int n = 0;
    int level = 0;
    do {
        IAction* a = actions_[static_cast<std::size_t>(n)].get();
        ++n;
        a->Dispose();
        if (IsOpen(a)) ++level;
        else if (IsClose(a)) --level;
    } while (level > 0 && n < Count());
    if (saveMark_ >= 0) saveMark_ = saveMark_ < n ? NoMark : saveMark_ - n;
    actions_.erase(actions_.begin(), actions_.begin() + n);
    if (!groups_.empty()) groups_.pop_front();
    if (saveMark_ < 0) saveMark_ = NoMark;
    index_ = index_ - n < -1 ? -1 : index_ - n;
    groupShift_ += n;
}

void ActionLogger::Undo() {
    if (!canUndo_) throw InvalidOperationException("There is nothing to undo.");
    Replay(&ActionLogger::DoUndo, false);
}

void ActionLogger::Redo() {
    if (!canRedo_) throw InvalidOperationException("There is nothing to redo.");
    Replay(&ActionLogger::DoRedo, true);
}

void ActionLogger::Replay(void (ActionLogger::*step)(), bool redo) {
    std::exception_ptr failure;
    try {
        // Shapes' bounds settle once, after the whole step, and a connector between two nodes
        // the step moves is placed once.
        Diagrams::Geometric::BoundsBatch batch;
        Diagrams::Geometric::MoveReplay moves;
        Busy busy(*this);
        (this->*step)();
    } catch (...) {
        failure = std::current_exception();
        Abandon();
    }
    if (redo) {
        CheckUndo();
        CheckRedo();
    } else {
        CheckRedo();
        CheckUndo();
    }
    CheckModified();
    if (failure) std::rethrow_exception(failure);
}

void ActionLogger::Abandon() {
    // An action failed half-way through a step: the model no longer matches the history, so
    // the history is dropped and the saved state counts as unreachable.
    depth_ = 0;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) (*it)->Dispose();
    actions_.clear();
    groups_.clear();
    groupShift_ = 0;
    displaced_.clear();
    index_ = -1;
    recoverMark_ = -1;
    saveMark_ = NoMark;
}

void ActionLogger::DoUndo() {
    if (!Last()) return;
    Lookahead ahead(*this, index_, -1);
    bool c;
    do {
        ahead.Step(index_);
        IAction* x = Last();
        const unsigned kinds = KindsOf(x);
        if ((kinds & Open) != 0) --depth_;
        else if ((kinds & Close) != 0) ++depth_;
        c = depth_ != 0 || x->IsAppend();
        x->Undo();
        --index_;
        DecreaseGroup();
    } while (Last() && (c || Last()->IsPrepend()));
}

void ActionLogger::DoRedo() {
    if (!Next()) return;
    Lookahead ahead(*this, index_ + 1, 1);
    bool c;
    do {
        ahead.Step(index_ + 1);
        IAction* x = Next();
        IncreaseGroup();
        ++index_;
        const unsigned kinds = KindsOf(x);
        if ((kinds & Open) != 0) ++depth_;
        else if ((kinds & Close) != 0) --depth_;
        c = depth_ != 0 || x->IsPrepend();
        x->Redo();
    } while (Next() && (c || Next()->IsAppend()));
}

void ActionLogger::IncreaseGroup() {
    if (depth_ == 0) groups_.push_back(index_ + 1 + groupShift_);
}

void ActionLogger::DecreaseGroup() {
    if (depth_ != 0) return;
    if (groups_.empty() || groups_.back() - groupShift_ != index_ + 1)
        throw InvalidOperationException("The undo groups do not match the log.");
    groups_.pop_back();
}

void ActionLogger::DemarkRange(int start, int count) {
    if (saveMark_ >= start) saveMark_ = start + count > saveMark_ ? NoMark : saveMark_ - count;
}

void ActionLogger::DemarkAt(int position) {
    if (saveMark_ >= position) saveMark_ = saveMark_ == position ? NoMark : saveMark_ - 1;
}

void ActionLogger::CheckRedo() {
    bool v = depth_ == 0 && redoSuspendCount_ == 0 && Next() != nullptr;
    if (v == canRedo_) return;
    canRedo_ = v;
    OnCanRedoChanged(Events::EventArgs::Empty());
}

void ActionLogger::CheckUndo() {
    bool v = depth_ == 0 && undoSuspendCount_ == 0 && Last() != nullptr;
    if (v == canUndo_) return;
    canUndo_ = v;
    OnCanUndoChanged(Events::EventArgs::Empty());
}

void ActionLogger::CheckModified() {
    if (depth_ != 0) return;
    bool v = saveMark_ != index_;
    if (v == modified_) return;
    modified_ = v;
    OnModifiedChanged(Events::EventArgs::Empty());
}

void ActionLogger::Clear() {
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) (*it)->Dispose();
    actions_.clear();
    groups_.clear();
    groupShift_ = 0;
    index_ = -1;
    saveMark_ = -1;
    CheckRedo();
    CheckUndo();
    CheckModified();
}

void ActionLogger::MarkSaved() {
    saveMark_ = index_;
    CheckModified();
}

void ActionLogger::SuspendUndo() {
    if (undoSuspendCount_++ == 0) CheckUndo();
}
void ActionLogger::ResumeUndo() {
    if (--undoSuspendCount_ == 0) CheckUndo();
}
void ActionLogger::SuspendRedo() {
    if (redoSuspendCount_++ == 0) CheckRedo();
}
void ActionLogger::ResumeRedo() {
    if (--redoSuspendCount_ == 0) CheckRedo();
}

void ActionLogger::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    Dispose(true);
}

void ActionLogger::Dispose(bool disposing) {
    if (!disposing) return;
    for (auto& a : actions_) a->Dispose();
}

}  // namespace Tarnwell::Actions
