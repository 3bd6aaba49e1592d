/*
 * Runs composed process steps inside a simulation and compares what their continuations recorded,
 * and when, with an expected Log. StartAt schedules a process under an identity of its own, and
 * the recording continuation turns its ending into a mark such as "done", "cancelled" or "error:
 * ..." with the time it happened. CountedSequence feeds the For tests and reports enumerator use
 * through counters shared with the test body. The last tests raise passes, nesting and signal
 * counts to sizes where plain recursion would go very deep. Logs and counters are captured by
 * reference, so they are declared before the run and checked after it returns.
 */
#include <gtest/gtest.h>

#include "ProcTestSupport.h"
#include "Simulation.Quendel/Signal.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Testing;
using ::Simulation::Quendel::ProcBuilder;

namespace {

const Specs specs = ProcSpecs();

// Starts proc at (time, priority) with a recording continuation.
template <typename T>
void StartAt(const SimRun& r, Log& log, double time, std::int32_t priority, Proc<T> proc) {
    // The process is captured by value because this callback runs later, after StartAt has
    // returned, while the log is only referenced and must outlive the run. The identity is made
    // inside the callback, so starting the same step twice gives two separate processes.
    At(r, time, priority, [&log, proc](const Point& p) {
        auto pid = ProcId::New(p.Run);
        StartRecorded(log, *pid, proc, p);
    });
}

// A sequence whose enumerator counts its calls and may fail on request.
struct Counters {
    // Counted before a requested failure is thrown, so a failing call is included.
    int MoveNext = 0;
    int Disposed = 0;
    bool MoveNextThrows = false;
    bool CurrentThrows = false;
    bool DisposeThrows = false;
};

struct CountedSequence {
    std::vector<int> Items;
    // Shared so that copies of the sequence and its enumerators report to the same counters, which
    // the test still reads after the loop has let its enumerator go.
    std::shared_ptr<Counters> Count = std::make_shared<Counters>();

    struct Enumerator {
        std::vector<int> items;
        std::shared_ptr<Counters> count;
        // One past the current item, so Current is valid only after MoveNext has returned true.
        std::size_t next = 0;
        bool MoveNext() {
            ++count->MoveNext;
            if (count->MoveNextThrows) throw std::runtime_error("move next failed");
            // The index advances even on the call that finds the end: with two items the calls
            // return true, true, false and leave next at 3.
            return next++ < items.size();
        }
        int Current() const {
            if (count->CurrentThrows) throw std::runtime_error("current failed");
            return items[next - 1];
        }
        void Dispose() {
            ++count->Disposed;
            if (count->DisposeThrows) throw std::runtime_error("dispose failed");
        }
    };
    Enumerator GetEnumerator() const { return Enumerator{Items, Count}; }
};

}  // namespace

TEST(ProcBuilder, BindSendsAnExceptionOfItsFunctionToTheExceptionContinuation) {
    Log log;
    InProcessRun([&](const SimRun& r) {
        // The explicit return type is needed because a body that only throws would otherwise be
        // deduced to return void.
        auto failing = ProcBuilder::Bind(ProcModule::Hold(2), [](const Unit&) -> Proc<Unit> {
            throw std::runtime_error("no next step");
        });
        StartAt(r, log, 1, 0, Seq({failing, Step(log, "never")}));
    });
    // Started at 1 and held for 2, the function throws at 3, and the step after it in the sequence
    // leaves no mark.
    EXPECT_EQ(log, (Log{{"error: no next step", 3, 0}}));
}

TEST(ProcBuilder, DelayMakesItsStepAtEachInvocation) {
    Log log;
    int made = 0;
    InProcessRun([&](const SimRun& r) {
        // The counter is shared by both starts: the first makes 1 and returns, the second makes 2
        // and throws at its own start time, which shows the function runs again for the second
        // start.
        auto delayed = ProcBuilder::Delay([&] {
            if (++made == 2) throw std::runtime_error("second time");
            return ProcBuilder::Return(made);
        });
        StartAt(r, log, 1, 0, delayed);
        StartAt(r, log, 2, 0, delayed);
    });
    EXPECT_EQ(made, 2);
    EXPECT_EQ(log, (Log{{"done", 1, 0}, {"error: second time", 2, 0}}));
}

