#include <gtest/gtest.h>

#include <any>

#include "BlockTestSupport.h"
#include "Simulation.Quendel.Blocks/FacilityExtraModule.h"
#include "Simulation.Quendel.Blocks/FacilityModule.h"
#include "Simulation.Quendel.Blocks/Storage.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Blocks;
using namespace ::Simulation::Quendel::Blocks::Testing;

namespace {

using F = Facility<int>;
using X = Transact<int>;

Proc<Unit> Seize(const X& x, const F& f) { return FacilityModule::Seize(x, f); }
Proc<Unit> Preempt(const X& x, const F& f, FacilityPreemptMode<int> mode = FacilityPreemptMode<int>::Default()) {
    return FacilityModule::Preempt(x, std::move(mode), f);
}
Proc<Unit> Release(const X& x, const F& f) { return Proc<Unit>::From(FacilityModule::Release(x, f)); }
Proc<Unit> Return(const X& x, const F& f) { return Proc<Unit>::From(FacilityModule::Return_(x, f)); }

F NewFacility(const SimRun& r) { return FacilityModule::Create<int>().Invoke(RunModule::integStartPoint(r)); }

}  // namespace

TEST(Facilities, InterruptTrace) {
    // A seizes at 0 and holds 10; B preempts at 4, holds 3 and returns at 7; A owns again, holds
    // what was left of its hold and releases at 13.
    Log log;
    std::optional<F> facility;
    InProcessRun([&](const SimRun& r) {
        F f = NewFacility(r);
        facility = f;
        EXPECT_EQ(f.Count(), 1);
        EXPECT_EQ(f.UtilisationCount(), 0);
        auto a = MakeTransact(1), b = MakeTransact(2);
        StartTransact(r, 0, 0, a, {Seize(a, f), Step(log, "A owns"), ProcModule::Hold(10), Step(log, "A releases"), Release(a, f)});
        StartTransact(r, 4, 0, b, {Preempt(b, f), Step(log, "B owns"), ProcModule::Hold(3), Return(b, f), Step(log, "B returned")});
        At(r, 5, 0, [=](const Point& p) {
            EXPECT_EQ(FacilityModule::QueueCount(f).Invoke(p), 1);
            EXPECT_EQ(a.TransactId->PreemptionCount, 1);
            EXPECT_TRUE(FacilityModule::IsInterrupted(f).Invoke(p));
            EXPECT_EQ(FacilityModule::UtilisationCount(f).Invoke(p), 1);
            EXPECT_EQ(FacilityModule::Count(f).Invoke(p), 0);
        });
        At(r, 8, 0, [=](const Point& p) {
            EXPECT_FALSE(FacilityModule::IsInterrupted(f).Invoke(p));
            EXPECT_EQ(f.Owner()->Transact.Value, 1);
            EXPECT_EQ(f.Owner()->Time, 7);
            EXPECT_EQ(f.Owner()->AccHoldingTime, 4);
        });
    });
    EXPECT_EQ(log, (Log{{"A owns", 0, 0}, {"B owns", 4, 0}, {"B returned", 7, 0}, {"A releases", 13, 0}}));
    const F& f = *facility;
    EXPECT_EQ(f.HoldingTime().Count(), 2);
    EXPECT_EQ(f.HoldingTime().Minimum(), 3);
    EXPECT_EQ(f.HoldingTime().Maximum(), 10);
    EXPECT_EQ(f.TotalHoldingTime(), 13);
    EXPECT_EQ(f.WaitTime().Count(), 3);
    EXPECT_EQ(f.WaitTime().Minimum(), 0);
    EXPECT_EQ(f.WaitTime().Maximum(), 3);
    EXPECT_EQ(f.TotalWaitTime(), 3);
    EXPECT_EQ(f.CaptureCount(), 2);
    EXPECT_EQ(f.Count(), 1);
    EXPECT_EQ(f.UtilisationCount(), 0);
    EXPECT_EQ(f.QueueCount(), 0);
    EXPECT_EQ(f.QueueCountStats().Maximum(), 1);
}

