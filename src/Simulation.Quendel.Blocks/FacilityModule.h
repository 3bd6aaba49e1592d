#pragma once
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

#include "Facility.h"
#include "ReadOut.h"
#include "Simulation.Quendel/ContInvoke.h"
#include "Simulation.Quendel/ProcModule.h"
#include "TransactModule.h"
#include "TransactQueueStrategyModule.h"
#include "platform/Checked.h"
#include "platform/InvalidOperationException.h"

// Seizing, preempting, releasing and returning facilities. Waiting transacts wait in their own
// processes through frozen continuations. The `...At` forms act at once, for code already running
// inside the run's queue. Every refusal is an invalid-operation error raised before anything changes.
//
// How a waiting transact moves on: a release schedules the choice of the next owner at the same
// time; the choice takes the waiter's continuation out of its chain together with the event
// priority it waited under, and the process re-enters through two more same-time events, going on
// directly when that priority is the current one and through an event of its priority otherwise.
// While it waits, its frozen state in the chain is the one place that keeps its continuation: a
// step that hands the continuation over as an rvalue has it moved there, and a retry after a
// preemption is handed it back.
namespace Simulation::Quendel::Blocks {

namespace FacilityModuleMessages {
inline constexpr const char* NoOwnerMessage = "There is no owner of the facility";
inline constexpr const char* MismatchMessage = "The mismatch of the release and return";
inline constexpr const char* AnotherOwnerMessage = "The facility has another owner";
inline constexpr const char* NoTransferMessage = "The transfer destination is not specified for the removed preempted transact";
}  // namespace FacilityModuleMessages

namespace Detail {

// The operations of facilities of one payload type.
template <typename T>
struct FacilityOps {
    using State = FacilityState<T>;
    using F = Facility<T>;
    using X = Transact<T>;

    static F CreateAt(const Point& p) {
        const Run* run = p.Run;
        auto s = MakeRef<State>();
        s->Count.Start(1, p);
        s->CaptureCount.Start(0, p);
        s->UtilisationCount.Start(0, p);
        s->QueueCount.Start(0, p);
        s->WaitTime.Start(p);
        s->HoldingTime.Start(p);
        s->DelayChain = NewChain<FacilityDelayedItem<T>>(false, run);
        s->InterruptChain = NewChain<FacilityInterruptedItem<T>>(true, run);
        s->PendingChain = NewChain<FacilityPendingItem<T>>(false, run);
        return F(std::move(s));
    }

    // A chain of the run, with new items after (or, enterAtFront, before) those of their priority.
    template <typename Item>
    static std::shared_ptr<PriorityQueueStorage<Item>> NewChain(bool enterAtFront, const Run* run) {
        auto chain = std::make_shared<PriorityQueueStorage<Item>>(enterAtFront);
        if (run) run->AddTeardown(chain);
        return chain;
    }

    static double PriorityOf(const X& x) { return static_cast<double>(x.TransactId->Priority); }

    // Every chain entry counts in QueueCount, so a zero count answers without asking the chains
    // (which a run's teardown may have emptied behind the count).
    static bool NoneWaiting(const State& s, const Point& p) {
        return s.QueueCount.Value == 0 ||
               (s.DelayChain->IsEmptyAt(p) && s.InterruptChain->IsEmptyAt(p) && s.PendingChain->IsEmptyAt(p));
    }

    // Freezes the process and puts x into the chain; the process waits until Capture resumes it,
    // or re-runs the operation, retry(c, e), if it was preempted meanwhile. The continuation is
    // moved into the frozen state, the one place that keeps it while the process waits.
    template <typename Item, typename Retry>
    static void Wait(State& s, PriorityQueueStorage<Item>& chain, const X& x, bool preempting, bool interrupting,
                     ContParams<Unit> c, const Point& p, Retry retry) {
        Enter(s, chain, x, preempting, interrupting,
              ContInvoke::Detail::freezeWith(std::move(c), unit, p, std::move(retry)), p);
    }

