// Level-by-level resolution: after an expression changes, the unit and its dependants are given
// branches again. Each input slot records whether its input carries the owner's leading branch
// (leads) and whether it is the only slot that does (apart), so that a changed input is absorbed
// in constant time in the common cases. Every walk keeps its way back in the units' return slots.
#include <cstdint>

#include "UnitInternals.h"
#include "equation-language/computations/graph/CompBranch.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/graph/CompSystem.h"

namespace Tarnwell::Lang::Computations {

namespace {

// Units whose signal is an instruction hold no branch: ExpandSlot and DefineBranch take it away
// and drop the leading slot.
bool IsInstruction(const CompSignal& s) { return CompType::IsInstruction(s.Type.get()); }

// The gate for expansion: until the last input slot is counted, a unit takes no branch from its
// inputs.
bool FullyCounted(const CompUnit& u) { return u.ResolvedInputCount() == u.InputCount(); }

}  // namespace

// Depth-first walk without recursion. When step returns true, the walk enters the slot's owner and
// stores the slot in resolveReturn_; at the end of that owner's outputs, the stored slot gives
// both the unit to go back to and the next slot there. Step must refuse a unit that is still on
// the path, since entering it again would overwrite its way back. The root is never entered, so
// its own return slot is not used.
template <typename Step>
void Resolution::WalkOutputs(CompUnit& root, Step&& step) {
    CompUnit* x = &root;
    UnitSlot* s = root.FirstOutputSlot();
    for (;;) {
        if (s == x->OutputEnd()) {
            if (x == &root) return;
            UnitSlot* back = x->resolveReturn_;
            x = back->Input;
            s = back->NextOut;
            continue;
        }
        CompUnit* w = s->Owner;
        if (step(*s) && w != &root) {
            w->resolveReturn_ = s;
            x = w;
            s = w->FirstOutputSlot();
        } else {
            s = s->NextOut;
        }
    }
}

// Whether an input branch nb replaces u's candidate. A unit's own branch gives way to an input
// branch of its level that the unit may not branch from (a parameter reading a parameter), however
// old that branch is, so that the result does not depend on the order of the edits.
bool Resolution::Replaces(const CompUnit& u, const CompBranch& candidate, const CompBranch& nb) {
    // Example: a Parameter unit with its own branch of level 2 reads an input branch of level 2.
    // CanBranch accepts only level 1 for a Parameter, so the input branch replaces the own one;
    // ExpandSlot can then neither trace nor branch and stops the unit.
    if (&candidate.Root() == &u && nb.Level() == candidate.Level() && !CanBranch(nb, u)) return true;
    return CompBranch::Lower(&candidate, &nb);
}

// Whether u may take over b itself, sharing it with the input. Only Constant and Variable units
// trace and only Parameter and Iterant units branch, so this and CanBranch are never both true.
// Both can be false: a Constant unit reading a branch of level 4 is stopped by ExpandSlot.
bool Resolution::CanTrace(const CompBranch& b, const CompUnit& u) {
    if (b.Domain() != u.domain_) return false;
    switch (b.Level()) {
    case 1:
    case 2: return u.level_ == CompLevel::Constant || u.level_ == CompLevel::Variable;
    case 4: return u.level_ == CompLevel::Variable;
    case 3: ThrowInvalidState();
    default: return false;
    }
}

bool Resolution::CanBranch(const CompBranch& b, const CompUnit& u) {
    if (b.Domain() != u.domain_) return false;
    switch (b.Level()) {
    case 1: return u.level_ == CompLevel::Parameter || u.level_ == CompLevel::Iterant;
    case 2:
    case 4: return u.level_ == CompLevel::Iterant;
    case 3: ThrowInvalidState();
    default: return false;
    }
}

// Does not touch u.branch_. The caller leaves the old state first and stores the result
// afterwards, because RemoveOwnBranch finds the old branch through that field.
DomainBranch* Resolution::NewBranch(CompUnit& u) {
    DomainBranch* b = u.system_->MakeBranch(u);
    b->Create();
    u.OnBranched();
    return b;
}

// The cast holds only for an own branch, which is marked by branch_ being set while traceSlot_ is
// null.
void Resolution::RemoveOwnBranch(CompUnit& u) {
    static_cast<DomainBranch*>(u.branch_)->Remove();
    u.OnUnbranched();
}

// Leaves branch_ and traceSlot_ as they are. The caller has to overwrite both, or a second call
// would leave the same state twice.
void Resolution::LeaveState(CompUnit& u) {
    if (u.traceSlot_) u.OnUntraced();
    else if (u.branch_) RemoveOwnBranch(u);
}

// Uncounting the slot keeps the unit from being expanded until that slot is included again: with
// two inputs the count falls from 2 to 1. An own branch has no leading slot, so the count then
// stays.
void Resolution::DropLeadingSlot(CompUnit& u) {
    if (UnitSlot* s = u.leadingSlot_) {
        s->ClearFlags();
        --u.resolvedInputCount_;
    }
    u.leadingSlot_ = nullptr;
    u.leadingBranch_ = nullptr;
}

// Takes the lead from the slots that carry leadingBranch_, so it has to run before that field is
// overwritten. A counted slot that does not lead ends with Leads false and Apart true.
void Resolution::IsolateBranch(CompUnit& u) {
    UnitSlot* lead = u.leadingSlot_;
    if (lead && lead->Leads && lead->Apart) {
        lead->Leads = false;
        return;
    }
    // Comparing branches spares the slot that is about to take over: callers may have set its
    // Leads already, but its input has a different branch.
    for (UnitSlot* s = u.FirstInputSlot(); s != u.InputEnd(); s = s->NextIn)
        if (s->Leads && s->Input->branch_ == u.leadingBranch_) {
            s->Leads = false;
            s->Apart = true;
        }
}

// Rebuilds count, flags and candidate from the inputs alone. Example: inputs on branches A, A, B
// with A lower than B. The second A clears Apart on both slots; B then isolates them and leads
// alone, with a count of 3.
void Resolution::CalculateBranch(CompUnit& u) {
    u.resolvedInputCount_ = 0;
    u.leadingBranch_ = nullptr;
    u.leadingSlot_ = nullptr;
    for (UnitSlot* s = u.FirstInputSlot(); s != u.InputEnd(); s = s->NextIn) {
        CompUnit* x = s->Input;
        if (!x->IsDefined() || !x->branch_) {
            s->ClearFlags();
            continue;
        }
        s->Leads = s->Apart = true;
        if (!u.leadingBranch_) {
            u.leadingBranch_ = x->branch_;
            u.leadingSlot_ = s;
        } else if (u.leadingBranch_ == x->branch_) {
            u.leadingSlot_->Apart = false;
            s->Apart = false;
        } else if (CompBranch::Lower(u.leadingBranch_, x->branch_)) {
            IsolateBranch(u);
            u.leadingBranch_ = x->branch_;
            u.leadingSlot_ = s;
        } else {
            s->Leads = false;
        }
        ++u.resolvedInputCount_;
    }
}

// Counts a slot that was not counted before; its input must have a branch.
void Resolution::IncludeSlot(UnitSlot& s) {
    CompUnit& w = *s.Owner;
    CompBranch* nb = s.Input->branch_;
    if (w.resolvedInputCount_++ == 0) {
        w.leadingBranch_ = nb;
        w.leadingSlot_ = &s;
        s.Leads = s.Apart = true;
        return;
    }
    // Other slots can stay counted after the leading one was dropped or collapsed, so the next
    // candidate is unknown. The rescan also resets the count, so the increment above is not
    // doubled.
    if (!w.leadingBranch_) {
        CalculateBranch(w);
        return;
    }
    s.Leads = s.Apart = true;
    if (w.leadingBranch_ == nb) {
        if (w.leadingSlot_) w.leadingSlot_->Apart = false;
        s.Apart = false;
    } else if (Replaces(w, *w.leadingBranch_, *nb)) {
        IsolateBranch(w);
        w.leadingBranch_ = nb;
        w.leadingSlot_ = &s;
    } else {
        s.Leads = false;
    }
}

// Checks a slot that is already counted, whose input may have changed its branch. A rescan is
// needed when the slot led and its new branch is not higher, since another input may now lead.
void Resolution::VerifySlot(UnitSlot& s) {
    CompUnit& w = *s.Owner;
    CompBranch* nb = s.Input->branch_;
    if (s.Leads) {
        if (w.leadingBranch_ == nb) {
            if (&s != w.leadingSlot_) {
                s.Apart = false;
                if (w.leadingSlot_) w.leadingSlot_->Apart = false;
            }
        } else if (!w.leadingBranch_) {
            CalculateBranch(w);
        } else if (CompBranch::Lower(w.leadingBranch_, nb)) {
            // If the slot was apart, no other slot led and there is nothing to isolate.
            if (!s.Apart) IsolateBranch(w);
            s.Leads = s.Apart = true;
            w.leadingBranch_ = nb;
            w.leadingSlot_ = &s;
        } else {
            CalculateBranch(w);
        }
    } else if (!(w.leadingBranch_ && CompBranch::Lower(nb, w.leadingBranch_) && !Replaces(w, *w.leadingBranch_, *nb))) {
        CalculateBranch(w);
    }
}

// Withdraws an input that has lost its branch. The result is true only if the owner had a branch
// to lose, which also ends the walk on a cycle: the second visit finds none.
bool Resolution::CollapseSlot(UnitSlot& s) {
    CompUnit& w = *s.Owner;
    if (s.Counted()) {
        s.ClearFlags();
        --w.resolvedInputCount_;
    }
    // A null leading slot with a branch means an own branch, which needs the full set of inputs
    // and so falls with whichever one is lost.
    if (w.leadingBranch_ && (!w.leadingSlot_ || w.leadingSlot_ == &s)) {
        w.leadingBranch_ = nullptr;
        w.leadingSlot_ = nullptr;
    }
    if (!w.branch_) return false;
    LeaveState(w);
    w.branch_ = nullptr;
    w.traceSlot_ = nullptr;
    return true;
}

// Turns the candidate into the unit's actual branch and signal. Returns whether dependants have to
// be visited.
bool Resolution::ExpandSlot(UnitSlot& s) {
    CompUnit& w = *s.Owner;
    if (!w.postInitializable_ || !FullyCounted(w)) return false;
    if (w.signalDirty_ || IsInstruction(w.signal_)) {
        w.signal_ = w.CalculateSignal();
        w.signalDirty_ = false;
    }
    bool instruction = IsInstruction(w.signal_);
    if (w.leadingBranch_ == w.branch_) {
        if (instruction) {
            LeaveState(w);
            DropLeadingSlot(w);
        }
    } else {
        CompBranch* b = w.leadingBranch_;
        if (!b || !w.leadingSlot_) ThrowInvalidState();
        if (instruction) {
            LeaveState(w);
            DropLeadingSlot(w);
        } else if (CanTrace(*b, w)) {
            // A unit that already traces only switches its slot; one with its own branch has to
            // give that up first.
            if (w.traceSlot_) {
                w.OnRetraced();
            } else {
                if (w.branch_) RemoveOwnBranch(w);
                w.OnTraced();
            }
        } else if (CanBranch(*b, w)) {
            LeaveState(w);
            IsolateBranch(w);
            DomainBranch* own = NewBranch(w);
            w.leadingBranch_ = own;
            w.leadingSlot_ = nullptr;
        } else {
            LeaveState(w);
            DropLeadingSlot(w);
            w.signal_ = CompSignal::Stop();
        }
    }
    // An instruction signal is never synced, so it does not count as a change by itself; only the
    // branch then decides whether the walk goes on.
    bool unchanged = w.branch_ == w.leadingBranch_ && (w.signal_ == w.syncedSignal_ || IsInstruction(w.signal_));
    if (!unchanged) SyncSignal(w);
    // Written last because LeaveState, the choice between tracing and retracing, and the test
    // above need the old values.
    w.traceSlot_ = w.leadingSlot_;
    w.branch_ = w.leadingBranch_;
    return !unchanged;
}

// Since instructions are skipped, syncedSignal_ keeps the last other signal. A unit that comes
// back to it raises no events and marks no dependants.
void Resolution::SyncSignal(CompUnit& u) {
    if (u.syncedSignal_ == u.signal_ || IsInstruction(u.signal_)) return;
    u.OnSignalChanging();
    u.syncedSignal_ = u.signal_;
    u.OnSignalChanged();
    // The dependants keep their signals until their slots are expanded: a dependant expanded
    // earlier in the same walk may still read them.
    for (UnitSlot* s = u.FirstOutputSlot(); s != u.OutputEnd(); s = s->NextOut) s->Owner->signalDirty_ = true;
}

void Resolution::ExpandBranch(CompUnit& u) {
    if (!u.postInitializable_ || !u.branch_ || !FullyCounted(u)) return;
    WalkOutputs(u, [&u](UnitSlot& s) {
        CompUnit& w = *s.Owner;
        // ExpandSlot may have taken the input's branch earlier in this walk; from there on the
        // walk collapses instead of expanding.
        if (s.Input->branch_) {
            if (s.Counted()) {
                VerifySlot(s);
                return ExpandSlot(s);
            }
            if (w.IsDefined()) {
                IncludeSlot(s);
                return ExpandSlot(s);
            }
            return false;
        }
        return &w != &u && CollapseSlot(s);
    });
}

// CollapseSlot does not look at the input's branch, so this works before u gives up its own, as in
// CloseBranch, and after, as in DefineBranch.
void Resolution::CollapseBranch(CompUnit& u) {
    WalkOutputs(u, [](UnitSlot& s) { return CollapseSlot(s); });
}

bool Resolution::CycleBranch(CompUnit& u) {
    if (!u.branch_) return false;
    // A fresh stamp marks the units passed (the trace enumeration's scratch: the two never
    // overlap), so no second walk has to clear the marks. Units past the bound of the dependency
    // order cannot lead back to u.
    const std::uint64_t stamp = u.system_->NextTraceStamp();
    const std::int64_t bound = u.system_->Order().CycleBound(u);
    bool found = false;
    WalkOutputs(u, [&](UnitSlot& s) {
        CompUnit& w = *s.Owner;
        // Once the cycle is found nothing more is entered; the walk only runs out the slots left
        // on its path.
        if (found) return false;
        if (&w == &u) {
            found = true;
            return false;
        }
        if (w.order_ > bound || !FullyCounted(w) || !w.branch_ || w.traceStamp_ == stamp) return false;
        w.traceStamp_ = stamp;
        return true;
    });
    return found;
}

// On a cycle the collapse may reach u itself and clear its state; LeaveState then finds nothing
// left to do.
void Resolution::CloseBranch(CompUnit& u) {
    CollapseBranch(u);
    LeaveState(u);
    u.branch_ = nullptr;
    u.traceSlot_ = nullptr;
}

// Forgets the input side only; branch_ is the business of CloseBranch.
void Resolution::EraseBranch(CompUnit& u) {
    for (UnitSlot* s = u.FirstInputSlot(); s != u.InputEnd(); s = s->NextIn) s->ClearFlags();
    u.resolvedInputCount_ = 0;
    u.leadingBranch_ = nullptr;
    u.leadingSlot_ = nullptr;
}

void Resolution::DefineBranch(CompUnit& u) {
    ForegroundScope computing(u);
    if (!u.postInitializable_ || !u.IsDefined()) {
        CloseBranch(u);
        EraseBranch(u);
    } else if (u.inputCount_ == 0) {
        u.resolveReturn_ = nullptr;
        u.resolvedInputCount_ = 0;
        if (u.signalDirty_ || u.signal_ == CompSignal::None()) {
            u.signal_ = u.CalculateSignal();
            u.signalDirty_ = false;
        }
        if (IsInstruction(u.signal_)) {
            CloseBranch(u);
            DropLeadingSlot(u);
        } else {
            // An own branch is kept, so dependants tracing it need not move. A trace left from
            // when the unit had inputs is ended and replaced by a new branch.
            if (u.branch_ && !u.traceSlot_) {
                u.leadingBranch_ = u.branch_;
                u.leadingSlot_ = nullptr;
            } else {
                if (u.traceSlot_) u.OnUntraced();
                DomainBranch* own = NewBranch(u);
                u.branch_ = u.leadingBranch_ = own;
                u.traceSlot_ = u.leadingSlot_ = nullptr;
            }
            SyncSignal(u);
            ExpandBranch(u);
        }
    } else {
        bool cycle = CycleBranch(u);
        if (cycle) {
            // Closing comes first: it strips the units on the loop, so the recount finds the input
            // on the loop without a branch and u stays incomplete.
            CloseBranch(u);
            CalculateBranch(u);
        } else {
            CalculateBranch(u);
            if (FullyCounted(u)) {
                // Inputs exist and are fully counted, so CalculateBranch has set a leading slot.
                // ExpandSlot uses it only to reach the owner.
                ExpandSlot(*u.leadingSlot_);
                // A unit that stopped or turned ill-typed takes its dependants out of resolution too.
                if (u.branch_) ExpandBranch(u);
                else CollapseBranch(u);
            } else {
                CloseBranch(u);
            }
        }
    }
    computing.Leave();
}

}  // namespace Tarnwell::Lang::Computations
