/*
 * Runs the queue strategies, transacts and block queues through short simulations. Tests that need
 * only one moment act directly at the start point; those about timing schedule events with At
 * while InProcessRun sets the run up, and often compare a Log of name, time and priority once it
 * is over. Logs and counters used by those events are declared in the test body because they must
 * outlive the set-up lambda, whose own locals are captured by value. A transact keeps its queue
 * entries itself, one for each queue, so the block-queue tests lean on the same registration that
 * QueueEntriesOnePerQueue checks alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "BlockTestSupport.h"
#include "Simulation.Quendel.Blocks/Queue.h"
#include "Simulation.Quendel.Blocks/TransactQueueStrategyModule.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Blocks;
using namespace ::Simulation::Quendel::Blocks::Testing;

namespace {

// Removes items one at a time and joins them, so with one-letter items the result spells the
// service order. It leaves the storage empty, which the refill cases below depend on.
std::string Drain(IQueueStorage<std::string>& s, const Point& p) {
    std::string out;
    while (!s.IsEmptyAt(p)) out += s.DequeueAt(p);
    return out;
}

}  // namespace

TEST(QueueStrategies, ServeHigherPrioritiesFirstAndEqualOnesByDiscipline) {
    InRun(ProcSpecs(), [](const SimRun& r) {
        Point p = RunModule::integStartPoint(r);
        struct Case {
            const IQueueStrategy& strategy;
            std::string order;
        };
        // In both cases c leaves first, having priority 1. Only a and b, equal at 0, tell the
        // disciplines apart: first come gives "ab", last come gives "ba".
        for (const Case& c : {Case{TransactQueueStrategyModule::FCFS(), "cab"}, Case{TransactQueueStrategyModule::LCFS(), "cba"}}) {
            auto s = c.strategy.CreateStorage<std::string>().Invoke(r);
            s->EnqueueAt(p, 0, "a");
            s->EnqueueAt(p, 0, "b");
            s->EnqueueAt(p, 1, "c");
            EXPECT_EQ(Drain(*s, p), c.order);
        }

        // Priorities compare as doubles; negative ones come after zero; a priority whose last item
        // left starts a new list.
        auto s = TransactQueueStrategyModule::FCFS().NewStorage<std::string>(&r);
        s->EnqueueAt(p, -1, "n");
        // x and y land in the same list although one priority is written 1.0 and the other 1, so
        // they leave in order of arrival.
        s->EnqueueAt(p, 1.0, "x");
        s->EnqueueAt(p, 1, "y");
        // NaN compares false with every number, so its place has to be settled by the storage; the
        // drain below shows it served last, even after -1.
        s->EnqueueAt(p, std::nan(""), "q");
        s->EnqueueAt(p, 0, "z");
        EXPECT_EQ(s->DequeueAt(p), "x");
        EXPECT_EQ(s->DequeueAt(p), "y");
        // x and y have emptied the list of priority 1. w must open a new one ahead of z, which has
        // been waiting at 0.
        s->EnqueueAt(p, 1, "w");
        // w has priority 1, z has 0, n has -1 and q has NaN.
        EXPECT_EQ(Drain(*s, p), "wznq");

        // An emptied storage orders new priorities afresh, above and below the last one it held.
        struct Refill {
            // Items are enqueued in this order into the one storage s, which the preceding drain
            // has left empty.
            std::vector<std::pair<double, std::string>> items;
            std::string order;
        };
        // In the first case k at 5 overtakes both others, while h and i keep their order at 2
        // although k arrived between them. In the second p at 4 passes two items at -3. In the
        // third o at -1 lets the later p at 0 go before it.
        for (const Refill& c : {Refill{{{2, "h"}, {5, "k"}, {2, "i"}}, "khi"}, Refill{{{-3, "m"}, {-3, "o"}, {4, "p"}}, "pmo"},
                                Refill{{{0, "m"}, {-1, "o"}, {0, "p"}}, "mpo"}}) {
            for (const auto& [priority, name] : c.items) s->EnqueueAt(p, priority, name);
            EXPECT_EQ(Drain(*s, p), c.order);
        }
    });
}

TEST(QueueStrategies, DeleteByTakesTheFirstMatchInServiceOrder) {
    InRun(ProcSpecs(), [](const SimRun& r) {
        Point p = RunModule::integStartPoint(r);
        auto s = TransactQueueStrategyModule::FCFS().NewStorage<std::string>(&r);
        s->EnqueueAt(p, 0, "a");
        s->EnqueueAt(p, 0, "b");
        s->EnqueueAt(p, 1, "c");
        // A search without a match returns nullopt and removes nothing, as the following deletions
        // still find b and a.
        EXPECT_EQ(s->DeleteByAt(p, [](const std::string& x) { return x == "z"; }), std::nullopt);
        // b is last in service order, behind c and a, so this removes from inside the storage
        // rather than from its head.
        EXPECT_EQ(s->DeleteBy([](const std::string& x) { return x == "b"; }).Invoke(p), "b");
        // The search starts at c, which the predicate rejects, and goes on to a in the list of the
        // lower priority.
        EXPECT_EQ(s->DeleteByAt(p, [](const std::string& x) { return x != "c"; }), "a");
        EXPECT_EQ(Drain(*s, p), "c");
        EXPECT_TRUE(s->IsEmpty().Invoke(p));
        // The predicate accepts anything, so nullopt here can only mean that there is no item left
        // to offer it.
        EXPECT_EQ(s->DeleteByAt(p, [](const std::string&) { return true; }), std::nullopt);
        // Dequeuing from an empty storage is refused, not undefined.
        ExpectInvalid([&] { s->DequeueAt(p); }, EmptyQueueStorageMessage);
    });
}

TEST(Transacts, CreateAndSplitGiveNewIdsAndOneFamily) {
    InRun(ProcSpecs(), [](const SimRun& r) {
        // The expectations below show the order of the fields: value 7, arrival time 2.5, arrival
        // delay 0.5.
        Arrival<int> arrival{7, 2.5, 0.5};
        auto a = TransactModule::Create(arrival, 3).Invoke(r);
        // The same arrival is used twice on purpose: identity comes from the creation, not from
        // the arrival, and later transacts get larger ids.
        auto b = TransactModule::Create(arrival, 3).Invoke(r);
        EXPECT_LT(a.TransactId->UniqueId, b.TransactId->UniqueId);
        EXPECT_EQ(b.Value, 7);
        EXPECT_EQ(b.TransactId->ArrivalTime, 2.5);
        EXPECT_EQ(b.TransactId->ArrivalDelay, 0.5);
        EXPECT_EQ(b.TransactId->Priority, 3);
        // A transact has no assembly set until it is first split.
        EXPECT_FALSE(a.TransactId->AssemblySet());

        // Splitting also changes the original: it creates the set that a and its copy then share.
        // Splitting the copy joins that same set instead of opening a second one.
        auto copy = TransactModule::Split(a).Invoke(r);
        auto copyOfCopy = TransactModule::Split(copy).Invoke(r);
        ASSERT_TRUE(a.TransactId->AssemblySet());
        EXPECT_EQ(copy.TransactId->AssemblySet(), a.TransactId->AssemblySet());
        EXPECT_EQ(copyOfCopy.TransactId->AssemblySet(), a.TransactId->AssemblySet());
        EXPECT_NE(TransactModule::Ord(*copy.TransactId), TransactModule::Ord(*a.TransactId));
        // Ord follows creation, so the copy of the copy comes after the copy it was made from.
        EXPECT_LT(TransactModule::Ord(*copy.TransactId), TransactModule::Ord(*copyOfCopy.TransactId));
        EXPECT_EQ(copy.Value, 7);
        EXPECT_EQ(copy.TransactId->Priority, 3);
        EXPECT_EQ(copy.TransactId->ArrivalTime, 2.5);
    });
}

TEST(Transacts, TakeGoesOnUnderTheTransactsPriority) {
    // A transact of priority 3 taken in a process at priority 0 goes on in a new event at the same
    // time with priority 3; one of priority 0 goes on at once.
    for (std::int32_t priority : {3, 0}) {
        Log log;
        InProcessRun([&](const SimRun& r) {
            auto t = MakeTransact(0, priority);
            // t is copied because it belongs to the set-up lambda, which has returned by time 2;
            // log belongs to the test and can be taken by reference.
            At(r, 2, 0, [&, t](const Point& p) {
                // RunAt starts the process inside the current event. If Take goes on at once,
                // "taken" is noted before RunAt returns; if it has to schedule a new event, the
                // caller gets to its own note first.
                ProcModule::RunAt(Seq({TransactModule::Take(t.TransactId), Step(log, "taken")}), p);
                Note(log, "caller", p);
            });
        });
        // The order of the notes shows which way was taken, and the last number shows the event
        // priority the process continued under: 3 after rescheduling, 0 when it stayed in the
        // caller's event.
        if (priority == 3)
            EXPECT_EQ(log, (Log{{"caller", 2, 0}, {"taken", 2, 3}}));
        else
            EXPECT_EQ(log, (Log{{"taken", 2, 0}, {"caller", 2, 0}}));
    }
}

TEST(Transacts, RefusalsChangeNothing) {
    InProcessRun([](const SimRun& r) {
        auto t = MakeTransact();
        auto& tid = *t.TransactId;
        Point p = RunModule::integStartPoint(r);
        // No process has taken the transact yet, so asking for its carrier is an error rather than
        // an empty result.
        ExpectInvalid([&] { TransactModule::RequireProcIdAt(tid); }, TransactModule::NoProcessMessage);
        auto first = ProcId::New(&r);
        // Passivate parks the process straight after Take, so it is still carrying the transact
        // during the checks below.
        ProcModule::RunUsingIdAt(*first, Seq({TransactModule::Take(t.TransactId), ProcModule::Passivate()}), p);
        EXPECT_EQ(TransactModule::RequireProcId(t.TransactId).Invoke(p), first);
        // A second process may not take a transact that is already carried. The error comes out of
        // RunAt itself, and the next line shows that the first carrier kept it.
        ExpectInvalid([&] { ProcModule::RunAt(TransactModule::Take(t.TransactId), p); }, TransactModule::AcquiredMessage);
        EXPECT_EQ(tid.ProcId, first);

        // Twice begun, thrice ended: the third end is refused and the count stays 0.
        TransactModule::BeginPreemptionAt(tid, p);
        // Preemptions are counted, so this second one raises the count to 2. The calls alternate
        // between the immediate form and the computation invoked at p, which must act alike.
        TransactModule::BeginPreemption(t.TransactId).Invoke(p);
        // The preemption is passed on to the carrying process through its ContId.
        EXPECT_TRUE(first->ContId->IsPreemptionBegun());
        TransactModule::EndPreemptionAt(tid, p);
        TransactModule::EndPreemption(t.TransactId).Invoke(p);
        // The count is back at 0 after two ends, and a further end would take it to -1.
        ExpectInvalid([&] { TransactModule::EndPreemptionAt(tid, p); }, TransactModule::NegativePreemptionMessage);
        EXPECT_EQ(tid.PreemptionCount, 0);
        EXPECT_FALSE(first->ContId->IsPreemptionBegun());

        // Without a carrying process an end of preemption only lowers the count.
        auto free = MakeTransact();
        // There is no process to tell here, so only the count moves, from 0 to 1 and back.
        TransactModule::BeginPreemptionAt(*free.TransactId, p);
        TransactModule::EndPreemptionAt(*free.TransactId, p);
        EXPECT_EQ(free.TransactId->PreemptionCount, 0);
    });
}

TEST(Transacts, TransferCancelsTheCarrierAndMovesTheTransact) {
    Log log;
    // Both ids are kept outside the run so that they can be compared after it has finished.
    Ref<ProcId> carrier, after;
    InProcessRun([&](const SimRun& r) {
        auto t = MakeTransact();
        carrier = ProcId::New(&r);
        At(r, 1, 0, [&, t](const Point& p) {
            // The hold started at 1 would last until 11, so the transfer at 3 finds the process in
            // the middle of it and "old goes on" must never be logged.
            StartRecorded(log, *carrier, Seq({TransactModule::Take(t.TransactId), ProcModule::Hold(10), Step(log, "old goes on")}), p);
        });
        At(r, 3, 0, [&, t](const Point& p) {
            // Transfer gives the transact to a new process that runs the given step.
            TransactModule::Transfer(t.TransactId, Step(log, "moved")).Invoke(p);
            after = t.TransactId->ProcId;
        });
    });
    // Both notes carry time 3: the new process already runs within the transfer, and the old one
    // is recorded as cancelled after it.
    EXPECT_EQ(log, (Log{{"moved", 3, 0}, {"cancelled", 3, 0}}));
    ASSERT_TRUE(after);
    EXPECT_NE(after, carrier);
}

TEST(Transacts, WithPriorityChangesTheFieldAndGoesOnUnderIt) {
    Log log;
    InProcessRun([&](const SimRun& r) {
        auto t = MakeTransact(0, 7);
        // The event has the transact's own priority 7, so Take goes on at once and what follows
        // shows the effect of WithPriority alone.
        At(r, 1, 7, [&, t](const Point& p) {
            // Setting 7 again changes nothing and the process stays in the current event. Setting
            // 2 makes it go on in a new event at the same time, so the caller's note comes before
            // "lower".
            ProcModule::RunAt(Seq({TransactModule::Take(t.TransactId), TransactModule::WithPriority(t.TransactId, 7),
                                   Step(log, "same"), TransactModule::WithPriority(t.TransactId, 2), Step(log, "lower")}),
                              p);
            Note(log, "caller", p);
        });
        // The new priority stays in the transact after the process is done.
        At(r, 2, 0, [&, t](const Point& p) { EXPECT_EQ(TransactModule::Priority(t.TransactId).Invoke(p), 2); });
    });
    EXPECT_EQ(log, (Log{{"same", 1, 7}, {"caller", 1, 7}, {"lower", 1, 2}}));
}

TEST(Transacts, APreemptedTransactTakenByANewProcessWaitsForEveryPreemptionToEnd) {
    // A transact preempted twice is moved into a new process: the process waits until both
    // preemptions have ended, then goes on once. Its re-entry after the first end must not count
    // as another process acquiring the transact.
    Log log;
    InProcessRun([&](const SimRun& r) {
        auto t = MakeTransact();
        At(r, 1, 0, [&, t](const Point& p) {
            TransactModule::BeginPreemptionAt(*t.TransactId, p);
            TransactModule::BeginPreemptionAt(*t.TransactId, p);
            // The new process takes the transact while its preemption count is 2, so it has to
            // wait instead of running its step at time 1.
            TransactModule::TransferAt(t.TransactId, Step(log, "goes on"), p);
        });
        // This lowers the count only to 1, so nothing may be logged at time 2.
        At(r, 2, 0, [t](const Point& p) { TransactModule::EndPreemptionAt(*t.TransactId, p); });
        At(r, 4, 0, [t](const Point& p) { TransactModule::EndPreemptionAt(*t.TransactId, p); });
    });
    // A single entry at 4 rules out both an early start at 2 and a second run of the step.
    EXPECT_EQ(log, (Log{{"goes on", 4, 0}}));
}

TEST(Transacts, QueueEntriesOnePerQueue) {
    InProcessRun([](const SimRun& r) {
        Point p = RunModule::integStartPoint(r);
        auto q1 = QueueModule::CreateAt(p);
        auto q2 = QueueModule::Create().Invoke(p);
        auto t = MakeTransact();
        TransactModule::RegisterQueueEntry(t.TransactId, QueueEntry{q1, 1.0}).Invoke(p);
        TransactModule::RegisterQueueEntryAt(*t.TransactId, QueueEntry{q2, 2.0});
        // The queue alone decides what is a duplicate; the different time 3.0 does not make this a
        // new entry.
        ExpectInvalid([&] { TransactModule::RegisterQueueEntryAt(*t.TransactId, QueueEntry{q1, 3.0}); },
                      TransactModule::DuplicateEntryMessage);
        // Getting 1.0 back shows that the refused registration did not overwrite the entry.
        EXPECT_EQ(TransactModule::UnregisterQueueEntry(t.TransactId, q1).Invoke(p), (QueueEntry{q1, 1.0}));
        ExpectInvalid([&] { TransactModule::UnregisterQueueEntryAt(*t.TransactId, q1); }, TransactModule::NoEntryMessage);
        // Once its entry is removed, the queue can be entered again with a new time.
        TransactModule::RegisterQueueEntryAt(*t.TransactId, QueueEntry{q1, 4.0});
        EXPECT_EQ(TransactModule::UnregisterQueueEntryAt(*t.TransactId, q2).EnqueueTime, 2.0);
        EXPECT_EQ(TransactModule::UnregisterQueueEntryAt(*t.TransactId, q1).EnqueueTime, 4.0);
        EXPECT_EQ(t.TransactId->QueueEntries.Count(), 0u);
    });
}

TEST(BlockQueues, CountContentAndWaitingTimes) {
    int changes = 0, departures = 0;
    InProcessRun([&](const SimRun& r) {
        Point start = RunModule::integStartPoint(r);
        auto q = QueueModule::CreateAt(start);
        auto a = MakeTransact(), b = MakeTransact(), c = MakeTransact();
        // Subscribed at the start point, before the first entry, so every change of the queue is
        // counted.
        QueueModule::Changed_(q).SubscribeAt(start, [&](const Unit&, const Point&) { ++changes; });
        QueueModule::ZeroEntryEnqueueCountChanged_(q).SubscribeAt(start, [&](const Unit&, const Point&) { ++departures; });
        At(r, 0, 0, [=](const Point& p) {
            EXPECT_TRUE(QueueModule::IsEmpty(q).Invoke(p));
            // Nothing has waited yet, so the rate has no value and is NaN rather than 0.
            EXPECT_TRUE(std::isnan(QueueModule::Rate(q).Invoke(p)));
            QueueModule::EnqueueAt(*a.TransactId, 1, q, p);
        });
        At(r, 1, 0, [=](const Point& p) { QueueModule::Enqueue(b.TransactId, 1, q).Invoke(p); });
        At(r, 3, 0, [=](const Point& p) {
            // a entered at 0 and waited 3; b entered at 1 and waits 2. These are the maximum and
            // minimum checked below.
            QueueModule::Dequeue(a.TransactId, 1, q).Invoke(p);
            EXPECT_EQ(q.Content(), 1);
            QueueModule::DequeueAt(*b.TransactId, 1, q, p);
            // Content 1 over [0, 1), 2 over [1, 3): sum 5 over [0, 3].
            auto stats = QueueModule::ContentStats(q).Invoke(p);
            EXPECT_EQ(stats.Sum(), 5);
            EXPECT_EQ(stats.LastTime(), 3);
            auto wait = QueueModule::WaitTime(q).Invoke(p);
            EXPECT_EQ(wait.Count(), 2);
            EXPECT_EQ(wait.Minimum(), 2);
            EXPECT_EQ(wait.Maximum(), 3);
            // The mean content 5/3 over the mean wait 2.5 gives 2/3 per time unit.
            EXPECT_EQ(QueueModule::Rate(q).Invoke(p), stats.Mean() / wait.Mean());
            EXPECT_EQ(QueueModule::ZeroEntryEnqueueCount(q).Invoke(p), 0);
        });
        At(r, 4, 0, [=](const Point& p) {
            // Entering with 2 and leaving with 1 at once: a zero wait, and content 1 left behind.
            QueueModule::EnqueueAt(*c.TransactId, 2, q, p);
            // The amount leaving may differ from the amount that entered: the content goes 0, 2,
            // 1, while c's single entry is used up.
            QueueModule::DequeueAt(*c.TransactId, 1, q, p);
            EXPECT_EQ(QueueModule::Content(q).Invoke(p), 1);
            EXPECT_FALSE(QueueModule::IsEmpty(q).Invoke(p));
            // Entries are counted, not amounts: a, b and c make 3 although they brought 4 in all.
            EXPECT_EQ(QueueModule::EnqueueCount(q).Invoke(p), 3);
            EXPECT_EQ(QueueModule::ZeroEntryEnqueueCount(q).Invoke(p), 1);
            // The zero wait of c counts among all waits but is left out of the non-zero ones,
            // whose mean stays (3 + 2) / 2 = 2.5.
            EXPECT_EQ(QueueModule::WaitTime(q).Invoke(p).Count(), 3);
            auto nonZero = QueueModule::NonZeroEntryWaitTime(q).Invoke(p);
            EXPECT_EQ(nonZero.Count(), 2);
            EXPECT_EQ(nonZero.Mean(), 2.5);
        });
    });
    // Three entries and three departures, each reported once.
    EXPECT_EQ(changes, 6);
    EXPECT_EQ(departures, 3);  // also when the zero-entry count does not change
}

TEST(BlockQueues, ATransactInSeveralQueuesLeavesThemInAnyOrder) {
    InProcessRun([](const SimRun& r) {
        Point start = RunModule::integStartPoint(r);
        std::vector<QueueModule::QueueT> qs = {QueueModule::CreateAt(start), QueueModule::CreateAt(start), QueueModule::CreateAt(start)};
        auto t = MakeTransact();
        // Queue i is entered at time i + 1, so the three entry times are 1, 2 and 3.
        for (int i = 0; i < 3; ++i)
            At(r, i + 1, 0, [=](const Point& p) { QueueModule::EnqueueAt(*t.TransactId, 1, qs[i], p); });
        // The middle entry, then the first while another is left, then the last: each wait is
        // measured from its own entry.
        for (auto [time, i] : {std::pair{5.0, 1}, {6.0, 0}, {7.0, 2}})
            At(r, time, 0, [=](const Point& p) { QueueModule::DequeueAt(*t.TransactId, 1, qs[i], p); });
        At(r, 8, 0, [=](const Point& p) {
            EXPECT_EQ(t.TransactId->QueueEntries.Count(), 0u);
            // Queue 0 was held from 1 to 6, queue 1 from 2 to 5 and queue 2 from 3 to 7.
            EXPECT_EQ(qs[0].WaitTime().Mean(), 5);
            EXPECT_EQ(qs[1].WaitTime().Mean(), 3);
            EXPECT_EQ(qs[2].WaitTime().Mean(), 4);
            QueueModule::EnqueueAt(*t.TransactId, 1, qs[1], p);
            // The new entry carries time 8 and nothing of the earlier stay that began at 2.
            EXPECT_EQ(t.TransactId->QueueEntries.TryFind(qs[1].UniqueId())->EnqueueTime, 8);
        });
    });
}

TEST(BlockQueues, ADuplicateEntryIsRefusedBeforeAnythingChanges) {
    InProcessRun([](const SimRun& r) {
        Point p = RunModule::integStartPoint(r);
        auto q = QueueModule::CreateAt(p);
        auto t = MakeTransact();
        int entries = 0;
        QueueModule::EnqueueCountChanged_(q).SubscribeAt(p, [&](const Unit&, const Point&) { ++entries; });
        QueueModule::EnqueueAt(*t.TransactId, 1, q, p);
        // The amount 5 differs from the first 1, so any part of a refused entry that slipped
        // through would show in the content.
        ExpectInvalid([&] { QueueModule::EnqueueAt(*t.TransactId, 5, q, p); }, TransactModule::DuplicateEntryMessage);
        EXPECT_EQ(q.EnqueueCount(), 1);
        EXPECT_EQ(q.Content(), 1);
        // A third sample would mean that the refused entry had been recorded in the statistics.
        EXPECT_EQ(q.ContentStats().Count(), 2);
        EXPECT_EQ(entries, 1);
        // A transact that never entered is refused before the content drops or a wait is recorded.
        ExpectInvalid([&] { QueueModule::DequeueAt(*MakeTransact().TransactId, 1, q, p); }, TransactModule::NoEntryMessage);
        EXPECT_EQ(q.Content(), 1);
        EXPECT_EQ(q.WaitTime().Count(), 0);
    });
}