    template <typename Item>
    [[gnu::always_inline]] static void Enter(State& s, PriorityQueueStorage<Item>& chain, const X& x, bool preempting, bool interrupting,
                      FrozenCont<Unit>&& f, const Point& p) {
        chain.EmplaceAt(PriorityOf(x), x, p.Time, preempting, interrupting, std::move(f));
        s.QueueCount.template Step<true>(p);
    }

    // X is a const or an rvalue transact, copied or moved straight into the owner's record.
    template <typename Y>
    static void TakeOwnership(State& s, Y&& x, bool preempting, bool interrupting, const Point& p,
                              double accHoldingTime = 0.0) {
        s.Owner.emplace(std::forward<Y>(x), p.Time, preempting, interrupting, accHoldingTime);
    }

    // The owner of the facility from now on; the process goes on at once. A continuation handed
    // over as an rvalue goes with its call.
    template <typename C>
    static void CaptureAtOnce(State& s, const X& x, bool preempting, C&& c, const Point& p) {
        Capture(s, x, preempting, p);
        if constexpr (std::is_same_v<C, ContParams<Unit>>)
            ContInvoke::resumeOwnedCont(std::move(c), unit, p);
        else
            ContInvoke::resumeCont(c, unit, p);
    }

    // x owns the facility from now on, without waiting.
    [[gnu::always_inline]] static void Capture(State& s, const X& x, bool preempting, const Point& p) {
        TakeOwnership(s, x, preempting, false, p);
        if (Unobserved(s)) {
            CountCaptureUnobserved(s, 0.0, p);
        } else {
            s.WaitTime.Add(0.0, p);
            s.Count.Update(-1, p);
            s.CaptureCount.Update(1, p);
            s.UtilisationCount.Update(1, p);
        }
    }

    // Nobody can subscribe to the counts and times that change with the owner, so that they may be
    // updated in one pass: no handler can see one of them changed before another.
    static bool Unobserved(const State& s) { return !s.OwnerSignalsPublished; }

    // A capture after waiting wait, counted in one pass while nobody can see the counts change.
    [[gnu::always_inline]] static void CountCaptureUnobserved(State& s, double wait, const Point& p) {
        s.WaitTime.AddUnobserved(wait);
        StepTogether(s.UtilisationCount, s.Count, p);
        s.CaptureCount.Value = Tarnwell::Checked::WrapAdd(s.CaptureCount.Value, 1);
    }

    // The source of a count or time that changes with the owner, for a signal handed out.
    template <typename Source>
    static const Source& Published(const F& f, const Source& source) {
        f.State().OwnerSignalsPublished = true;
        return source;
    }

    // The continuation to keep: one handed over as an rvalue itself, one passed by reference a copy.
    static ContParams<Unit>&& Owned(ContParams<Unit>&& c) { return std::move(c); }
    static ContParams<Unit> Owned(const ContParams<Unit>& c) { return c; }

    // C is a const or an rvalue ContParams<Unit>: a continuation handed over as an rvalue is moved
    // into the wait, one passed by reference is copied there. A waiting seize keeps no retry: its
    // record in the delay chain holds all a retry needs (see HandOver).
    template <typename C>
    [[gnu::always_inline]] static void SeizeAt(const X& x, const F& facility, C&& c, const Point& p) {
        State& s = facility.State();
        // A seize never overtakes a transact waiting in any chain, even when the facility is free.
        if (!s.Owner && NoneWaiting(s, p)) {
            CaptureAtOnce(s, x, false, std::forward<C>(c), p);
            return;
        }
        Enter(s, *s.DelayChain, x, false, false, ContInvoke::Detail::freezeUnder(Owned(std::forward<C>(c)), unit, p), p);
    }

    // The seize when it goes on at once: true when x owns the facility now, false when SeizeAt
    // would wait (and nothing changed).
    static bool SeizeNowAt(const X& x, const F& facility, const Point& p) {
        State& s = facility.State();
        if (s.Owner || !NoneWaiting(s, p)) return false;
        Capture(s, x, false, p);
        return true;
    }

    static std::optional<double> RemainingTime(const ProcId& q, const Point& p) {
        if (!q.InterruptCont) return std::nullopt;
        return q.InterruptTime - p.Time;
    }

