/*
 * Checks how simulated processes hold, passivate, change priority, cancel, transfer and lift, by
 * looking at when and under which priority their steps run. A test's setup only enqueues events.
 * The run to the stop time then fires them, and steps, callers and recording continuations append
 * marks to a shared log. Because a mark carries time and priority, and the log keeps the order of
 * calls, comparing the whole log tells a resumption inside the caller's event from one that went
 * through the queue. Exceptions and process state are checked beside it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ProcTestSupport.h"
#include "Simulation.Quendel/ParameterModule.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Testing;
using ::Simulation::Quendel::ProcBuilder;

namespace {

// For the test that calls InRun directly and must not go on to the stop time, as InProcessRun
// would.
const Specs specs = ProcSpecs();

}  // namespace

// The process starts at 0 under priority 3 and would hold until 5. The interrupter runs at 2 under
// priority 0, so the expected mark of 2 and 3 takes its time from the interrupter and its priority
// from the hold.
TEST(ProcHold, InterruptResumesAtOnceWithTheHoldPriority) {
    Log log;
    std::optional<double> holdingUntil, afterwards;
    bool interrupted = false;
    InProcessRun([&](const SimRun& r) {
        auto pid = ProcId::New(&r);
        // pid is copied because this event fires after the setup lambda has returned and its
        // locals are gone. What the test body declares outlives the run and can be captured by
        // reference. The other tests capture by the same rule.
        At(r, 0, 3, [&, pid](const Point& p) {
            ProcModule::RunUsingIdAt(*pid, Seq({ProcModule::Hold(5), Step(log, "resumed")}), p);
        });
        At(r, 2, 0, [&, pid](const Point& p) {
            // Read before the interruption, this gives the planned end, 0 + 5 = 5. The second
            // read, in the same event, must find no hold left, so the two reads have to stay on
            // either side of InterruptAt.
            holdingUntil = ProcModule::InterruptionTime(pid).Invoke(p);
            ProcModule::InterruptAt(*pid, p);
            afterwards = ProcModule::InterruptionTime(pid).Invoke(p);
            interrupted = pid->Interrupted;
        });
    });
    EXPECT_EQ(log, (Log{{"resumed", 2, 3}}));  // the stale hold-end event at 5 did nothing
    EXPECT_EQ(holdingUntil, 5.0);
    EXPECT_FALSE(afterwards.has_value());
    EXPECT_TRUE(interrupted);
}

// The second event is already queued when the process reaches its hold. Were Hold(0) to go on in
// place, "after" would be logged ahead of "other event".
TEST(ProcHold, ZeroGoesThroughTheQueueAndBadPeriodsFailAtOnce) {
    Log log;
    InProcessRun([&](const SimRun& r) {
        At(r, 1, 0, [&](const Point& p) {
            ProcModule::RunAt(Seq({Step(log, "before"), ProcModule::Hold(0), Step(log, "after")}), p);
        });
        // Must be enqueued after the process's event and at the same time and priority: it is the
        // witness that stands between the start of the hold and its end.
        At(r, 1, 0, [&](const Point& p) { Note(log, "other event", p); });
    });
    EXPECT_EQ(log, (Log{{"before", 1, 0}, {"other event", 1, 0}, {"after", 1, 0}}));

    // A NaN period used to plant an event that froze the run; it now fails as a negative one does.
    for (auto [dt, message] : {std::pair{-1.0, ProcModule::HoldNegativeMessage},
                               std::pair{std::numeric_limits<double>::quiet_NaN(), ProcModule::HoldNaNMessage}}) {
        // InRun leaves the queue unprocessed, so the count of 0 below means that nothing was
        // enqueued, not that an event was enqueued and has since run.
        InRun(specs, [&, dt = dt, message = message](const SimRun& r) {
            auto pid = ProcId::New(&r);
            // The process is started at a point made by hand rather than in an event, so its
            // exception comes straight out of RunUsingIdAt to the catch below.
            Point p = RunModule::integStartPoint(r);
            try {
                ProcModule::RunUsingIdAt(*pid, ProcModule::Hold(dt), p);
                ADD_FAILURE() << "no failure";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), message);
            }
            // A refused period must leave no trace: neither a continuation waiting in the identity
            // for an interruption nor an event in the queue.
            EXPECT_FALSE(pid->InterruptCont.has_value());
            EXPECT_EQ(r.EventQueue->Count(), 0);
        });
    }
}

TEST(ProcPassivate, ReactivationGoesThroughTheQueueUnlessThePrioritiesAgree) {
    // Passivated at priority 3: Reactivate from priority 0 at 7 resumes in an event of priority 3;
    // ReactivateImmediately from priority 3 resumes inside the caller's event.
    for (bool immediately : {false, true}) {
        Log log;
        InProcessRun([&](const SimRun& r) {
            auto pid = ProcId::New(&r);
            At(r, 0, 3, [&, pid](const Point& p) {
                ProcModule::RunUsingIdAt(*pid, Seq({ProcModule::Passivate(), Step(log, "resumed")}), p);
            });
            // Priority 3 matches the one the process was passivated under, and priority 0 differs
            // from it.
            At(r, 7, immediately ? 3 : 0, [&, pid](const Point& p) {
                if (immediately)
                    ProcModule::ReactivateImmediatelyAt(*pid, p);
                else
                    ProcModule::ReactivateAt(*pid, p);
                // Logged after the reactivating call has returned, so its place relative to
                // "resumed" shows whether the process ran inside that call.
                Note(log, "caller goes on", p);
            });
        });
        if (immediately)
            EXPECT_EQ(log, (Log{{"resumed", 7, 3}, {"caller goes on", 7, 3}}));
        else
            EXPECT_EQ(log, (Log{{"caller goes on", 7, 0}, {"resumed", 7, 3}}));
    }
}

// The process logs "running" at 0 and passivates. Everything tried on it at 1 must add up to a
// single "resumed", with no mark from the refused passivation.
TEST(ProcPassivate, WrongStatesAreIgnoredOrRefused) {
    Log log;
    std::string twice;
    InProcessRun([&](const SimRun& r) {
        auto pid = ProcId::New(&r);
        At(r, 0, 0, [&, pid](const Point& p) {
            ProcModule::RunUsingIdAt(*pid, Seq({Step(log, "running"), ProcModule::Passivate(), Step(log, "resumed")}), p);
        });
        At(r, 1, 0, [&, pid](const Point& p) {
            // Interrupting a passive process and reactivating a running one do nothing.
            ProcModule::InterruptAt(*pid, p);
            // A second passivation under the same identity is refused.
            try {
                // Invoked directly, since starting a second process under the same pid would
                // already be refused for that reason. The refusal is thrown to the caller and not
                // passed to the error part of the recording continuation, which would have logged
                // an "error: " mark.
                ProcModule::Passivate().Invoke(*pid, Recording(log, pid->ContId), p);
            } catch (const std::runtime_error& e) {
                twice = e.what();
            }
            // The first call wakes the process. The second must not wake it again, or "resumed"
            // would appear twice or a later step would be disturbed.
            ProcModule::ReactivateAt(*pid, p);
            ProcModule::ReactivateAt(*pid, p);
        });
    });
    EXPECT_EQ(twice, "Cannot passive the process twice.");
    EXPECT_EQ(log, (Log{{"running", 0, 0}, {"resumed", 1, 0}}));
}

// The action itself reactivates the process, which works only if the process is already passive
// when the action runs. In the other order the wake-up would find nothing to resume, and "resumed"
// would be missing from the log.
TEST(ProcPassivate, PassivateBeforeRunsItsActionWithTheProcessPassive) {
    Log log;
    InProcessRun([&](const SimRun& r) {
        auto pid = ProcId::New(&r);
        At(r, 2, 1, [&, pid](const Point& p) {
            auto reactivate = Eventive<Unit>([&, pid](const Point& q) {
                // ReactCont is set while the process waits for reactivation, so it is read before
                // the next line uses it up.
                Note(log, pid->ReactCont ? "passive" : "running", q);
                ProcModule::ReactivateImmediatelyAt(*pid, q);
                return Unit{};
            });
            ProcModule::RunUsingIdAt(*pid, Seq({ProcModule::PassivateBefore(reactivate), Step(log, "resumed")}), p);
        });
    });
    EXPECT_EQ(log, (Log{{"passive", 2, 1}, {"resumed", 2, 1}}));
}

// From priority 2 the process already has what it asks for and goes on before RunAt returns. From
// 0 it needs a new event at the same time 4 under priority 2, so the starter finishes first.
TEST(ProcPriority, WithPriorityGoesOnAtOnceOrInANewEvent) {
    for (std::int32_t from : {2, 0}) {
        Log log;
        InProcessRun([&](const SimRun& r) {
            At(r, 4, from, [&](const Point& p) {
                ProcModule::RunAt(Seq({ProcModule::WithPriority(2), Step(log, "goes on")}), p);
                Note(log, "starter returns", p);
            });
        });
        if (from == 2)
            EXPECT_EQ(log, (Log{{"goes on", 4, 2}, {"starter returns", 4, 2}}));
        else
            EXPECT_EQ(log, (Log{{"starter returns", 4, 0}, {"goes on", 4, 2}}));
    }
}

// The first process asks for its own identity and stores it in seen. The second start under the
// same pid must throw to its caller, even though that process has nothing to do.
TEST(ProcStart, AnIdentityServesOneProcessAndIdGivesIt) {
    Ref<ProcId> seen;
    std::string message;
    InProcessRun([&](const SimRun& r) {
        auto pid = ProcId::New(&r);
        At(r, 0, 0, [&, pid](const Point& p) {
            ProcModule::RunUsingIdAt(
                *pid, ProcBuilder::Bind(ProcModule::Id(), [&](const Ref<ProcId>& id) {
                    seen = id;
                    return ProcBuilder::Zero();
                }),
                p);
            try {
                ProcModule::RunUsingIdAt(*pid, ProcBuilder::Zero(), p);
            } catch (const std::runtime_error& e) {
                message = e.what();
            }
        });
    });
    EXPECT_EQ(message, "Another process with the specified identifier has been started already.");
    EXPECT_NE(seen, nullptr);
}

// The hold moves the throw to an event at 3 + 1 = 4, when the RunAt call that started the process
// has long returned. The exception therefore has to travel out of the run itself, through
// InProcessRun, to reach the catch.
TEST(ProcStart, AnExceptionReachingTheTopIsRaisedFromItsEvent) {
    try {
        InProcessRun([&](const SimRun& r) {
            At(r, 3, 0, [&](const Point& p) {
                ProcModule::RunAt(Seq({ProcModule::Hold(1), Proc<Unit>::From(Eventive<Unit>([](const Point&) -> Unit {
                                                                 throw std::runtime_error("model failure");
                                                             }))}),
                                  p);
            });
        });
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "model failure");
    }
}

// Cancelled at 3 from an event of priority 0, the process ends under priority 4, the one its hold
// began with, just as an interrupted hold resumes.
TEST(ProcCancel, CancellingAHoldingProcessResumesItAtOnceIntoItsCancellation) {
    Log log;
    InProcessRun([&](const SimRun& r) {
        auto pid = ProcId::New(&r);
        At(r, 0, 4, [&, pid](const Point& p) {
            StartRecorded(log, *pid, Seq({ProcModule::Hold(10), Step(log, "after hold")}), p);
        });
        At(r, 3, 0, [pid](const Point& p) { pid->ContId->InitiateCancellationAt(p); });
    });
    EXPECT_EQ(log, (Log{{"cancelled", 3, 4}}));  // and the hold-end event at 10 did nothing
}

// The inner process cancels itself and the cancellation travels outwards: the steps after it in
// both chains are skipped, and the outer chain's continuation logs "cancelled" at the same time
// and priority.
TEST(ProcCancel, CancelRunsTheCancellationContinuationInTheSameEventAndReachesLinkedProcesses) {
    Log log;
    // Declared outside the setup so that the cancellation flags can be read once the run is over.
    Ref<ProcId> outer, inner;
    InProcessRun([&](const SimRun& r) {
        outer = ProcId::New(&r);
        inner = ProcId::New(&r);
        At(r, 2, 1, [&](const Point& p) {
            auto body = Seq({Step(log, "inner"), ProcModule::Cancel<Unit>(), Step(log, "never")});
            StartRecorded(log, *outer, Seq({ProcModule::UsingId(inner, body), Step(log, "never either")}), p);
        });
    });
    EXPECT_EQ(log, (Log{{"inner", 2, 1}, {"cancelled", 2, 1}}));
    EXPECT_TRUE(inner->ContId->IsCancellationInitiated());
    EXPECT_TRUE(outer->ContId->IsCancellationInitiated());
    // The initiated flag outlasts the cancellation, while the activated one is down by the end of
    // the run.
    EXPECT_FALSE(outer->ContId->CancellationActivated());
}

// The opposite direction to the test above: here the outer identity is cancelled while the inner
// process is the one holding.
TEST(ProcCancel, CancellingTheOuterChainReachesTheProcessRunWithUsingId) {
    Log log;
    InProcessRun([&](const SimRun& r) {
        auto outer = ProcId::New(&r);
        At(r, 0, 2, [&, outer](const Point& p) {
            auto inner = ProcId::New(p.Run);
            StartRecorded(log, *outer, Seq({ProcModule::UsingId(inner, ProcModule::Hold(10)), Step(log, "never")}), p);
        });
        At(r, 4, 0, [outer](const Point& p) { outer->ContId->InitiateCancellationAt(p); });
    });
    // The inner hold is interrupted at 4 under its priority 2, and its cancellation comes back as
    // the outer chain's.
    EXPECT_EQ(log, (Log{{"cancelled", 4, 2}}));
}

// Without a cancellation the run reaches its stop time with an empty log: not even the "done" of
// the recording continuation appears.
TEST(ProcNever, NeverGoesOnAndEndsOnlyThroughCancellation) {
    for (bool cancel : {false, true}) {
        Log log;
        InProcessRun([&](const SimRun& r) {
            auto pid = ProcId::New(&r);
            At(r, 1, 0, [&, pid](const Point& p) {
                StartRecorded(log, *pid, Seq({ProcModule::Never<Unit>(), Step(log, "never")}), p);
            });
            if (cancel) At(r, 6, 0, [pid](const Point& p) { pid->ContId->InitiateCancellationAt(p); });
        });
        if (cancel)
            EXPECT_EQ(log, (Log{{"cancelled", 6, 0}}));
        else
            EXPECT_TRUE(log.empty());
    }
}

// Had the former continuation survived, the log would end with "never" and "done". Its absence
// after the last step at 1 is what shows the transfer.
TEST(ProcTransfer, TheFormerContinuationIsGoneAndTheNewStepEndsSilently) {
    Log log;
    InProcessRun([&](const SimRun& r) {
        auto pid = ProcId::New(&r);
        At(r, 0, 0, [&, pid](const Point& p) {
            auto other = Seq({ProcModule::Hold(1), Step(log, "transferred"), Proc<Unit>::From(Eventive<Unit>([&, pid](const Point& q) {
                                  // The "?" would appear if the transfer had cancelled the
                                  // identity instead of carrying it over to the new steps.
                                  Note(log, pid->ContId->IsCancellationInitiated() ? "?" : "same identity", q);
                                  return Unit{};
                              }))});
            StartRecorded(log, *pid, Seq({Step(log, "first"), ProcModule::Transfer<Unit>(other), Step(log, "never")}), p);
        });
    });
    EXPECT_EQ(log, (Log{{"first", 0, 0}, {"transferred", 1, 0}, {"same identity", 1, 0}}));
}

// The holds of 2 and 1 add up: "2" is logged at 2 and "1" at 2 + 1 = 3. Run side by side, "1"
// would have come first, at 1. The results 20 and 10 keep the order of the array.
TEST(ProcOfArray, RunsTheStepsInOrderAndGivesTheirResults) {
    std::vector<std::vector<int>> results;
    Log log;
    InProcessRun([&](const SimRun& r) {
        // Called during setup only. The processes it returns keep their own copy of i, because
        // both numbered and its argument are gone when the events fire.
        auto numbered = [&](int i) {
            return ProcBuilder::Bind(Seq({ProcModule::Hold(i), Step(log, Tarnwell::NumberText::ToString(i))}),
                                     [i](const Unit&) { return ProcBuilder::Return(i * 10); });
        };
        // The empty array must still give a result, an empty one. It has nothing to wait for, so
        // its result is stored at 0, ahead of the one that takes until 3.
        for (auto procs : {std::vector<Proc<int>>{}, std::vector<Proc<int>>{numbered(2), numbered(1)}}) {
            At(r, 0, 0, [&, procs](const Point& p) {
                ProcModule::RunAt(ProcBuilder::Bind(ProcModule::OfArray(procs), [&](const std::vector<int>& xs) {
                                      results.push_back(xs);
                                      return ProcBuilder::Zero();
                                  }),
                                  p);
            });
        }
    });
    EXPECT_EQ(results, (std::vector<std::vector<int>>{{}, {20, 10}}));
    EXPECT_EQ(log, (Log{{"2", 2, 0}, {"1", 3, 0}}));
}

// Lifts a Dynamics, a parameter and a Sim into processes, and invokes them within one event at 1.
TEST(ProcLift, LiftsCheckCancellationAndRouteExceptions) {
    Log log;
    InProcessRun([&](const SimRun& r) {
        // The exception must arrive in the error part of the continuation as "error: bad value"
        // and not escape from StartRecorded, or the rest of the event would not run.
        auto failing = Proc<int>::From(Dynamics<int>([](const Point&) -> int { throw std::runtime_error("bad value"); }));
        auto fromParameter = Proc<double>::From(ParameterModule::StartTime());
        auto fromSimulation = Proc<std::int32_t>::From(Sim<std::int32_t>([](const SimRun& run) { return run.Index + 5; }));
        At(r, 1, 0, [&log, failing, fromParameter, fromSimulation](const Point& p) {
            auto pid = ProcId::New(p.Run);
            StartRecorded(log, *pid, failing, p);
            auto pid2 = ProcId::New(p.Run);
            // Invoke is called directly below, so the identity has to be prepared by hand first,
            // as StartRecorded does for the others.
            pid2->Prepare(p);
            // Recording logs a bare "done", so the success part is replaced by one that logs the
            // value, while the error and cancellation parts are still taken from it.
            fromParameter.Invoke(*pid2, ContParams<double>{[&](const double& x, const Point& q) {
                                                               Note(log, "start time " + Tarnwell::NumberText::ToShortest(x), q);
                                                           },
                                                           Recording(log, pid2->ContId).Aux},
                                 p);
            fromSimulation.Invoke(*pid2, ContParams<std::int32_t>{[&](const std::int32_t& x, const Point& q) {
                                                                      Note(log, "index plus five " + Tarnwell::NumberText::ToString(x), q);
                                                                  },
                                                                  Recording(log, pid2->ContId).Aux},
                                  p);
            // With the chain's cancellation active, the lift runs the cancellation continuation.
            pid2->ContId->InitiateCancellationAt(p);
            // The same lift gave its value a moment ago. Now it must log "cancelled"; a "done"
            // would mean that it went on without looking at the cancellation.
            fromParameter.Invoke(*pid2, Recording<double>(log, pid2->ContId), p);
        });
    });
    EXPECT_EQ(log, (Log{{"error: bad value", 1, 0}, {"start time 0", 1, 0}, {"index plus five 5", 1, 0}, {"cancelled", 1, 0}}));
}