TEST(ProcBuilder, ComposedStepsCheckCancellationFirst) {
    Log log;
    int made = 0;
    InProcessRun([&](const SimRun& r) {
        At(r, 1, 0, [&](const Point& p) {
            std::vector<Proc<Unit>> steps{ProcBuilder::Return(unit), ProcBuilder::Zero(),
                                          ProcBuilder::Bind(Step(log, "m"), [](const Unit&) { return ProcBuilder::Zero(); }),
                                          ProcBuilder::Delay([&] {
                                              ++made;
                                              return ProcBuilder::Zero();
                                          }),
                                          ProcBuilder::Combine(Step(log, "m1"), ProcBuilder::Zero()),
                                          ProcBuilder::For(std::vector<int>{1}, [&](int) { return Step(log, "body"); })};
            for (const auto& step : steps) {
                auto pid = ProcId::New(p.Run);
                pid->Prepare(p);
                // Cancellation is initiated between preparing the identity and invoking the step,
                // so the step finds it pending at entry.
                pid->ContId->InitiateCancellationAt(p);
                step.Invoke(*pid, Recording(log, pid->ContId), p);
                EXPECT_FALSE(pid->ContId->CancellationActivated());
            }
        });
    });
    EXPECT_EQ(made, 0);
    // One mark for each of the six steps and nothing else: no "m", "m1" or "body" appears, so no
    // inner step ran before the check.
    EXPECT_EQ(log, Log(6, Mark{"cancelled", 1, 0}));
}

TEST(ProcBuilder, WhileEvaluatesItsConditionWhenBuiltAndAfterEachPass) {
    Log log;
    std::vector<double> conditionTimes;
    int passes = 0;
    // Empty until the event at 1 fills it; the event at 3 dereferences it and relies on that
    // order.
    auto built = std::make_shared<std::optional<Proc<Unit>>>();
    InProcessRun([&](const SimRun& r) {
        // The condition is already false at the first evaluation, so the loop ends at its start
        // time without running the body.
        auto never = ProcBuilderImpl::whileP([&] { return false; }, Step(log, "never"));
        StartAt(r, log, 0, 0, never);
        // Built at 1, started at 3.
        At(r, 1, 0, [&, built](const Point&) {
            built->emplace(ProcBuilderImpl::whileP(
                [&] {
                    conditionTimes.push_back(r.EventQueue->Time());
                    return passes < 3;
                },
                Seq({ProcModule::Hold(2), Proc<Unit>::From(Eventive<Unit>([&](const Point&) {
                         ++passes;
                         return Unit{};
                     }))})));
        });
        At(r, 3, 0, [&, built](const Point& p) {
            auto pid = ProcId::New(p.Run);
            StartRecorded(log, *pid, **built, p);
        });
    });
    // Building evaluates the condition at 1, and the start at 3 does not evaluate it again. The
    // three passes of 2 end at 5, 7 and 9, and the evaluation at 9 sees passes at 3 and stops the
    // loop.
    EXPECT_EQ(conditionTimes, (std::vector<double>{1, 5, 7, 9}));
    EXPECT_EQ(log, (Log{{"done", 0, 0}, {"done", 9, 0}}));
}

TEST(ProcBuilder, WhileSendsALaterConditionFailureToTheExceptionContinuation) {
    Log log;
    InProcessRun([&](const SimRun& r) {
        At(r, 1, 0, [&](const Point& p) {
            int evaluations = 0;
            auto loop = ProcBuilderImpl::whileP(
                [evaluations]() mutable {
                    if (++evaluations > 2) throw std::runtime_error("condition failed");
                    return true;
                },
                ProcModule::Hold(1));
            auto pid = ProcId::New(p.Run);
            StartRecorded(log, *pid, loop, p);
        });
    });
    EXPECT_EQ(log, (Log{{"error: condition failed", 3, 0}}));
}

