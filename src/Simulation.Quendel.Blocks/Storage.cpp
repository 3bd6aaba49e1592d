#include "Storage.h"

#include "ReadOut.h"
#include "Simulation.Quendel/ContInvoke.h"
#include "TransactQueueStrategyModule.h"
#include "platform/Checked.h"
#include "platform/InvalidOperationException.h"

namespace Simulation::Quendel::Blocks::StorageModule {

using Tarnwell::Checked::WrapAdd;
using Tarnwell::Checked::WrapNeg;
using State = Detail::StorageState;

StorageT CreateAt(std::int32_t capacity, const Point& p) {
    const Run* run = p.Run;
    auto s = std::make_shared<State>();
    s->Capacity = capacity;
    s->Content = capacity;
    s->ContentStats = TimingStatsModule::EmptyInt32s.Add(p.Time, capacity);
    s->ContentUtilisationStats = TimingStatsModule::EmptyInt32s.Add(p.Time, 0);
    s->QueueCountStats = TimingStatsModule::EmptyInt32s.Add(p.Time, 0);
    s->ContentSource = SignalSource<std::int32_t>::New(run);
    s->UseCountSource = SignalSource<std::int32_t>::New(run);
    s->UsedContentSource = SignalSource<std::int32_t>::New(run);
    s->ContentUtilisationSource = SignalSource<std::int32_t>::New(run);
    s->QueueCountSource = SignalSource<std::int32_t>::New(run);
    s->WaitTimeSource = SignalSource<Unit>::New(run);
    s->DelayChain = TransactQueueStrategyModule::FCFS().NewStorage<StorageDelayedItem>(run);
    return StorageT(std::move(s));
}

Eventive<StorageT> Create(std::int32_t capacity) {
    return Eventive<StorageT>([capacity](const Point& p) { return CreateAt(capacity, p); });
}

namespace {

// A counter changed by d, its statistics brought up to p, its source triggered with the new value.
void Update(std::int32_t& counter, IntTimingStats* stats, SignalSource<std::int32_t>& source, std::int32_t d,
            const Point& p) {
    std::int32_t v = WrapAdd(counter, d);
    counter = v;
    if (stats) *stats = stats->Add(p.Time, v);
    source.TriggerAt(v, p);
}

void UpdateContent(State& s, std::int32_t d, const Point& p) { Update(s.Content, &s.ContentStats, *s.ContentSource, d, p); }
void UpdateUseCount(State& s, std::int32_t d, const Point& p) { Update(s.UseCount, nullptr, *s.UseCountSource, d, p); }
void UpdateUsedContent(State& s, std::int32_t d, const Point& p) {
    Update(s.UsedContent, nullptr, *s.UsedContentSource, d, p);
}
void UpdateContentUtilisation(State& s, std::int32_t d, const Point& p) {
    Update(s.ContentUtilisation, &s.ContentUtilisationStats, *s.ContentUtilisationSource, d, p);
}
void UpdateQueueCount(State& s, std::int32_t d, const Point& p) {
    Update(s.QueueCount, &s.QueueCountStats, *s.QueueCountSource, d, p);
}
void UpdateWaitTime(State& s, double w, const Point& p) {
    s.TotalWaitTime += w;
    s.WaitTime = s.WaitTime.Add(w);
    s.WaitTimeSource->TriggerAt(unit, p);
}

}  // namespace

void EnterAt(TransactId& x, std::int32_t decrement, const StorageT& storage, ProcId& pid, const ContParams<Unit>& c,
             const Point& p) {
    State& s = storage.State();
    if (s.DelayChain->IsEmptyAt(p) && s.Content >= decrement) {
        UpdateWaitTime(s, 0.0, p);
        UpdateContent(s, WrapNeg(decrement), p);
        UpdateUseCount(s, 1, p);
        UpdateUsedContent(s, decrement, p);
        UpdateContentUtilisation(s, decrement, p);
        ContInvoke::resumeCont(c, unit, p);
        return;
    }
    Eventive<Unit> retry([tid = x.shared_from_this(), decrement, storage, pid = pid.shared_from_this(), c](const Point& q) {
        Trampoline::Drive([&] { EnterAt(*tid, decrement, storage, *pid, c, q); });
        return Unit{};
    });
    FrozenCont<Unit> f = ContInvoke::freezeContReentering(c, unit, p, std::move(retry));
    s.DelayChain->EnqueueAt(p, static_cast<double>(x.Priority), StorageDelayedItem{p.Time, decrement, std::move(f)});
    UpdateQueueCount(s, 1, p);
}

void LeaveAt(std::int32_t increment, const StorageT& storage, const Point& p) {
    State& s = storage.State();
    UpdateContentUtilisation(s, WrapNeg(increment), p);
    UpdateContent(s, increment, p);
    p.Run->EventQueue->Enqueue(p.Time, p.Priority, [storage](const Point& e) { TryEnterAt(storage, e); });
}

Eventive<Unit> Leave(std::int32_t increment, StorageT storage) {
    return Eventive<Unit>([increment, storage = std::move(storage)](const Point& p) {
        LeaveAt(increment, storage, p);
        return Unit{};
    });
}

void TryEnterAt(const StorageT& storage, const Point& p) {
    if (storage.Content() > 0) LetEnterAt(storage, p);
}

Eventive<Unit> TryEnter(StorageT storage) {
    return Eventive<Unit>([storage = std::move(storage)](const Point& p) {
        TryEnterAt(storage, p);
        return Unit{};
    });
}

void LetEnterAt(const StorageT& storage, const Point& p) {
    State& s = storage.State();
    for (;;) {
        if (s.Capacity < s.Content) throw Tarnwell::InvalidOperationException(CapacityMessage);
        std::int32_t content = s.Content;
        std::optional<StorageDelayedItem> item =
            s.DelayChain->DeleteByAt(p, [content](const StorageDelayedItem& i) { return content >= i.Decrement; });
        if (!item) return;
        UpdateQueueCount(s, -1, p);
        std::optional<ContParams<Unit>> k = ContInvoke::unfreezeCont(item->Cont, p);
        if (!k) continue;
        std::int32_t decrement = item->Decrement;
        UpdateContent(s, WrapNeg(decrement), p);
        UpdateWaitTime(s, p.Time - item->Time, p);
        UpdateContentUtilisation(s, decrement, p);
        UpdateUseCount(s, 1, p);
        UpdateUsedContent(s, decrement, p);
        p.Run->EventQueue->Enqueue(p.Time, p.Priority,
                                   [k = std::move(*k)](const Point& e) { ContInvoke::reenterCont(k, unit, e); });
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
    IntTimingStats stats = s.ContentUtilisationStats.Add(p.Time, s.ContentUtilisation);
    return stats.Sum() / static_cast<double>(s.UsedContent);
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
    return Eventive<double>([storage = std::move(storage)](const Point& p) { return AverageHoldingTimeAt(storage, p); });
}

Signal<Unit> ContentChanged_(const StorageT& storage) { return Detail::DroppedValue(storage.State().ContentSource); }
Signal<Unit> UseCountChanged_(const StorageT& storage) { return Detail::DroppedValue(storage.State().UseCountSource); }
Signal<Unit> UsedContentChanged_(const StorageT& storage) {
    return Detail::DroppedValue(storage.State().UsedContentSource);
}
Signal<Unit> ContentUtilisationChanged_(const StorageT& storage) {
    return Detail::DroppedValue(storage.State().ContentUtilisationSource);
}
Signal<Unit> QueueCountChanged_(const StorageT& storage) { return Detail::DroppedValue(storage.State().QueueCountSource); }
Signal<Unit> WaitTimeChanged_(const StorageT& storage) { return storage.State().WaitTimeSource->Publish(); }
Signal<Unit> Changed_(const StorageT& storage) {
    return SignalModule::Concat<Unit>(
        {ContentChanged_(storage), UsedContentChanged_(storage), ContentUtilisationChanged_(storage), QueueCountChanged_(storage)});
}

}  // namespace Simulation::Quendel::Blocks::StorageModule