TEST(Facilities, SeizeReleaseAndServiceOrder) {
    // C owns from 5; A (priority 0), B (priority 1) and D (priority 0) wait from 5, 6 and 7. C
    // releases at 8: B is served first, in a later event at 8, after C has gone on; then A, then D.
    Log log;
    std::optional<F> facility;
    InProcessRun([&](const SimRun& r) {
        F f = NewFacility(r);
        facility = f;
        auto c = MakeTransact(), a = MakeTransact(0, 0), b = MakeTransact(0, 1), d = MakeTransact(0, 0);
        StartTransact(r, 5, 0, c, {Seize(c, f), Act([&, f](const Point& p) {
                                       Note(log, "C owns", p);
                                       EXPECT_EQ(f.Count(), 0);
                                       EXPECT_EQ(f.UtilisationCount(), 1);
                                       EXPECT_EQ(f.CaptureCount(), 1);
                                   }),
                                   ProcModule::Hold(3), Release(c, f), Step(log, "C released")});
        StartTransact(r, 5, 0, a, {Seize(a, f), Step(log, "A owns"), ProcModule::Hold(1), Release(a, f)});
        StartTransact(r, 6, 0, b, {Seize(b, f), Step(log, "B owns"), ProcModule::Hold(1), Release(b, f)});
        StartTransact(r, 7, 0, d, {Seize(d, f), Step(log, "D owns"), ProcModule::Hold(1), Release(d, f)});
    });
    EXPECT_EQ(log, (Log{{"C owns", 5, 0}, {"C released", 8, 0}, {"B owns", 8, 1}, {"A owns", 9, 0}, {"D owns", 10, 0}}));
    EXPECT_EQ(facility->HoldingTime().Minimum(), 1);
    EXPECT_EQ(facility->HoldingTime().Maximum(), 3);
    EXPECT_EQ(facility->WaitTime().Maximum(), 4);  // A: 5 to 9
    EXPECT_EQ(facility->CaptureCount(), 4);
}

TEST(Facilities, ASeizeNeverOvertakesADisplacedOwner) {
    // B returns at 7; in the same event, before the facility is handed on, C asks for it: though
    // nobody owns it, C joins the delay chain and A, the displaced owner, gets it back first.
    Log log;
    InProcessRun([&](const SimRun& r) {
        F f = NewFacility(r);
        auto a = MakeTransact(), b = MakeTransact(), c = MakeTransact();
        StartTransact(r, 0, 0, a, {Seize(a, f), ProcModule::Hold(10), Step(log, "A releases"), Release(a, f)});
        StartTransact(r, 4, 0, b, {Preempt(b, f), ProcModule::Hold(3), Return(b, f), Act([&, f, c](const Point& p) {
                                       EXPECT_FALSE(f.Owner());
                                       ProcModule::RunAt(Seq({TransactModule::Take(c.TransactId), Seize(c, f),
                                                              Step(log, "C owns"), Release(c, f)}),
                                                         p);
                                       EXPECT_EQ(f.QueueCount(), 2);
                                   })});
    });
    EXPECT_EQ(log, (Log{{"A releases", 13, 0}, {"C owns", 13, 0}}));
}

TEST(Facilities, PendingPreemptorsComeBeforeDisplacedOwners) {
    // A is displaced by B at 4; C preempts at 5 while B, an interrupting owner, holds: C waits in
    // the pending chain and gets the facility at 7, before A.
    Log log;
    InProcessRun([&](const SimRun& r) {
        F f = NewFacility(r);
        auto a = MakeTransact(), b = MakeTransact(), c = MakeTransact();
        StartTransact(r, 0, 0, a, {Seize(a, f), ProcModule::Hold(10), Step(log, "A releases"), Release(a, f)});
        StartTransact(r, 4, 0, b, {Preempt(b, f), ProcModule::Hold(3), Step(log, "B returns"), Return(b, f)});
        StartTransact(r, 5, 0, c, {Preempt(c, f), Step(log, "C owns"), ProcModule::Hold(1), Return(c, f)});
        At(r, 6, 0, [f](const Point&) { EXPECT_EQ(f.QueueCount(), 2); });
    });
    // A was displaced from 4 to 8 with 6 time units of its hold left.
    EXPECT_EQ(log, (Log{{"B returns", 7, 0}, {"C owns", 7, 0}, {"A releases", 14, 0}}));
}

