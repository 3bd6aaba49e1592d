/*
 * Tests continuations under cancellation, preemption, freezing and changed priorities, first
 * through ContId and ContInvoke directly and then through whole processes. A typical test makes an
 * id, hands its recording continuation to ContInvoke and schedules events that cancel or preempt
 * the id at chosen times. The outcome goes to a log whose entries hold a label, a time and a
 * priority, with "done", "cancelled" and "error" standing for the three ways a continuation can
 * end. Logs are compared after the run, so they are declared outside the callback.
 */
#include <gtest/gtest.h>

#include "ProcTestSupport.h"
#include "Simulation.Quendel/ContInvoke.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Testing;

namespace {

const Specs specs = ProcSpecs();

// The handler stores into seen by reference, so the vector has to outlive the run.
void Announcements(const Ref<ContId>& id, const Point& p, std::vector<ContEvent>& seen) {
    id->SubscribeAt(p, [&seen](const ContEvent& ev, const Point&) { seen.push_back(ev); });
}

}  // namespace

TEST(ContId, CancellationIsAnnouncedOnceAndPreemptionOnlyAtItsEdges) {
    std::vector<ContEvent> cancelSeen, preemptSeen, afterCancelSeen;
    bool initiatedAfterConsumption = false;
    InRun(specs, [&](const SimRun& r) {
        Point p = RunModule::integStartPoint(r);
        auto a = ContId::New(&r);
        Announcements(a, p, cancelSeen);
        a->InitiateCancellationAt(p);
        a->InitiateCancellationAt(p);
        Log ignored;
        ContInvoke::cancelCont(p, Recording(ignored, a));  // consumes the activation
        // Consuming a cancellation clears its activation but not the record that it was initiated.
        initiatedAfterConsumption = a->CancellationInitiated().Invoke(p) && !a->CancellationActivated();

        auto b = ContId::New(&r);
        Announcements(b, p, preemptSeen);
        // Preemptions nest: after two begins and one end the id is still preempted, and the second
        // end releases it. The listener therefore hears one beginning and one ending.
        b->BeginPreemptionAt(p);
        b->BeginPreemptionAt(p);
        b->EndPreemptionAt(p);
        EXPECT_TRUE(b->PreemptionBegun().Invoke(p));
        b->EndPreemptionAt(p);
        EXPECT_FALSE(b->IsPreemptionBegun());

        auto c = ContId::New(&r);
        Announcements(c, p, afterCancelSeen);
        c->InitiateCancellationAt(p);
        // After an initiated cancellation a preemption neither takes effect nor is announced.
        c->BeginPreemptionAt(p);
        EXPECT_FALSE(c->IsPreemptionBegun());
    });
    EXPECT_EQ(cancelSeen, std::vector<ContEvent>{ContEvent::ContCancellationInitiating});
    EXPECT_TRUE(initiatedAfterConsumption);
    EXPECT_EQ(preemptSeen, (std::vector<ContEvent>{ContEvent::ContPreemptionBeginning, ContEvent::ContPreemptionEnding}));
    EXPECT_EQ(afterCancelSeen, std::vector<ContEvent>{ContEvent::ContCancellationInitiating});
}

TEST(ContInvoke, AnActiveCancellationIsConsumedByTheFirstResumption) {
    Log log;
    InRun(specs, [&](const SimRun& r) {
        Point p = RunModule::integStartPoint(r);
        auto id = ContId::New(&r);
        id->InitiateCancellationAt(p);
        // This resumption meets the pending cancellation, so it logs "cancelled" and uses the
        // cancellation up; the two after it reach the normal and the error continuation of the
        // same id.
        ContInvoke::resumeCont(Recording(log, id), unit, p);
        ContInvoke::resumeCont(Recording(log, id), unit, p);
        ContInvoke::resumeECont(Recording(log, id), std::make_exception_ptr(std::runtime_error("x")), p);
    });
    EXPECT_EQ(log, (Log{{"cancelled", 0, 0}, {"done", 0, 0}, {"error: x", 0, 0}}));
}

