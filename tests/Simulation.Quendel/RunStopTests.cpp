// A stop requested through a run's token ends the run between two events or two grid points,
// within a bounded number of them, and the run gives back everything it made.
#include <gtest/gtest.h>

#include <stop_token>

#include "HeapCounter.h"
#include "ProcTestSupport.h"
#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/SD.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Testing;

namespace {

// A run that never ends: each event enqueues the next at the same time, so the queue never
// reaches the stop time. It counts its events.
Sim<Unit> Endless(std::shared_ptr<std::int64_t> events, std::stop_source* stopAt = nullptr, std::int64_t after = 0) {
    return Sim<Unit>([events, stopAt, after](const SimRun& r) {
        auto self = std::make_shared<std::function<void(const Point&)>>();
        std::weak_ptr<std::function<void(const Point&)>> weak = self;
        *self = [events, stopAt, after, weak](const Point& p) {
            if (++*events == after && stopAt) stopAt->request_stop();
            p.Run->EventQueue->Enqueue(p.Time, 0, [weak](const Point& q) {
                if (auto next = weak.lock()) (*next)(q);
            });
        };
        (*self)(RunModule::integStartPoint(r));
        EventiveModule::RunInStopTime(EventiveBuilder::Zero()).Invoke(r);
        return Unit{};
    });
}

}  // namespace

TEST(RunStop, AStopEndsARunThatNeverEndsWithinOneInterval) {
    auto pass = [](std::int64_t after) {
        std::stop_source stop;
        auto events = std::make_shared<std::int64_t>(0);
        EXPECT_THROW(SimulationModule::RunBySeriesIndex(1, 0, MakeSpecs(0, 1, 0.5), Endless(events, &stop, after), stop.get_token()),
                     RunCancelledException);
        EXPECT_GE(*events, after);
        EXPECT_LE(*events, after + Run::StopCheckInterval);
    };
    pass(1);  // warms up what the thread keeps for all its runs
    Tarnwell::Testing::HeapCounter::Scope counting;
    pass(1);
    pass(100000);
    EXPECT_EQ(Tarnwell::Testing::HeapCounter::Live(), 0);
}

// However long an event takes, the run looks for a stop before the next one.
TEST(RunStop, AStopRequestedDuringAnEventEndsTheRunBeforeItsNextEvent) {
    for (std::int64_t after : {std::int64_t{1}, std::int64_t{7}, Run::StopCheckInterval + std::int64_t{3}}) {
        SCOPED_TRACE(after);
        std::stop_source stop;
        auto events = std::make_shared<std::int64_t>(0);
        EXPECT_THROW(SimulationModule::RunBySeriesIndex(1, 0, MakeSpecs(0, 1, 0.5), Endless(events, &stop, after), stop.get_token()),
                     RunCancelledException);
        EXPECT_EQ(*events, after);
    }
}

TEST(RunStop, AStopEndsAnIntegrationThatRunsWithoutEvents) {
    // Reading the stock at the stop time fills its whole table in one go, without any event.
    std::stop_source stop;
    auto computed = std::make_shared<std::int64_t>(0);
    Sim<double> model([computed](const SimRun& r) {
        Dynamics<double> count([computed](const Point&) { return static_cast<double>(++*computed); });
        Dynamics<double> stock = SD::Integ(Lazy<Dynamics<double>>::FromValue(count), DynamicsBuilder::Return(0.0));
        return DynamicsModule::RunInStopTime(stock).Invoke(r);
    });
    stop.request_stop();
    EXPECT_THROW(SimulationModule::RunBySeriesIndex(1, 0, MakeSpecs(0, 1e6, 1), model, stop.get_token()), RunCancelledException);
    EXPECT_GT(*computed, 0);
    EXPECT_LE(*computed, Run::StopCheckInterval);
}