    static void PreemptAt(const X& x, const FacilityPreemptMode<T>& mode, const F& facility, ProcId& pid,
                          const ContParams<Unit>& c, const Point& p) {
        State& s = facility.State();
        if (!s.Owner) {
            CaptureAtOnce(s, x, true, c, p);
            return;
        }
        const FacilityOwnerItem<T>& owner = *s.Owner;
        bool delayed = mode.PriorityMode && x.TransactId->Priority <= owner.Transact.TransactId->Priority;
        if (!mode.PriorityMode && owner.Interrupting) {
            Wait(s, *s.PendingChain, x, true, true, c, p, Retry(x, mode, facility, pid));
            return;
        }
        if (delayed) {
            Wait(s, *s.DelayChain, x, true, true, c, p, Retry(x, mode, facility, pid));
            return;
        }
        // Displacing the owner: whatever can refuse is checked before the facility changes hands.
        FacilityOwnerItem<T> o = owner;
        std::optional<double> rem = RemainingTime(*TransactModule::RequireProcIdAt(*o.Transact.TransactId), p);
        double held = p.Time - o.Time + o.AccHoldingTime;
        if (!mode.RemoveMode) {
            TakeOwnership(s, x, true, true, p);
            s.InterruptChain->EnqueueAt(p, PriorityOf(o.Transact),
                                        FacilityInterruptedItem<T>{o.Transact, p.Time, o.Preempting, o.Interrupting, rem,
                                                                   mode.Transfer, held});
            s.QueueCount.Update(1, p);
            s.WaitTime.Add(0.0, p);
            s.CaptureCount.Update(1, p);
            TransactModule::BeginPreemptionAt(*o.Transact.TransactId, p);
            ContInvoke::resumeCont(c, unit, p);
            return;
        }
        if (!mode.Transfer) throw Tarnwell::InvalidOperationException(FacilityModuleMessages::NoTransferMessage);
        Proc<Unit> destination = (*mode.Transfer)(o.Transact, rem);
        TakeOwnership(s, x, true, true, p);
        s.WaitTime.Add(0.0, p);
        s.CaptureCount.Update(1, p);
        s.HoldingTime.Add(held, p);
        TransactModule::TransferAt(o.Transact.TransactId, destination, p);
        ContInvoke::resumeCont(c, unit, p);
    }

    static auto Retry(const X& x, const FacilityPreemptMode<T>& mode, const F& facility, ProcId& pid) {
        return [x, mode, facility, pid = Ref<ProcId>(&pid)](const ContParams<Unit>& k, const Point& q) {
            Trampoline::Drive([&] { PreemptAt(x, mode, facility, *pid, k, q); });
        };
    }

    [[gnu::flatten]] static void ReleaseAt(const X& x, std::optional<bool> preempting, const F& facility, const Point& p) {
        State& s = facility.State();
        if (!s.Owner) throw Tarnwell::InvalidOperationException(FacilityModuleMessages::NoOwnerMessage);
        const FacilityOwnerItem<T>& o = *s.Owner;
        bool same = x.TransactId == o.Transact.TransactId ||
                    TransactModule::Ord(*x.TransactId) == TransactModule::Ord(*o.Transact.TransactId);
        if (same && preempting && *preempting != o.Preempting)
            throw Tarnwell::InvalidOperationException(FacilityModuleMessages::MismatchMessage);
        if (!same) throw Tarnwell::InvalidOperationException(FacilityModuleMessages::AnotherOwnerMessage);
        double held = p.Time - o.Time + o.AccHoldingTime;
        s.Owner.reset();
        if (Unobserved(s)) {
            StepTogether(s.Count, s.UtilisationCount, p);
            s.HoldingTime.AddUnobserved(held);
        } else {
            s.UtilisationCount.Update(-1, p);
            s.HoldingTime.Add(held, p);
            s.Count.Update(1, p);
        }
        // The next owner is chosen after the releasing process has gone on. The handle is captured
        // as a copy of its own (not const), so that it moves into the event without a second count.
        p.Run->EventQueue->Enqueue(p.Time, p.Priority,
                                   [facility = F(facility)](const Point& e) { TryCaptureAt(facility, e); });
    }