TEST(Facilities, PriorityModeDisplacesOnlyAStrictlyHigherPriority) {
    Log log;
    InProcessRun([&](const SimRun& r) {
        F f = NewFacility(r);
        FacilityPreemptMode<int> byPriority{true, std::nullopt, false};
        auto a = MakeTransact(0, 1), equal = MakeTransact(0, 1), higher = MakeTransact(0, 2);
        StartTransact(r, 0, 1, a, {Seize(a, f), ProcModule::Hold(10), Step(log, "A releases"), Release(a, f)});
        StartTransact(r, 2, 1, equal, {Preempt(equal, f, byPriority), Step(log, "equal owns"), Return(equal, f)});
        StartTransact(r, 3, 2, higher, {Preempt(higher, f, byPriority), Step(log, "higher owns"), ProcModule::Hold(1), Return(higher, f)});
    });
    // The equal one waits in the delay chain; the displaced A (priority 1) comes back before it.
    EXPECT_EQ(log, (Log{{"higher owns", 3, 2}, {"A releases", 11, 1}, {"equal owns", 11, 1}}));
}

TEST(Facilities, DisplacedOwnersOfOnePriorityReturnLastComeFirstServed) {
    // A (priority 5) owns from 0 and is displaced by X at 1; X lowers its priority to 5 and is
    // displaced by Y at 2. When Y returns at 3, X, the last displaced, comes back first.
    Log log;
    InProcessRun([&](const SimRun& r) {
        F f = NewFacility(r);
        FacilityPreemptMode<int> byPriority{true, std::nullopt, false};
        auto a = MakeTransact(0, 5), x = MakeTransact(0, 6), y = MakeTransact(0, 6);
        StartTransact(r, 0, 5, a, {Seize(a, f), ProcModule::Hold(10), Step(log, "A done"), Release(a, f)});
        StartTransact(r, 1, 6, x, {Preempt(x, f, byPriority), TransactModule::WithPriority(x.TransactId, 5), ProcModule::Hold(10),
                                   Step(log, "X done"), Return(x, f)});
        StartTransact(r, 2, 6, y, {Preempt(y, f, byPriority), ProcModule::Hold(1), Return(y, f)});
    });
    EXPECT_EQ(log, (Log{{"X done", 12, 5}, {"A done", 21, 5}}));
}

TEST(Facilities, RemoveModeSendsTheOwnerAwayForGood) {
    Log log;
    std::optional<F> facility;
    InProcessRun([&](const SimRun& r) {
        F f = NewFacility(r);
        facility = f;
        FacilityPreemptTransfer<int> away = [&log](const X& y, const std::optional<double>& rem) {
            return Act([&log, y, rem](const Point& p) {
                Note(log, "away " + std::to_string(y.Value) + " with " + Tarnwell::NumberText::ToShortest(rem.value_or(-1)), p);
            });
        };
        auto a = MakeTransact(1), b = MakeTransact(2);
        StartTransact(r, 0, 0, a, {Seize(a, f), ProcModule::Hold(10), Step(log, "A goes on")});
        StartTransact(r, 4, 0, b, {Preempt(b, f, {false, away, true}), Step(log, "B owns"), Act([&, f](const Point&) {
                                       EXPECT_EQ(f.QueueCount(), 0);
                                       EXPECT_EQ(f.HoldingTime().Count(), 1);
                                       EXPECT_EQ(f.HoldingTime().Mean(), 4);
                                   }),
                                   Return(b, f)});
    });
    EXPECT_EQ(log, (Log{{"away 1 with 6", 4, 0}, {"B owns", 4, 0}}));
    EXPECT_EQ(facility->CaptureCount(), 2);
}

TEST(Facilities, RemovalWithoutADestinationIsRefusedBeforeAnythingChanges) {
    std::optional<F> facility;
    InProcessRun([&](const SimRun& r) {
        F f = NewFacility(r);
        facility = f;
        auto a = MakeTransact(1), b = MakeTransact(2);
        StartTransact(r, 0, 0, a, {Seize(a, f), ProcModule::Hold(10), Release(a, f)});
        At(r, 4, 0, [=](const Point& p) {
            ExpectInvalid([&] { ProcModule::RunAt(Seq({TransactModule::Take(b.TransactId), Preempt(b, f, {false, std::nullopt, true})}), p); },
                          FacilityModule::NoTransferMessage);
            EXPECT_EQ(f.Owner()->Transact.Value, 1);
            EXPECT_EQ(f.CaptureCount(), 1);
            EXPECT_EQ(f.WaitTime().Count(), 1);
            EXPECT_EQ(f.HoldingTime().Count(), 0);
        });
    });
    // The owner was not disturbed: it released at 10.
    EXPECT_EQ(facility->HoldingTime().Mean(), 10);
}