// A value read far behind the latest steps a run keeps is computed again from the start: a stop
// asked for meanwhile ends that too, within a check's worth of steps.
TEST(RunStop, AStopEndsAValueComputedAgainFromTheStart) {
    for (Method method : {Method::Euler, Method::RungeKutta4}) {
        SCOPED_TRACE(static_cast<int>(method));
        std::stop_source stop;
        auto computed = std::make_shared<std::int64_t>(0);
        Sim<double> model([&stop, computed](const SimRun& r) {
            SD::KeepStageValues(r, false);
            Dynamics<double> count([computed](const Point& p) {
                ++*computed;
                return p.Time;
            });
            Dynamics<double> stock = SD::Integ(Lazy<Dynamics<double>>::FromValue(count), DynamicsBuilder::Return(0.0));
            DynamicsModule::RunInStopTime(stock).Invoke(r);
            stop.request_stop();
            *computed = 0;
            return stock.Invoke(PointModule::gridPoint(RunModule::integStartPoint(r), 90000, 0));
        });
        EXPECT_THROW(SimulationModule::RunBySeriesIndex(1, 0, MakeSpecs(0, 1e5, 1, method), model, stop.get_token()),
                     RunCancelledException);
        EXPECT_GT(*computed, 0);
        EXPECT_LE(*computed, Run::StopCheckInterval * SpecsModule::phaseCount(MakeSpecs(0, 1, 1, method)));
    }
}

TEST(RunStop, WithoutAStopTheRunGoesOn) {
    auto computed = std::make_shared<std::int64_t>(0);
    std::stop_source stop;
    Sim<double> model([computed](const SimRun& r) {
        Dynamics<double> one([computed](const Point&) {
            ++*computed;
            return 1.0;
        });
        Dynamics<double> stock = SD::Integ(Lazy<Dynamics<double>>::FromValue(one), DynamicsBuilder::Return(0.0));
        return DynamicsModule::RunInStopTime(stock).Invoke(r);
    });
    EXPECT_EQ(SimulationModule::RunBySeriesIndex(1, 0, MakeSpecs(0, 10000, 1), model, stop.get_token()), 10000.0);
    EXPECT_GT(*computed, 2 * Run::StopCheckInterval);
}

TEST(RunStop, TheStepCountGrowsByOneAcrossTheStopChecks) {
    std::stop_source stop;
    Sim<Unit> model([](const SimRun& r) {
        EXPECT_EQ(r.StepCount(), 0u);
        for (std::uint64_t n = 1; n <= 3 * Run::StopCheckInterval + 5; ++n) {
            r.CountStep();
            if (r.StepCount() != n) {
                ADD_FAILURE() << "step " << n << " counted as " << r.StepCount();
                break;
            }
        }
        return Unit{};
    });
    SimulationModule::RunBySeriesIndex(1, 0, MakeSpecs(0, 1, 1), model, stop.get_token());
}

TEST(RunStop, CountingStepsTogetherCountsAndChecksAsOneByOne) {
    // Counts that end short of a check, right on one, and across several.
    const std::int32_t counts[] = {
        1, Run::StopCheckInterval - 2, 1, 64, Run::StopCheckInterval, 2 * Run::StopCheckInterval + 3, 0};
    std::stop_source stop;
    Sim<Unit> model([&](const SimRun& r) {
        std::uint64_t total = 0;
        for (std::int32_t n : counts) {
            r.CountSteps(n);
            total += static_cast<std::uint64_t>(n);
            EXPECT_EQ(r.StepCount(), total) << "after " << n;
        }
        // Once a stop is asked for, the count that reaches the next check throws, and none before.
        stop.request_stop();
        const auto left = static_cast<std::int32_t>(Run::StopCheckInterval - r.StepCount() % Run::StopCheckInterval);
        r.CountSteps(left - 1);
        EXPECT_THROW(r.CountSteps(2), RunCancelledException);
        return Unit{};
    });
    SimulationModule::RunBySeriesIndex(1, 0, MakeSpecs(0, 1, 1), model, stop.get_token());
}

// Events count as steps and as events; the grid points an integral computes count as steps only.
TEST(RunStop, OnlyEventsCountAsEvents) {
    InRun(MakeSpecs(0, 10, 1), [](const SimRun& r) {
        Dynamics<double> y = SD::Integ(Lazy<Dynamics<double>>::FromValue(DynamicsBuilder::Return(1.0)), DynamicsBuilder::Return(0.0));
        EXPECT_EQ(y.Invoke(PointModule::gridPoint(RunModule::integStartPoint(r), 10, 0)), 10.0);
        EXPECT_EQ(r.EventCount(), 0u);
        const std::uint64_t steps = r.StepCount();
        EXPECT_GT(steps, 0u);
        for (double t : {1.0, 2.0, 2.0}) r.EventQueue->Enqueue(t, 0, [](const Point&) {});
        r.EventQueue->Run(Point{&r, &r.Specs, 5.0, 0, 5, -1}, true);
        EXPECT_EQ(r.EventCount(), 3u);
        EXPECT_EQ(r.StepCount(), steps + 3);
    });
}