    static void TryCaptureAt(const F& facility, const Point& p) {
        if (facility.State().Owner) return;
        CaptureAt(facility, p);
    }

    // Hands a waiting transact of the delay or pending chain the facility and lets its process
    // re-enter; gives false when its process no longer waits (cancelled, or preempted and to retry).
    template <typename Item>
    [[gnu::flatten]] static bool HandOver(State& s, PriorityQueueStorage<Item>& chain, const Point& p) {
        Item item = chain.DequeueAt(p);
        s.QueueCount.template Step<false>(p);
        // A preemptor froze its retry with it; a seize's retry is made here, only when its process
        // has to sleep through a preemption.
        std::optional<UnfrozenCont<Unit>> k =
            item.Preempting ? ContInvoke::unfreezeContUnder(item.Cont, p)
                            : ContInvoke::unfreezeContUnderOrRetry(std::move(item.Cont), unit, p, [&] {
                                  return [x = item.Transact, facility = F(Ref<State>(&s))](const ContParams<Unit>& c,
                                                                                            const Point& q) {
                                      Trampoline::Drive([&] { SeizeAt(x, facility, c, q); });
                                  };
                              });
        if (!k) return false;
        TakeOwnership(s, std::move(item.Transact), item.Preempting, item.Interrupting, p);
        if (Unobserved(s)) {
            CountCaptureUnobserved(s, p.Time - item.Time, p);
        } else {
            s.WaitTime.Add(p.Time - item.Time, p);
            s.UtilisationCount.Update(1, p);
            s.CaptureCount.Update(1, p);
            s.Count.Update(-1, p);
        }
        p.Run->EventQueue->Enqueue(p.Time, p.Priority, [k = std::move(*k)](const Point& e) mutable {
            ContInvoke::reenterContUnder(std::move(k), unit, e);
        });
        return true;
    }

    // Gives a displaced owner the facility back; false when its process was cancelled meanwhile.
    static bool Return(State& s, const Point& p) {
        FacilityInterruptedItem<T> item = s.InterruptChain->DequeueAt(p);
        s.QueueCount.Update(-1, p);
        const auto& tid = item.Transact.TransactId;
        if (TransactModule::RequireProcIdAt(*tid)->ContId->IsCancellationInitiated()) return false;
        TakeOwnership(s, item.Transact, item.Preempting, item.Interrupting, p, item.AccHoldingTime);
        s.WaitTime.Add(p.Time - item.Time, p);
        s.UtilisationCount.Update(1, p);
        s.Count.Update(-1, p);
        if (item.Transfer) TransactModule::TransferAt(tid, (*item.Transfer)(item.Transact, item.RemainingTime), p);
        TransactModule::EndPreemptionAt(*tid, p);
        return true;
    }