// A continuation handed over to resumeOwnedCont is gone from the caller's parameters when it
// returns, cancelled or not, and freed once nothing else holds it; a cancellation takes the
// parameters with it.
namespace {
template <bool EndInLine>
void ResumeOwned(bool cancelled, Log& log, bool& contLeft, bool& auxLeft, long& contHolders) {
    InRun(specs, [&](const SimRun& r) {
        Point p = RunModule::integStartPoint(r);
        auto id = ContId::New(&r);
        if (cancelled) id->InitiateCancellationAt(p);
        // The closure below copies held, so a use count of 1 afterwards means that the closure is
        // gone and this variable is the last holder.
        auto held = std::make_shared<int>(0);
        ContParams<Unit> c = Recording(log, id);
        // Replaces the normal path alone; a cancellation still goes through the parameters that
        // Recording set up.
        c.Cont = ContFn<Unit>([&log, held](const Unit&, const Point& q) { Note(log, "resumed", q); });
        ContInvoke::resumeOwnedCont<EndInLine>(std::move(c), unit, p);
        // Looking at c after the move is intended: what resumeOwnedCont leaves in the caller's
        // object is the thing measured.
        contLeft = static_cast<bool>(c.Cont);
        auxLeft = static_cast<bool>(c.Aux);
        contHolders = held.use_count();
    });
}
}  // namespace

TEST(ContInvoke, AnOwnedResumptionLeavesNothingOfTheContinuationWithTheCaller) {
    struct Case {
        bool endInLine;
        bool cancelled;
        Log log;
        bool auxLeft;
    };
    const Case cases[] = {
        {false, false, {{"resumed", 0, 0}}, true},
        {true, false, {{"resumed", 0, 0}}, true},
        {false, true, {{"cancelled", 0, 0}}, false},
        {true, true, {{"cancelled", 0, 0}}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "in line " << k.endInLine << ", cancelled " << k.cancelled);
        Log log;
        // The start values differ from the expected ones, so a callback that never wrote them
        // would fail the checks.
        bool contLeft = true, auxLeft = !k.auxLeft;
        long contHolders = 0;
        if (k.endInLine)
            ResumeOwned<true>(k.cancelled, log, contLeft, auxLeft, contHolders);
        else
            ResumeOwned<false>(k.cancelled, log, contLeft, auxLeft, contHolders);
        EXPECT_EQ(log, k.log);
        EXPECT_FALSE(contLeft);
        EXPECT_EQ(auxLeft, k.auxLeft);
        EXPECT_EQ(contHolders, 1);
    }
}

TEST(ContInvoke, ASubstitutedPriorityRunsAtOnceOrThroughAnEventAtTheSameTime) {
    Log log;
    InProcessRun([&](const SimRun& r) {
        auto id = ContId::New(&r);
        auto c = ContInvoke::substituteContPriority(Recording(log, id), 5);
        // This event already has priority 5, so the continuation runs within the call and is
        // logged before the caller.
        At(r, 1, 5, [&, c](const Point& p) {
            c.Cont(unit, p);
            Note(log, "caller", p);
        });
        // From priority 0 each continuation becomes an event at time 3 with priority 5, so the
        // caller's note comes first.
        At(r, 3, 0, [&, c](const Point& p) {
            c.Cont(unit, p);
            c.Aux->ECont(std::make_exception_ptr(std::runtime_error("e")), p);
            c.Aux->CCont(unit, p);
            Note(log, "caller", p);
        });
    });
    // Three events of one time and priority leave the queue's heap in the order first, third, second.
    EXPECT_EQ(log, (Log{{"done", 1, 5},
                        {"caller", 1, 5},
                        {"caller", 3, 0},
                        {"done", 3, 5},
                        {"cancelled", 3, 5},
                        {"error: e", 3, 5}}));
}

TEST(ContInvoke, ReenteringWaitsForTheEventToEndAndForThePreemptionToEnd) {
    Log log;
    std::string preemptedAgain;
    InProcessRun([&](const SimRun& r) {
        auto free = ContId::New(&r);
        auto busy = ContId::New(&r);
        At(r, 1, 0, [&, free, busy](const Point& p) {
            // Reentering goes through the event queue even without a preemption, so the caller is
            // logged before "done" at time 1.
            ContInvoke::reenterCont(Recording(log, free), unit, p);
            busy->BeginPreemptionAt(p);
            ContInvoke::reenterCont(Recording(log, busy), unit, p);
            Note(log, "caller", p);
        });
        At(r, 2, 0, [&, busy](const Point& p) {
            // A sleeping continuation may not hear a new preemption.
            auto other = ContId::New(p.Run);
            ContInvoke::sleepCont(Recording(log, other), unit, p);
            // Caught within the event so that the run goes on to time 4, where busy is released.
            try {
                other->BeginPreemptionAt(p);
            } catch (const std::runtime_error& e) {
                preemptedAgain = e.what();
            }
        });
        At(r, 4, 1, [busy](const Point& p) { busy->EndPreemptionAt(p); });
    });
    EXPECT_EQ(preemptedAgain, "The computation was already preempted.");
    // `busy` went on after its preemption ended at 4, through an event.
    EXPECT_EQ(log, (Log{{"caller", 1, 0}, {"done", 1, 0}, {"done", 4, 1}}));
}