// Each case gives the expected log and the number of MoveNext calls, which includes the final one
// that returns false: three holds from 1 end at 4 after 4 calls. When body and disposal both fail,
// the disposal error is the one reported; when the process is cancelled at 2.5, during the second
// hold, a failing disposal does not displace the "cancelled" mark.
TEST(ProcFor, ReleasesTheEnumeratorOnceHoweverTheLoopEnds) {
    struct Case {
        const char* name;
        std::vector<int> items;
        bool bodyThrows, moveNextThrows, currentThrows, disposeThrows, cancel;
        Log expected;
        int moveNext;
    };
    const std::vector<Case> cases{
        {"empty", {}, false, false, false, false, false, {{"done", 1, 0}}, 1},
        {"three holds", {1, 2, 3}, false, false, false, false, false, {{"done", 4, 0}}, 4},
        {"body fails", {1, 2}, true, false, false, false, false, {{"error: body failed", 2, 0}}, 2},
        {"move next fails", {1}, false, true, false, false, false, {{"error: move next failed", 1, 0}}, 1},
        {"current fails", {1}, false, false, true, false, false, {{"error: current failed", 1, 0}}, 1},
        {"disposal fails", {1}, false, false, false, true, false, {{"error: dispose failed", 2, 0}}, 2},
        {"disposal replaces", {1, 2}, true, false, false, true, false, {{"error: dispose failed", 2, 0}}, 2},
        {"cancelled", {1, 2, 3}, false, false, false, true, true, {{"cancelled", 2.5, 0}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        CountedSequence seq{c.items};
        seq.Count->MoveNextThrows = c.moveNextThrows;
        seq.Count->CurrentThrows = c.currentThrows;
        seq.Count->DisposeThrows = c.disposeThrows;
        InProcessRun([&](const SimRun& r) {
            // Made before either event because the cancelling event at 2.5 needs the same identity
            // as the loop started at 1.
            auto pid = ProcId::New(&r);
            At(r, 1, 0, [&, pid](const Point& p) {
                auto loop = ProcBuilder::For(seq, [&](int x) -> Proc<Unit> {
                    if (c.bodyThrows && x == 2) throw std::runtime_error("body failed");
                    return ProcModule::Hold(1);
                });
                StartRecorded(log, *pid, loop, p);
            });
            if (c.cancel) At(r, 2.5, 0, [pid](const Point& p) { pid->ContId->InitiateCancellationAt(p); });
        });
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(seq.Count->MoveNext, c.moveNext);
        // Disposal counts itself before throwing, so this also shows that a failed disposal is not
        // tried again.
        EXPECT_EQ(seq.Count->Disposed, 1);
    }
}

// The enumerator belongs to the loop step, not to an invocation of it: the first start takes both
// items, and the second ends at once with no pass and no second disposal.
TEST(ProcFor, ALoopStepRunTwiceFindsItsEnumeratorConsumed) {
    Log log;
    CountedSequence seq{{1, 2}};
    int passes = 0;
    InProcessRun([&](const SimRun& r) {
        auto loop = ProcBuilder::For(seq, [&](int) {
            ++passes;
            return ProcBuilder::Zero();
        });
        StartAt(r, log, 1, 0, loop);
        StartAt(r, log, 2, 0, loop);
    });
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(log, (Log{{"done", 1, 0}, {"done", 2, 0}}));
    EXPECT_EQ(seq.Count->Disposed, 1);
}

TEST(ProcRobustness, AMillionPassesThatNeverSuspendDoNotExhaustTheStack) {
    std::int64_t counter = 0;
    Log log;
    std::vector<int> passes(1000000);
    InProcessRun([&](const SimRun& r) {
        auto loop = ProcBuilder::For(passes, [&](int) {
            // The body finishes without holding, so the whole loop runs at time 1 with no
            // suspension that would unwind the stack between passes.
            return Proc<Unit>::From(Eventive<Unit>([&](const Point&) {
                ++counter;
                return Unit{};
            }));
        });
        StartAt(r, log, 1, 0, loop);
    });
    EXPECT_EQ(counter, 1000000);
    EXPECT_EQ(log, (Log{{"done", 1, 0}}));
}

// Calls nested past the depth budget bounce to the driver, which runs them in order once its
// stretch has unwound; a driver left by an exception leaves none behind, so calls outside any
// driver run directly again however deep they nest.
TEST(ProcRobustness, DeepCallsBounceOnlyUnderADriverAlsoAfterOneFailed) {
    constexpr int depth = 1000;
    std::vector<int> reached;
    std::function<void(int)> nest = [&](int n) {
        if (n == depth) {
            reached.push_back(n);
            return;
        }
        // The level is captured by value because a bounced call runs after this frame has
        // returned; nest itself lives until the test ends.
        Trampoline::Call_([&nest, n] { nest(n + 1); });
    };
    Trampoline::Drive([&] {
        nest(0);
        // The innermost call waits for the driver: it was bounced past the budget.
        EXPECT_TRUE(reached.empty());
    });
    EXPECT_EQ(reached, std::vector<int>{depth});
    EXPECT_FALSE(Trampoline::Active());

    EXPECT_THROW(Trampoline::Drive([&] {
                     nest(0);
                     throw std::runtime_error("failed");
                 }),
                 std::runtime_error);
    EXPECT_FALSE(Trampoline::Active());
    // Cleared so that the result below can only come from the direct call, which must reach the
    // full depth before nest(0) returns.
    reached.clear();
    nest(0);
    EXPECT_EQ(reached, std::vector<int>{depth});
}

TEST(ProcRobustness, HundredThousandNestedBindsComplete) {
    constexpr int depth = 100000;
    Log log;
    std::vector<int> results;
    // Nested to the right: each step makes the next when its value arrives.
    std::function<Proc<int>(int)> countFrom = [&](int x) -> Proc<int> {
        if (x == depth) return ProcBuilder::Return(x);
        // The next Bind is made only when the value arrives, so the chain unfolds while running: 0
        // leads to 1, then 2, until x equals depth and is returned.
        return ProcBuilder::Bind(ProcBuilder::Return(x + 1), countFrom);
    };
    InProcessRun([&](const SimRun& r) {
        // Nested to the left: invoking the outermost step descends through every inner one.
        Proc<int> left = ProcBuilder::Return(0);
        // The whole chain exists before the run: it starts from 0 and adds 1 per layer, so it also
        // yields depth.
        for (int i = 0; i < depth; ++i) left = ProcBuilder::Bind(left, [](const int& x) { return ProcBuilder::Return(x + 1); });
        for (const Proc<int>& m : {left, countFrom(0)}) {
            // The step is copied into the event, which runs after this loop and its temporary list
            // are gone.
            At(r, 1, 0, [&, m](const Point& p) {
                ProcModule::RunAt(ProcBuilder::Bind(m, [&](const int& x) {
                                      results.push_back(x);
                                      return ProcBuilder::Zero();
                                  }),
                                  p);
            });
        }
    });
    EXPECT_EQ(results, (std::vector<int>{depth, depth}));
}

TEST(ProcRobustness, AConcatOfTenThousandSignalsDeliversAndUnsubscribes) {
    int received = 0;
    InRun(specs, [&](const SimRun& r) {
        Point p = RunModule::integStartPoint(r);
        std::vector<std::shared_ptr<SignalSource<int>>> sources;
        std::vector<Signal<int>> signals;
        for (int i = 0; i < 10000; ++i) {
            sources.push_back(SignalSource<int>::New(&r));
            signals.push_back(sources.back()->Publish());
        }
        Disposable d = SignalModule::Concat(signals).SubscribeAt(p, [&](const int& x, const Point&) { received += x; });
        sources.front()->TriggerAt(1, p);
        sources.back()->TriggerAt(2, p);
        d.Dispose();
        sources[5000]->TriggerAt(100, p);
    });
    // 1 from the first source plus 2 from the last; the 100 is triggered after disposal and would
    // show here if the subscription to source 5000 had stayed.
    EXPECT_EQ(received, 3);
}