TEST(Facilities, ReleaseRefusals) {
    InProcessRun([](const SimRun& r) {
        F f = NewFacility(r);
        auto a = MakeTransact(), b = MakeTransact();
        At(r, 1, 0, [=](const Point& p) {
            ExpectInvalid([&] { FacilityModule::Release(a, f).Invoke(p); }, FacilityModule::NoOwnerMessage);
            ProcModule::RunAt(Seq({TransactModule::Take(a.TransactId), Seize(a, f)}), p);
            ExpectInvalid([&] { FacilityModule::Return_(a, f).Invoke(p); }, FacilityModule::MismatchMessage);
            ExpectInvalid([&] { FacilityModule::Release(b, f).Invoke(p); }, FacilityModule::AnotherOwnerMessage);
            EXPECT_EQ(f.Owner()->Transact.Value, a.Value);
            EXPECT_EQ(f.UtilisationCount(), 1);
            FacilityModule::ReleaseOrReturn(a, f).Invoke(p);
            EXPECT_FALSE(f.Owner());
            EXPECT_EQ(f.Count(), 1);
        });
    });
}

TEST(Facilities, ACancelledWaitingTransactIsPassedOver) {
    Log log;
    InProcessRun([&](const SimRun& r) {
        F f = NewFacility(r);
        auto a = MakeTransact(1), b = MakeTransact(2), c = MakeTransact(3);
        auto bProcess = ProcId::New(&r);
        StartTransact(r, 0, 0, a, {Seize(a, f), ProcModule::Hold(5), Release(a, f)});
        At(r, 1, 0, [&, f, b, bProcess](const Point& p) {
            StartRecorded(log, *bProcess, Seq({TransactModule::Take(b.TransactId), Seize(b, f), Step(log, "B owns")}), p);
        });
        StartTransact(r, 2, 0, c, {Seize(c, f), Step(log, "C owns")});
        At(r, 3, 0, [bProcess](const Point& p) { bProcess->ContId->InitiateCancellationAt(p); });
    });
    EXPECT_EQ(log, (Log{{"cancelled", 3, 0}, {"C owns", 5, 0}}));
}

TEST(Facilities, PreemptMapViaTransferCarriesTheRemainingTime) {
    // Removed owners go into the transfer chain with the time left of their hold under "r": 2.5
    // for one holding until 10 displaced at 7.5, 0 for one that was not holding.
    for (bool holding : {true, false}) {
        std::optional<double> carried;
        InProcessRun([&](const SimRun& r) {
            auto f = FacilityModule::CreateAt<AttributeMap>(RunModule::integStartPoint(r));
            auto a = TransactModule::New(Arrival<AttributeMap>{AttributeMap::Empty(), 0, std::nullopt}, 0);
            auto b = TransactModule::New(Arrival<AttributeMap>{AttributeMap::Empty(), 0, std::nullopt}, 0);
            Block<Transact<AttributeMap>, Unit> transfer(
                [&carried, aid = a.TransactId](const Transact<AttributeMap>& y, ProcId&, const ContParams<Unit>& c, const Point& p) {
                    carried = std::any_cast<double>(*y.Value.TryFind("r"));
                    EXPECT_EQ(y.TransactId, aid);
                    c.Cont(unit, p);
                });
            At(r, 0, 0, [=](const Point& p) {
                ProcModule::RunAt(Seq({TransactModule::Take(a.TransactId), FacilityModule::Seize(a, f),
                                       holding ? ProcModule::Hold(10) : ProcModule::Passivate()}),
                                  p);
            });
            At(r, 7.5, 0, [=](const Point& p) {
                ProcModule::RunAt(Seq({TransactModule::Take(b.TransactId),
                                       FacilityExtraModule::PreemptMapViaTransfer(b, false, true, transfer, "r", f)}),
                                  p);
            });
        });
        EXPECT_EQ(carried, holding ? 2.5 : 0.0);
    }
}

