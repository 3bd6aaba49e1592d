/*
 * Lets transacts take and return units of a limited storage and keeps the line of those that must
 * wait. An entry either takes its units at once or freezes its process into the delay chain;
 * LeaveAt returns units and schedules TryEnterAt, which hands over to LetEnterAt to admit one
 * waiting transact and resume it in a further event. The parties share StorageState, where free
 * units fall as units in use rise. Counter updates trigger their signals immediately, so a handler
 * may see a change half done. The rest wraps these operations and the counters as deferred
 * read-outs and signals.
 */
#include "Storage.h"

#include "ReadOut.h"
#include "Simulation.Quendel/ContInvoke.h"
#include "TransactQueueStrategyModule.h"
#include "platform/Checked.h"
#include "platform/InvalidOperationException.h"

namespace Simulation::Quendel::Blocks::StorageModule {

using Tarnwell::Checked::WrapNeg;
using State = Detail::StorageState;

StorageT CreateAt(std::int32_t capacity, const Point& p) {
    auto s = MakeRef<State>();
    s->Capacity = capacity;
    // All units are free at the start, so this counter begins at the capacity while the others
    // begin at 0.
    s->Content.Start(capacity, p);
    s->UseCount.Start(0, p);
    s->UsedContent.Start(0, p);
    s->ContentUtilisation.Start(0, p);
    s->QueueCount.Start(0, p);
    s->WaitTime.Start(p);
    s->DelayChain = TransactQueueStrategyModule::FCFS().NewStorage<StorageDelayedItem>(p.Run);
    return StorageT(std::move(s));
}

Eventive<StorageT> Create(std::int32_t capacity) {
    return Eventive<StorageT>([capacity](const Point& p) { return CreateAt(capacity, p); });
}

namespace {

// The entry; a waiting transact keeps no retry, its record holds all a retry needs (see LetEnterAt).
void EnterOrWait(TransactId& x, std::int32_t decrement, const StorageT& storage, const ContParams<Unit>& c, const Point& p) {
    // Nothing may be waiting, even if the units would suffice: with 3 units free and a request for
    // 5 in line, a new request for 2 joins the line instead of entering directly.
    State& s = storage.State();
    if (s.DelayChain->IsEmptyAt(p) && s.Content.Value >= decrement) {
        // An immediate entry is recorded as a wait of zero, so the wait statistics cover these
        // entries too and their mean is not that of delayed transacts alone.
        s.WaitTime.Add(0.0, p);
        s.Content.Update(WrapNeg(decrement), p);
        s.UseCount.Update(1, p);
        s.UsedContent.Update(decrement, p);
        s.ContentUtilisation.Update(decrement, p);
        ContInvoke::resumeCont(c, unit, p);
        return;
    }
    FrozenCont<Unit> f = ContInvoke::Detail::freezeUnder(ContParams<Unit>(c), unit, p);
    // The record keeps the time of joining, from which the wait is later measured, and the
    // transact's priority goes to the chain as the service priority. The count is raised after the
    // record is in line, so its handlers find the record there.
    s.DelayChain->EnqueueAt(p, static_cast<double>(x.Priority),
                            StorageDelayedItem{p.Time, decrement, std::move(f), Ref<TransactId>(&x)});
    s.QueueCount.Update(1, p);
}

}  // namespace

void EnterAt(TransactId& x, std::int32_t decrement, const StorageT& storage, ProcId&, const ContParams<Unit>& c,
             const Point& p) {
    EnterOrWait(x, decrement, storage, c, p);
}

// No limit is checked here: returning more units than were taken shows up in LetEnterAt, which
// throws. The waiting transacts are looked at in a separate event with the same time and priority,
// so the leaving process does not run an admission inside its own step.
void LeaveAt(std::int32_t increment, const StorageT& storage, const Point& p) {
    State& s = storage.State();
    s.ContentUtilisation.Update(WrapNeg(increment), p);
    s.Content.Update(increment, p);
    // A non-const copy of the handle, so that it moves into the event without a second count.
    p.Run->EventQueue->Enqueue(p.Time, p.Priority,
                               [storage = StorageT(storage)](const Point& e) { TryEnterAt(storage, e); });
}

Eventive<Unit> Leave(std::int32_t increment, StorageT storage) {
    return Eventive<Unit>([increment, storage = std::move(storage)](const Point& p) {
        LeaveAt(increment, storage, p);
        return Unit{};
    });
}

void TryEnterAt(const StorageT& storage, const Point& p) {
    // With no unit free, the line is not searched at all.
    if (storage.Content() > 0) LetEnterAt(storage, p);
}

Eventive<Unit> TryEnter(StorageT storage) {
    return Eventive<Unit>([storage = std::move(storage)](const Point& p) {
        TryEnterAt(storage, p);
        return Unit{};
    });
}

// Admits at most one transact per call; the loop repeats only when the chosen record could not be
// resumed.
void LetEnterAt(const StorageT& storage, const Point& p) {
    State& s = storage.State();
    for (;;) {
        // More free units than the capacity means that more were returned than taken: capacity 5,
        // all free, and a leave of 1 gives 6, and the attempt that follows throws.
        if (s.Capacity < s.Content.Value) throw Tarnwell::InvalidOperationException(CapacityMessage);
        std::int32_t content = s.Content.Value;
        // Picks the first record in service order that fits, not simply the first: with 3 units
        // free and requests for 5 and then 2 in line, the 2 is taken out and the 5 stays.
        std::optional<StorageDelayedItem> item =
            s.DelayChain->DeleteByAt(p, [content](const StorageDelayedItem& i) { return content >= i.Decrement; });
        if (!item) return;
        // The record has left the chain whatever happens next, so the count falls before the
        // process is known to be resumable.
        s.QueueCount.Update(-1, p);
        // An empty result means that this process is not to be resumed now. The retry closure
        // holds its own transact reference, amount and storage handle, since item is gone by the
        // time it may run; it goes through the entry afresh, so a renewed wait counts from the
        // time of the retry.
        std::optional<UnfrozenCont<Unit>> k = ContInvoke::unfreezeContUnderOrRetry(item->Cont, unit, p, [&] {
            return [tid = item->Transact, decrement = item->Decrement, storage](const ContParams<Unit>& c, const Point& q) {
                Trampoline::Drive([&] { EnterOrWait(*tid, decrement, storage, c, q); });
            };
        });
        // No units were taken for this record, so the next one gets its chance; the free units are
        // read again because handlers may have changed them.
        if (!k) continue;
        std::int32_t decrement = item->Decrement;
        // The units are taken now, before the process resumes in its own event; otherwise an entry
        // running in between could take the same units.
        s.Content.Update(WrapNeg(decrement), p);
        // A transact that joined at time 4 and is admitted at time 10 records a wait of 6.
        s.WaitTime.Add(p.Time - item->Time, p);
        s.ContentUtilisation.Update(decrement, p);
        s.UseCount.Update(1, p);
        s.UsedContent.Update(decrement, p);
        // The lambda is mutable because the continuation is moved out of it when the event runs.
        p.Run->EventQueue->Enqueue(p.Time, p.Priority, [k = std::move(*k)](const Point& e) mutable {
            ContInvoke::reenterContUnder(std::move(k), unit, e);
        });
        return;
    }
}

Eventive<Unit> LetEnter(StorageT storage) {
    return Eventive<Unit>([storage = std::move(storage)](const Point& p) {
        LetEnterAt(storage, p);
        return Unit{};
    });
}

double AverageHoldingTimeAt(const StorageT& storage, const Point& p) {
    const State& s = storage.State();
    // Add returns extended statistics and leaves the stored ones alone, so that the time since the
    // last change counts as well. For 2 units held from time 0 to 5 the sum is 10, and 10 / 2
    // units taken gives 5. Before any unit is taken the divisor is 0.0 and the result is not a
    // finite number.
    IntTimingStats stats = s.ContentUtilisation.Stats.Add(p.Time, s.ContentUtilisation.Value);
    return stats.Sum() / static_cast<double>(s.UsedContent.Value);
}

Eventive<std::int32_t> Content(StorageT storage) {
    return Detail::ReadOut(std::move(storage), [](const StorageT& s) { return s.Content(); });
}
Eventive<std::int32_t> UseCount(StorageT storage) {
    return Detail::ReadOut(std::move(storage), [](const StorageT& s) { return s.UseCount(); });
}
Eventive<std::int32_t> UsedContent(StorageT storage) {
    return Detail::ReadOut(std::move(storage), [](const StorageT& s) { return s.UsedContent(); });
}
Eventive<std::int32_t> ContentUtilisation(StorageT storage) {
    return Detail::ReadOut(std::move(storage), [](const StorageT& s) { return s.ContentUtilisation(); });
}
Eventive<std::int32_t> QueueCount(StorageT storage) {
    return Detail::ReadOut(std::move(storage), [](const StorageT& s) { return s.QueueCount(); });
}
// The statistics reach up to the counter's last change; the time since then is not added, unlike
// in AverageHoldingTimeAt.
Eventive<IntTimingStats> ContentStats(StorageT storage) {
    return Detail::ReadOut(std::move(storage), [](const StorageT& s) { return s.ContentStats(); });
}
Eventive<IntTimingStats> ContentUtilisationStats(StorageT storage) {
    return Detail::ReadOut(std::move(storage), [](const StorageT& s) { return s.ContentUtilisationStats(); });
}
Eventive<IntTimingStats> QueueCountStats(StorageT storage) {
    return Detail::ReadOut(std::move(storage), [](const StorageT& s) { return s.QueueCountStats(); });
}
Eventive<double> TotalWaitTime(StorageT storage) {
    return Detail::ReadOut(std::move(storage), [](const StorageT& s) { return s.TotalWaitTime(); });
}
Eventive<DoubleSamplingStats> WaitTime(StorageT storage) {
    return Detail::ReadOut(std::move(storage), [](const StorageT& s) { return s.WaitTime(); });
}
Eventive<double> AverageHoldingTime(StorageT storage) {
    // Needs the current Point to extend the integral, so it builds its own Eventive instead of
    // using ReadOut, whose readers here receive the storage alone.
    return Eventive<double>([storage = std::move(storage)](const Point& p) { return AverageHoldingTimeAt(storage, p); });
}

Signal<Unit> ContentChanged_(const StorageT& storage) { return Detail::DroppedValue(storage.State().Content.Source); }
Signal<Unit> UseCountChanged_(const StorageT& storage) { return Detail::DroppedValue(storage.State().UseCount.Source); }
Signal<Unit> UsedContentChanged_(const StorageT& storage) {
    return Detail::DroppedValue(storage.State().UsedContent.Source);
}
Signal<Unit> ContentUtilisationChanged_(const StorageT& storage) {
    return Detail::DroppedValue(storage.State().ContentUtilisation.Source);
}
Signal<Unit> QueueCountChanged_(const StorageT& storage) { return Detail::DroppedValue(storage.State().QueueCount.Source); }
// This source already carries Unit, so there is no value to drop.
Signal<Unit> WaitTimeChanged_(const StorageT& storage) { return storage.State().WaitTime.Source->Publish(); }
Signal<Unit> Changed_(const StorageT& storage) {
    // UseCount and WaitTime are not among these signals. An immediate entry updates three of the
    // four counters and a leave two, so one operation can trigger the joined signal several times.
    return SignalModule::Concat<Unit>(
        {ContentChanged_(storage), UsedContentChanged_(storage), ContentUtilisationChanged_(storage), QueueCountChanged_(storage)});
}

}  // namespace Simulation::Quendel::Blocks::StorageModule
