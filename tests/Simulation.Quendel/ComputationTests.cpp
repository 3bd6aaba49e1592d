/*
 * Tests simulation runs and the computations evaluated in them: the time grid, lifting and
 * combining, memoization and the simulation builder. Computations are built first and do their
 * work when invoked with a run or a point, so counters and lists captured by reference show when
 * and how often a body executes. That separates plain computations, evaluated again on each use,
 * from memoized ones, which keep a value and tie it to a run or a run index.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/ParameterModule.h"
#include "TestRun.h"
#include "platform/InvalidOperationException.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Testing;
using Tarnwell::InvalidOperationException;

TEST(Run, GridPointsOfTheRun) {
    InRun(MakeSpecs(0, 10, 3), [](const SimRun& r) {
        std::vector<double> times;
        for (const Point& p : RunModule::integPoints(r)) times.push_back(p.Time);
        // A step of 3 does not divide the span of 10, so the grid takes 4 steps and ends at 12,
        // past the stop time.
        EXPECT_EQ(times, (std::vector<double>{0, 3, 6, 9, 12}));
        Point stop = RunModule::integStopPoint(r);
        // The stop point keeps the exact stop time of 10 but shares iteration 4 with the grid
        // point at 12.
        EXPECT_EQ(stop.Time, 10);
        EXPECT_EQ(stop.Iteration, 4);
        Point start = RunModule::integStartPoint(r);
        EXPECT_EQ(start.Time, 0);
        EXPECT_EQ(start.Iteration, 0);
        EXPECT_EQ(start.Phase, 0);
    });
}

TEST(Run, GridPointsFromAPoint) {
    InRun(MakeSpecs(0, 20, 1, Method::RungeKutta4), [](const SimRun& r) {
        // Gives the iteration where the remaining grid starts, or -1 for an empty range, which no
        // grid point has as its iteration.
        auto first = [&](Point p) {
            auto range = PointModule::integPointsFrom(p);
            return range.begin() == range.end() ? -1 : (*range.begin()).Iteration;
        };
        EXPECT_EQ(first(Point{&r, &r.Specs, 7.0, 0, 7, -1}), 8);  // event at the grid time of 7
        // Phase 0 marks the grid point itself, so it is included, while phase -1 at the same time
        // starts with the next one.
        EXPECT_EQ(first(Point{&r, &r.Specs, 7.0, 0, 7, 0}), 7);
        EXPECT_EQ(first(Point{&r, &r.Specs, 7.5, 0, 7, 2}), 8);
        EXPECT_EQ(first(Point{&r, &r.Specs, 20.0, 0, 20, -1}), -1);
    });
}

TEST(Run, IdsRiseAndRunsAreTornDownAfterwards) {
    auto specs = MakeSpecs(0, 1, 1);
    auto id = [&] { return InRun(specs, [](const SimRun& r) { return r.UniqueId; }); };
    std::int64_t a = id();
    std::int64_t b = id();
    EXPECT_GE(a, 1);
    EXPECT_GT(b, a);
    EXPECT_THROW(InRun(MakeSpecs(0, 1, 0), [](const SimRun&) {}), std::runtime_error);
}

TEST(Computation, LiftsEvaluateAgainAndCombinatorsGoLeftToRight) {
    InRun(MakeSpecs(0, 10, 1), [](const SimRun& r) {
        int calls = 0;
        Parameter<int> counted([&](const SimRun&) { return ++calls; });
        Dynamics<int> lifted = Dynamics<int>::From(counted);
        Point p = RunModule::integStartPoint(r);
        lifted.Invoke(p);
        lifted.Invoke(p);
        EXPECT_EQ(calls, 2);

        std::vector<int> order;
        Parameter<int> first([&](const SimRun&) { order.push_back(1); return 1; });
        Parameter<int> failing([&](const SimRun&) -> int { order.push_back(0); throw std::runtime_error("first"); });
        Parameter<int> second([&](const SimRun&) { order.push_back(2); return 2; });
        EXPECT_EQ(ParameterModule::Lift2([](int a, int b) { return a * 10 + b; }, first, second).Invoke(r), 12);
        EXPECT_THROW(ParameterModule::Lift2([](int a, int b) { return a + b; }, failing, second).Invoke(r), std::runtime_error);
        // The successful lift logs 1 and 2 and gives 1 * 10 + 2 = 12. The failing one logs 0 and
        // throws before second is evaluated, so no further 2 follows. OfArray below evaluates both
        // again and would extend the list, hence the check here.
        EXPECT_EQ(order, (std::vector<int>{1, 2, 0}));

        auto all = ParameterModule::OfArray(std::vector<Parameter<int>>{first, second});
        EXPECT_EQ(all.Invoke(r), (std::vector<int>{1, 2}));
        EXPECT_EQ(ParameterModule::RunIndex().Invoke(r), 0);
        EXPECT_EQ(ParameterModule::RunCount().Invoke(r), 1);
        EXPECT_EQ(ParameterModule::DT().Invoke(r), 1.0);
    });
}

TEST(Memo, ParameterMemoKeepsOneValuePerRunIndex) {
    auto memo = ParameterModule::Memo(ParameterModule::RandomUniform(0, 1));
    Specs specs{0, 1, 1, Method::Euler, SimpleGenerator{}};
    std::vector<double> values;
    for (int i = 0; i < 3; ++i)
        values.push_back(SimulationModule::RunBySeriesIndex(3, i, specs, Sim<double>([&](const SimRun& r) {
            double v = memo.Invoke(r);
            // The source is random, so an equal second reading shows that the stored value was
            // used.
            EXPECT_EQ(memo.Invoke(r), v);
            return v;
        })));
    EXPECT_NE(values[0], values[1]);
    EXPECT_NE(values[1], values[2]);
    try {
        // Index 0 already holds a value from an earlier run, and another run with that index is
        // refused instead of being given it.
        SimulationModule::RunBySeriesIndex(3, 0, specs, Sim<double>([&](const SimRun& r) { return memo.Invoke(r); }));
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), ParameterModule::MemoMisuseMessage);
    }
}

TEST(Memo, SimulationMemoBelongsToOneRun) {
    int calls = 0;
    auto memo = SimulationModule::Memo(Sim<int>([&](const SimRun&) { return ++calls; }));
    auto specs = MakeSpecs(0, 1, 1);
    InRun(specs, [&](const SimRun& r) {
        EXPECT_EQ(memo.Invoke(r), 1);
        EXPECT_EQ(memo.Invoke(r), 1);
    });
    try {
        InRun(specs, [&](const SimRun& r) { memo.Invoke(r); });
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Detected a logical error when the Simulation.memo computation was not created safely "
                               "within the Simulation computation.");
    }

    // A failed computation stores nothing; the next use tries again.
    int attempts = 0;
    auto flaky = SimulationModule::Memo(Sim<int>([&](const SimRun&) {
        if (++attempts == 1) throw std::runtime_error("not yet");
        return attempts;
    }));
    InRun(specs, [&](const SimRun& r) {
        EXPECT_THROW(flaky.Invoke(r), std::runtime_error);
        EXPECT_EQ(flaky.Invoke(r), 2);
    });
}

TEST(Memo, RunLevelMemoReenteredFromItsOwnComputationFailsInsteadOfDeadlocking) {
    // The body captures the pointer before the memo is assigned to it, so invoking the memo enters
    // it a second time while the first call is still computing. The function then owns the pointer
    // that holds it, a cycle that would leak if it were not reset after the run.
    auto self = std::make_shared<Sim<int>>();
    *self = SimulationModule::Memo(Sim<int>([self](const SimRun& r) { return self->Invoke(r) + 1; }));
    InRun(MakeSpecs(0, 1, 1), [&](const SimRun& r) { EXPECT_THROW(self->Invoke(r), InvalidOperationException); });
    *self = Sim<int>();  // break the test's own cycle

    auto param = std::make_shared<Parameter<int>>();
    *param = ParameterModule::Memo(Parameter<int>([param](const SimRun& r) { return param->Invoke(r); }));
    InRun(MakeSpecs(0, 1, 1), [&](const SimRun& r) { EXPECT_THROW(param->Invoke(r), InvalidOperationException); });
    *param = Parameter<int>();
}

TEST(Memo, ParameterMemoIsComputedOncePerIndexAcrossThreads) {
    std::atomic<int> calls{0};
    auto memo = ParameterModule::Memo(Parameter<int>([&](const SimRun& r) {
        ++calls;
        return r.Index * 2;
    }));
    // Many runs of one series share the memo from several threads; each index is computed once.
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Thread t takes the indices t, t + 4, t + 8 and so on, so each index from 0 to 399 is
            // run by exactly one thread.
            for (int i = t; i < 400; i += 4)
                SimulationModule::RunBySeriesIndex(400, i, MakeSpecs(0, 1, 1), Sim<Unit>([&](const SimRun& r) {
                    // Only the first of the three readings computes, which keeps calls at 400
                    // instead of 1200.
                    for (int k = 0; k < 3; ++k)
                        if (memo.Invoke(r) != r.Index * 2) ++mismatches;
                    return Unit{};
                }));
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(calls.load(), 400);
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(Builders, SimulationBindAndDelay) {
    InRun(MakeSpecs(0, 1, 1), [](const SimRun& r) {
        int made = 0;
        // The factory runs on each invocation, neither at creation nor once for all: made is 0
        // before the first invocation and 2 after two, each giving 5 * 2 = 10.
        auto delayed = SimulationBuilder::Delay([&] {
            ++made;
            return SimulationBuilder::Return(5);
        });
        EXPECT_EQ(made, 0);
        auto bound = SimulationBuilder::Bind(delayed, [](int x) { return SimulationBuilder::Return(x * 2); });
        EXPECT_EQ(bound.Invoke(r), 10);
        EXPECT_EQ(bound.Invoke(r), 10);
        EXPECT_EQ(made, 2);
    });
}