TEST(Facilities, AWaitingTransactGoesOnUnderThePriorityItWaitedAt) {
    // A takes the resource at 0 and gives it back at 5 in events of its priority; B asks for it at
    // 1 in events of its own and goes on at 5 under that priority, whoever handed it over.
    struct Case {
        bool storage;
        std::int32_t ownerPriority, waiterPriority;
    };
    for (Case k : {Case{false, 0, 0}, Case{false, 0, 2}, Case{false, 2, 0}, Case{true, 0, 2}, Case{true, 2, 0}}) {
        SCOPED_TRACE(testing::Message() << k.storage << " " << k.ownerPriority << " " << k.waiterPriority);
        Log log;
        InProcessRun([&](const SimRun& r) {
            F f = NewFacility(r);
            auto s = StorageModule::CreateAt(1, RunModule::integStartPoint(r));
            // A transact's process runs under the transact's priority.
            auto a = MakeTransact(1, k.ownerPriority), b = MakeTransact(2, k.waiterPriority);
            auto take = [&](const X& x) { return k.storage ? StorageModule::Enter(x, 1, s) : Seize(x, f); };
            Proc<Unit> give = k.storage ? Proc<Unit>::From(StorageModule::Leave(1, s)) : Release(a, f);
            StartTransact(r, 0, k.ownerPriority, a, {take(a), ProcModule::Hold(5), give});
            StartTransact(r, 1, k.waiterPriority, b, {take(b), Step(log, "B goes on")});
        });
        EXPECT_EQ(log, (Log{{"B goes on", 5, k.waiterPriority}}));
    }
}

TEST(Facilities, AWaiterDisplacedElsewhereAsksAgainOnceItReturns) {
    // A owns g from 0 and waits for the resource that C holds until 3. B displaces A from g at 1
    // and returns it at 5: the hand-over at 3 finds A's process preempted, so A asks again at 5,
    // when it is back in g, and takes the resource then.
    for (bool storage : {false, true}) {
        SCOPED_TRACE(storage);
        Log log;
        std::optional<F> held;
        InProcessRun([&](const SimRun& r) {
            F f = NewFacility(r), g = NewFacility(r);
            held = f;
            auto s = StorageModule::CreateAt(1, RunModule::integStartPoint(r));
            auto a = MakeTransact(1), b = MakeTransact(2), c = MakeTransact(3);
            auto take = [&](const X& x) { return storage ? StorageModule::Enter(x, 1, s) : Seize(x, f); };
            Proc<Unit> give = storage ? Proc<Unit>::From(StorageModule::Leave(1, s)) : Release(c, f);
            StartTransact(r, 0, 0, c, {take(c), ProcModule::Hold(3), Step(log, "C gives up"), give});
            StartTransact(r, 0, 0, a, {Seize(a, g), take(a), Step(log, "A takes it")});
            StartTransact(r, 1, 0, b, {Preempt(b, g), ProcModule::Hold(4), Return(b, g)});
            At(r, 4, 0, [&, f, s](const Point&) {
                EXPECT_EQ(storage ? s.Content() : f.Count(), 1);
                EXPECT_EQ(storage ? s.QueueCount() : f.QueueCount(), 0);
            });
        });
        EXPECT_EQ(log, (Log{{"C gives up", 3, 0}, {"A takes it", 5, 0}}));
        if (!storage) {
            EXPECT_EQ(held->Owner()->Transact.Value, 1);
        }
    }
}

TEST(Facilities, CountersAgreeWithAndWithoutSubscribers) {
    // The same seizes and releases, once with a handler on the free count, which sees the counts as
    // each changes: the used count changes first on a release and on a hand-over to a waiter, the
    // free count first on a seize of a free facility.
    struct Outcome {
        std::vector<std::pair<int, int>> seen;
        std::vector<std::string> stats;
    };
    auto run = [](bool subscribe) {
        Outcome out;
        InProcessRun([&](const SimRun& r) {
            F f = NewFacility(r);
            if (subscribe)
                FacilityModule::CountChanged_(f).SubscribeAt(RunModule::integStartPoint(r), [&out, f](const Unit&, const Point&) {
                    out.seen.emplace_back(f.Count(), f.UtilisationCount());
                });
            auto a = MakeTransact(), b = MakeTransact(), c = MakeTransact();
            StartTransact(r, 0.5, 0, a, {Seize(a, f), ProcModule::Hold(2), Release(a, f)});
            StartTransact(r, 1, 0, b, {Seize(b, f), ProcModule::Hold(0.25), Release(b, f)});
            StartTransact(r, 4, 0, c, {Seize(c, f), ProcModule::Hold(1.0 / 3), Release(c, f)});
            At(r, 9, 0, [&out, f](const Point&) {
                out.stats = {f.CountStats().ToString(), f.UtilisationCountStats().ToString(), f.QueueCountStats().ToString(),
                             f.WaitTime().ToString(), f.HoldingTime().ToString(), std::to_string(f.CaptureCount())};
            });
        });
        return out;
    };
    Outcome quiet = run(false), observed = run(true);
    EXPECT_EQ(quiet.stats, observed.stats);
    EXPECT_EQ(observed.seen, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}, {1, 0}, {0, 0}, {1, 0}}));
}