TEST(ContInvoke, AFrozenContinuationIsTakenByCancellationOrGivenOnceByUnfreezing) {
    Log log;
    std::vector<bool> unfrozen;
    InProcessRun([&](const SimRun& r) {
        auto cancelled = ContId::New(&r);
        auto plain = ContId::New(&r);
        // Would be run if unfreezing met a preemption; none happens here, so "retry" must stay out
        // of the log.
        auto retry = Eventive<Unit>([&](const Point& p) {
            Note(log, "retry", p);
            return Unit{};
        });
        // Filled by the event at time 1 and read by the one at time 5, so the closures share
        // ownership of it.
        auto frozenA = std::make_shared<std::optional<FrozenCont<Unit>>>();
        auto frozenB = std::make_shared<std::optional<FrozenCont<Unit>>>();
        At(r, 1, 2, [&, cancelled, plain, frozenA, frozenB, retry](const Point& p) {
            // Frozen under priority 2, which is the priority both log entries carry, although the
            // events that cancel and unfreeze run with priority 0.
            frozenA->emplace(ContInvoke::freezeContReentering(Recording(log, cancelled), unit, p, retry));
            frozenB->emplace(ContInvoke::freezeContReentering(Recording(log, plain), unit, p, retry));
        });
        At(r, 3, 0, [cancelled](const Point& p) { cancelled->InitiateCancellationAt(p); });
        At(r, 5, 0, [&, frozenA, frozenB](const Point& p) {
            // The cancellation at time 3 has already taken this continuation. The plain one is
            // given to the first request and not to the second.
            unfrozen.push_back(ContInvoke::unfreezeCont(**frozenA, p).has_value());
            auto k = ContInvoke::unfreezeCont(**frozenB, p);
            unfrozen.push_back(k.has_value());
            unfrozen.push_back(ContInvoke::unfreezeCont(**frozenB, p).has_value());
            if (k) k->Cont(unit, p);  // resumes under the priority it was frozen with
        });
    });
    EXPECT_EQ(unfrozen, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(log, (Log{{"cancelled", 3, 2}, {"done", 5, 2}}));
}

// A wait that ended, by unfreezing or by its chain's cancellation, leaves nothing to the next wait,
// which may take over its frozen state.
TEST(ContInvoke, TheNextFrozenContinuationWaitsAfreshHoweverTheLastWaitEnded) {
    for (bool cancelled : {false, true}) {
        Log log;
        InProcessRun([&](const SimRun& r) {
            At(r, 1, 0, [&](const Point& p) {
                auto first = ContId::New(&r);
                {
                    // The inner block ends this object's life before the second wait is made. In
                    // the unfreezing variant the continuation is dropped unresumed, so the first
                    // chain logs nothing there.
                    auto frozen = ContInvoke::Detail::freezeUnder(Recording(log, first), unit, p);
                    if (cancelled)
                        first->InitiateCancellationAt(p);
                    else
                        ContInvoke::unfreezeContUnder(frozen, p);
                }
                auto second = ContId::New(&r);
                auto frozen = std::make_shared<FrozenCont<Unit>>(
                    ContInvoke::Detail::freezeUnder(Recording(log, second), unit, p));
                // The first chain no longer reaches the second wait.
                At(r, 2, 0, [first](const Point& q) { first->InitiateCancellationAt(q); });
                At(r, 3, 0, [&log, frozen](const Point& q) {
                    // Had the cancellation at time 2 reached this wait, there would be no
                    // continuation here and the log would show it.
                    auto k = ContInvoke::unfreezeContUnder(*frozen, q);
                    if (!k) {
                        Note(log, "nothing to unfreeze", q);
                        return;
                    }
                    ContInvoke::resumeContUnder(std::move(*k), unit, q);
                });
            });
        });
        Log expected = cancelled ? Log{{"cancelled", 1, 0}, {"done", 3, 0}} : Log{{"done", 3, 0}};
        EXPECT_EQ(log, expected) << (cancelled ? "cancelled" : "unfrozen");
    }
}

TEST(ContInvoke, AFrozenContinuationUnfrozenWhilePreemptedRetriesAfterThePreemption) {
    Log log;
    bool given = true;
    InProcessRun([&](const SimRun& r) {
        auto id = ContId::New(&r);
        auto frozen = std::make_shared<std::optional<FrozenCont<Unit>>>();
        At(r, 1, 0, [&, id, frozen](const Point& p) {
            // The given computation stands in for the continuation when unfreezing comes during a
            // preemption: the attempt at 3 yields nothing, "retry" is logged when the preemption
            // ends at 6, and "done" is not logged.
            frozen->emplace(ContInvoke::freezeContReentering(Recording(log, id), unit, p, Eventive<Unit>([&](const Point& q) {
                                                                 Note(log, "retry", q);
                                                                 return Unit{};
                                                             })));
        });
        At(r, 2, 0, [id](const Point& p) { id->BeginPreemptionAt(p); });
        At(r, 3, 0, [&, frozen](const Point& p) { given = ContInvoke::unfreezeCont(**frozen, p).has_value(); });
        At(r, 6, 0, [id](const Point& p) { id->EndPreemptionAt(p); });
    });
    EXPECT_FALSE(given);
    EXPECT_EQ(log, (Log{{"retry", 6, 0}}));
}

TEST(ContId, BoundChainsCancelEachOtherUntilTheBindingIsDisposed) {
    for (bool disposeFirst : {false, true}) {
        bool x = false, y = false, z = false;
        InRun(specs, [&](const SimRun& r) {
            Point p = RunModule::integStartPoint(r);
            auto ix = ContId::New(&r), iy = ContId::New(&r), iz = ContId::New(&r);
            Disposable binding = ix->Bind({iy, iz}).Invoke(p);
            // With the binding gone, the cancellation of iz stays with iz; otherwise it spreads to
            // ix and iy as well.
            if (disposeFirst) binding.Dispose();
            iz->InitiateCancellationAt(p);
            x = ix->IsCancellationInitiated();
            y = iy->IsCancellationInitiated();
            z = iz->IsCancellationInitiated();
        });
        EXPECT_TRUE(z);
        EXPECT_EQ(x, !disposeFirst);
        EXPECT_EQ(y, !disposeFirst);
    }
}

TEST(ProcPreemption, AHoldingProcessLosesNoHoldTimeAndTakesItsPriorityBack) {
    Log log;
    bool interrupted = false;
    InProcessRun([&](const SimRun& r) {
        auto pid = ProcId::New(&r);
        At(r, 0, 3, [&, pid](const Point& p) {
            // The hold would end at 10. Preempted at 4 it has 6 left, which start again at 6 and
            // end at 12, under the starting priority 3 and not the 0 of the event that ended the
            // preemption.
            ProcModule::RunUsingIdAt(*pid, Seq({ProcModule::Hold(10), Step(log, "goes on")}), p);
        });
        At(r, 4, 0, [&, pid](const Point& p) {
            pid->ContId->BeginPreemptionAt(p);
            interrupted = pid->Interrupted;
        });
        At(r, 6, 0, [pid](const Point& p) { pid->ContId->EndPreemptionAt(p); });
    });
    EXPECT_TRUE(interrupted);
    EXPECT_EQ(log, (Log{{"goes on", 12, 3}}));
}

TEST(ProcPreemption, AReactivationDuringThePreemptionWaitsForItsEnd) {
    Log log;
    InProcessRun([&](const SimRun& r) {
        auto pid = ProcId::New(&r);
        At(r, 0, 0, [&, pid](const Point& p) {
            ProcModule::RunUsingIdAt(*pid, Seq({ProcModule::Passivate(), Step(log, "goes on")}), p);
        });
        At(r, 4, 0, [pid](const Point& p) { pid->ContId->BeginPreemptionAt(p); });
        // Falls within the preemption from 4 to 8, so the passive process is not resumed until 8.
        At(r, 5, 0, [pid](const Point& p) { ProcModule::ReactivateAt(*pid, p); });
        At(r, 8, 0, [pid](const Point& p) { pid->ContId->EndPreemptionAt(p); });
    });
    EXPECT_EQ(log, (Log{{"goes on", 8, 0}}));
}

TEST(ProcPreemption, APreemptedProcessIsStillCancelled) {
    Log log;
    InProcessRun([&](const SimRun& r) {
        auto pid = ProcId::New(&r);
        At(r, 0, 1, [&, pid](const Point& p) { StartRecorded(log, *pid, Seq({ProcModule::Hold(10), Step(log, "never")}), p); });
        At(r, 4, 0, [pid](const Point& p) { pid->ContId->BeginPreemptionAt(p); });
        // The preemption is never ended here, so the cancellation has to get through to a sleeping
        // process. It is logged under the cancelling event's priority 0, not the starting priority
        // 1.
        At(r, 5, 0, [pid](const Point& p) { pid->ContId->InitiateCancellationAt(p); });
    });
    // The sleeping remainder hears the cancellation and runs the chain's cancellation continuation.
    EXPECT_EQ(log, (Log{{"cancelled", 5, 0}}));
}