    // Pending preemptors first, then displaced owners, then ordinary waiting transacts.
    static void CaptureAt(const F& facility, const Point& p) {
        State& s = facility.State();
        if (s.QueueCount.Value == 0) return;
        for (;;) {
            if (!s.PendingChain->IsEmptyAt(p)) {
                if (HandOver(s, *s.PendingChain, p)) return;
            } else if (!s.InterruptChain->IsEmptyAt(p)) {
                if (Return(s, p)) return;
            } else if (!s.DelayChain->IsEmptyAt(p)) {
                if (HandOver(s, *s.DelayChain, p)) return;
            } else {
                return;
            }
        }
    }
};

}  // namespace Detail

namespace FacilityModule {

using namespace FacilityModuleMessages;

template <typename T>
Facility<T> CreateAt(const Point& p) {
    return Detail::FacilityOps<T>::CreateAt(p);
}
// A new facility at the current time.
template <typename T>
Eventive<Facility<T>> Create() {
    return Eventive<Facility<T>>([](const Point& p) { return CreateAt<T>(p); });
}

template <typename T>
void SeizeAt(const Transact<T>& x, const Facility<T>& facility, ProcId&, const ContParams<Unit>& c, const Point& p) {
    Detail::FacilityOps<T>::SeizeAt(x, facility, c, p);
}
// The same, moving the continuation into the wait when the transact has to wait.
template <typename T>
void SeizeAt(const Transact<T>& x, const Facility<T>& facility, ProcId&, ContParams<Unit>&& c, const Point& p) {
    Detail::FacilityOps<T>::SeizeAt(x, facility, std::move(c), p);
}
// The seize for a caller that goes on by itself: true when x owns the facility at once, as SeizeAt
// would go on at once; false, changing nothing, when SeizeAt would wait.
template <typename T>
bool SeizeNowAt(const Transact<T>& x, const Facility<T>& facility, const Point& p) {
    return Detail::FacilityOps<T>::SeizeNowAt(x, facility, p);
}
// Goes on once x owns the facility; a seize never overtakes anyone waiting in any chain.
template <typename T>
Proc<Unit> Seize(Transact<T> x, Facility<T> facility) {
    return Proc<Unit>([x = std::move(x), facility = std::move(facility)](ProcId& pid, const ContParams<Unit>& c,
                                                                         const Point& p) { SeizeAt(x, facility, pid, c, p); });
}

template <typename T>
void PreemptAt(const Transact<T>& x, const FacilityPreemptMode<T>& mode, const Facility<T>& facility, ProcId& pid,
               const ContParams<Unit>& c, const Point& p) {
    Detail::FacilityOps<T>::PreemptAt(x, mode, facility, pid, c, p);
}
// Goes on once x owns the facility, displacing the owner as the mode says.
template <typename T>
Proc<Unit> Preempt(Transact<T> x, FacilityPreemptMode<T> mode, Facility<T> facility) {
    return Proc<Unit>([x = std::move(x), mode = std::move(mode), facility = std::move(facility)](
                          ProcId& pid, const ContParams<Unit>& c, const Point& p) { PreemptAt(x, mode, facility, pid, c, p); });
}

template <typename T>
void ReleaseOrReturnWhenPreemptingAt(const Transact<T>& x, std::optional<bool> preempting, const Facility<T>& facility,
                                     const Point& p) {
    Detail::FacilityOps<T>::ReleaseAt(x, preempting, facility, p);
}
// x gives the facility up; the next owner is chosen in a later event at the same time.
template <typename T>
Eventive<Unit> ReleaseOrReturnWhenPreempting(Transact<T> x, std::optional<bool> preempting, Facility<T> facility) {
    return Eventive<Unit>([x = std::move(x), preempting, facility = std::move(facility)](const Point& p) {
        ReleaseOrReturnWhenPreemptingAt(x, preempting, facility, p);
        return Unit{};
    });
}
template <typename T>
Eventive<Unit> Release(Transact<T> x, Facility<T> facility) {
    return ReleaseOrReturnWhenPreempting(std::move(x), std::optional<bool>(false), std::move(facility));
}
template <typename T>
Eventive<Unit> Return_(Transact<T> x, Facility<T> facility) {
    return ReleaseOrReturnWhenPreempting(std::move(x), std::optional<bool>(true), std::move(facility));
}
template <typename T>
Eventive<Unit> ReleaseOrReturn(Transact<T> x, Facility<T> facility) {
    return ReleaseOrReturnWhenPreempting(std::move(x), std::optional<bool>(), std::move(facility));
}

template <typename T>
Eventive<Unit> Capture(Facility<T> facility) {
    return Eventive<Unit>([facility = std::move(facility)](const Point& p) {
        Detail::FacilityOps<T>::CaptureAt(facility, p);
        return Unit{};
    });
}
template <typename T>
Eventive<Unit> TryCapture(Facility<T> facility) {
    return Eventive<Unit>([facility = std::move(facility)](const Point& p) {
        Detail::FacilityOps<T>::TryCaptureAt(facility, p);
        return Unit{};
    });
}


template <typename T>
Eventive<std::int32_t> Count(Facility<T> f) {
    return Detail::ReadOut(std::move(f), [](const Facility<T>& x) { return x.Count(); });
}
template <typename T>
Eventive<std::int32_t> CaptureCount(Facility<T> f) {
    return Detail::ReadOut(std::move(f), [](const Facility<T>& x) { return x.CaptureCount(); });
}
template <typename T>
Eventive<std::int32_t> UtilisationCount(Facility<T> f) {
    return Detail::ReadOut(std::move(f), [](const Facility<T>& x) { return x.UtilisationCount(); });
}
template <typename T>
Eventive<std::int32_t> QueueCount(Facility<T> f) {
    return Detail::ReadOut(std::move(f), [](const Facility<T>& x) { return x.QueueCount(); });
}
template <typename T>
Eventive<IntTimingStats> CountStats(Facility<T> f) {
    return Detail::ReadOut(std::move(f), [](const Facility<T>& x) { return x.CountStats(); });
}
template <typename T>
Eventive<IntTimingStats> UtilisationCountStats(Facility<T> f) {
    return Detail::ReadOut(std::move(f), [](const Facility<T>& x) { return x.UtilisationCountStats(); });
}
template <typename T>
Eventive<IntTimingStats> QueueCountStats(Facility<T> f) {
    return Detail::ReadOut(std::move(f), [](const Facility<T>& x) { return x.QueueCountStats(); });
}
template <typename T>
Eventive<double> TotalWaitTime(Facility<T> f) {
    return Detail::ReadOut(std::move(f), [](const Facility<T>& x) { return x.TotalWaitTime(); });
}
template <typename T>
Eventive<double> TotalHoldingTime(Facility<T> f) {
    return Detail::ReadOut(std::move(f), [](const Facility<T>& x) { return x.TotalHoldingTime(); });
}
template <typename T>
Eventive<DoubleSamplingStats> WaitTime(Facility<T> f) {
    return Detail::ReadOut(std::move(f), [](const Facility<T>& x) { return x.WaitTime(); });
}
template <typename T>
Eventive<DoubleSamplingStats> HoldingTime(Facility<T> f) {
    return Detail::ReadOut(std::move(f), [](const Facility<T>& x) { return x.HoldingTime(); });
}
// The owner holds the facility through a preemption.
template <typename T>
Eventive<bool> IsInterrupted(Facility<T> f) {
    return Detail::ReadOut(std::move(f), [](const Facility<T>& x) { return x.IsInterrupted(); });
}

template <typename T>
Signal<Unit> CountChanged_(const Facility<T>& f) {
    return Detail::DroppedValue(Detail::FacilityOps<T>::Published(f, f.State().Count.Source));
}
template <typename T>
Signal<Unit> CaptureCountChanged_(const Facility<T>& f) {
    return Detail::DroppedValue(Detail::FacilityOps<T>::Published(f, f.State().CaptureCount.Source));
}
template <typename T>
Signal<Unit> UtilisationCountChanged_(const Facility<T>& f) {
    return Detail::DroppedValue(Detail::FacilityOps<T>::Published(f, f.State().UtilisationCount.Source));
}
template <typename T>
Signal<Unit> QueueCountChanged_(const Facility<T>& f) {
    return Detail::DroppedValue(f.State().QueueCount.Source);
}
template <typename T>
Signal<Unit> WaitTimeChanged_(const Facility<T>& f) {
    return Detail::FacilityOps<T>::Published(f, f.State().WaitTime.Source)->Publish();
}
template <typename T>
Signal<Unit> HoldingTimeChanged_(const Facility<T>& f) {
    return Detail::FacilityOps<T>::Published(f, f.State().HoldingTime.Source)->Publish();
}
template <typename T>
Signal<Unit> Changed_(const Facility<T>& f) {
    return SignalModule::Concat<Unit>({CountChanged_(f), CaptureCountChanged_(f), UtilisationCountChanged_(f), QueueCountChanged_(f)});
}

}  // namespace FacilityModule

namespace Detail {
extern template struct FacilityOps<AttributeMap>;
}  // namespace Detail

}  // namespace Simulation::Quendel::Blocks
