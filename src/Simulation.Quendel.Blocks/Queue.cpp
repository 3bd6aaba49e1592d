/*
 * Measures how transacts pass through a queue: its content over time, the number of entries and
 * the waiting times. EnqueueAt leaves an entry with the current time in the transact, under the
 * queue's id, and DequeueAt finds that entry to work out the wait, so a departure must follow an
 * entry by the same transact. Both update the shared QueueState first and trigger their source
 * last. The Eventive forms do the same work when invoked, and the change signals are built from
 * the two sources.
 */
#include "Queue.h"

#include "ReadOut.h"
#include "TransactModule.h"
#include "platform/Checked.h"
#include "platform/InvalidOperationException.h"

namespace Simulation::Quendel::Blocks::QueueModule {

using Tarnwell::Checked::WrapAdd;
using Tarnwell::Checked::WrapSub;

QueueT CreateAt(const Point& p) {
    auto s = MakeRef<Detail::QueueState>();
    s->UniqueId = static_cast<std::uint64_t>(UniqueIdGenerator::Next());
    // The statistics begin with content 0 at the creation time, before a transact enters.
    s->ContentStats = TimingStatsModule::EmptyInt32s.Add(p.Time, 0);
    s->EnqueuedSource = SignalSource<Unit>::New(p.Run);
    s->DequeuedSource = SignalSource<Unit>::New(p.Run);
    return QueueT(std::move(s));
}

const Eventive<QueueT>& Create() {
    static const Eventive<QueueT>& create = *new Eventive<QueueT>([](const Point& p) { return CreateAt(p); });
    return create;
}

void EnqueueAt(TransactId& tid, std::int32_t increment, const QueueT& queue, const Point& p) {
    // Everything that can refuse is checked before the counters change.
    Detail::QueueState& s = queue.State();
    const std::uint64_t id = s.UniqueId;
    if (tid.QueueEntries.TryFind(id)) throw Tarnwell::InvalidOperationException(TransactModule::DuplicateEntryMessage);
    // The weight goes into the content, while EnqueueCount grows by one per entry: with content 2,
    // an increment of 3 gives content 5 and one more entry.
    std::int32_t content = WrapAdd(s.Content, increment);
    // Fails, changing nothing, when the time runs backwards.
    s.ContentStats.AddInPlace(p.Time, content);
    tid.QueueEntries.Add(id, p.Time);
    s.EnqueueCount = WrapAdd(s.EnqueueCount, 1);
    s.Content = content;
    // Triggered last, so that a handler reading the queue sees the new content and count.
    s.EnqueuedSource->TriggerAt(unit, p);
}

Eventive<Unit> Enqueue(Ref<TransactId> tid, std::int32_t increment, QueueT queue) {
    return Eventive<Unit>([tid = std::move(tid), increment, queue = std::move(queue)](const Point& p) {
        EnqueueAt(*tid, increment, queue, p);
        return Unit{};
    });
}

void DequeueAt(TransactId& tid, std::int32_t decrement, const QueueT& queue, const Point& p) {
    Detail::QueueState& s = queue.State();
    double t = p.Time;
    // The decrement is not compared with the weight at entry: entering with 3 and leaving with 2
    // keeps 1 in the content.
    std::int32_t content = WrapSub(s.Content, decrement);
    // Everything that can refuse comes before the counters change.
    const auto* entry = tid.QueueEntries.TryFind(s.UniqueId);
    if (!entry) throw Tarnwell::InvalidOperationException(TransactModule::NoEntryMessage);
    s.ContentStats.AddInPlace(t, content);
    // The time is copied out first, because entry must not be used once Erase has removed it.
    // After that the transact may enter this queue again.
    double enqueueTime = entry->EnqueueTime;
    tid.QueueEntries.Erase(entry);
    double w = t - enqueueTime;
    s.Content = content;
    s.WaitTime.AddInPlace(w);
    // A transact that entered at 4 and leaves at 10 adds a wait of 6 to both statistics. One that
    // leaves at 4 adds 0 to WaitTime alone and is counted as a zero entry.
    if (t == enqueueTime)
        s.EnqueueZeroEntryCount = WrapAdd(s.EnqueueZeroEntryCount, 1);
    else
        s.NonZeroEntryWaitTime.AddInPlace(w);
    s.DequeuedSource->TriggerAt(unit, p);
}

Eventive<Unit> Dequeue(Ref<TransactId> tid, std::int32_t decrement, QueueT queue) {
    return Eventive<Unit>([tid = std::move(tid), decrement, queue = std::move(queue)](const Point& p) {
        DequeueAt(*tid, decrement, queue, p);
        return Unit{};
    });
}

Eventive<bool> IsEmpty(QueueT queue) {
    // Judged by the sum of weights, not by the number of transacts inside.
    return Detail::ReadOut(std::move(queue), [](const QueueT& q) { return q.Content() == 0; });
}
Eventive<std::int32_t> Content(QueueT queue) {
    return Detail::ReadOut(std::move(queue), [](const QueueT& q) { return q.Content(); });
}
Eventive<IntTimingStats> ContentStats(QueueT queue) {
    return Detail::ReadOut(std::move(queue), [](const QueueT& q) { return q.ContentStats(); });
}
Eventive<std::int32_t> EnqueueCount(QueueT queue) {
    return Detail::ReadOut(std::move(queue), [](const QueueT& q) { return q.EnqueueCount(); });
}
Eventive<std::int32_t> ZeroEntryEnqueueCount(QueueT queue) {
    return Detail::ReadOut(std::move(queue), [](const QueueT& q) { return q.EnqueueZeroEntryCount(); });
}
Eventive<DoubleSamplingStats> WaitTime(QueueT queue) {
    return Detail::ReadOut(std::move(queue), [](const QueueT& q) { return q.WaitTime(); });
}
Eventive<DoubleSamplingStats> NonZeroEntryWaitTime(QueueT queue) {
    return Detail::ReadOut(std::move(queue), [](const QueueT& q) { return q.NonZeroEntryWaitTime(); });
}

// With a mean content of 3 and a mean wait of 6, the rate is 0.5 per unit of time.
double RateOf(const QueueT& queue) { return queue.ContentStats().Mean() / queue.WaitTime().Mean(); }

Eventive<double> Rate(QueueT queue) { return Detail::ReadOut(std::move(queue), RateOf); }

namespace {
Signal<Unit> Entered(const QueueT& q) { return q.EnqueuedSource()->Publish(); }
Signal<Unit> Departed(const QueueT& q) { return q.DequeuedSource()->Publish(); }
}  // namespace

Signal<Unit> ContentChanged_(const QueueT& queue) { return SignalModule::Merge(Entered(queue), Departed(queue)); }
Signal<Unit> EnqueueCountChanged_(const QueueT& queue) { return Entered(queue); }
// Whether an entry had zero wait is known only when it departs, so this follows departures,
// including those that leave the count as it was.
Signal<Unit> ZeroEntryEnqueueCountChanged_(const QueueT& queue) { return Departed(queue); }
Signal<Unit> WaitTimeChanged_(const QueueT& queue) { return Departed(queue); }
Signal<Unit> NonZeroEntryWaitTimeChanged_(const QueueT& queue) { return Departed(queue); }
// An entry changes the content statistics, and a departure changes both those and the wait, so
// either can move the rate.
Signal<Unit> RateChanged_(const QueueT& queue) { return SignalModule::Merge(Entered(queue), Departed(queue)); }
Signal<Unit> Changed_(const QueueT& queue) { return SignalModule::Concat<Unit>({Entered(queue), Departed(queue)}); }

}  // namespace Simulation::Quendel::Blocks::QueueModule
