// The grid tables that the runs of one experiment hand on to each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/Formula.h"
#include "Simulation.Quendel/RunModule.h"
#include "Simulation.Quendel/RunTables.h"
#include "Simulation.Quendel/SD.h"
#include "Simulation.Quendel/SpecsModule.h"
#include "TestRun.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Testing;

namespace {

// A chain of stocks, half of them with compiled derivatives and half with closures, an auxiliary
// memoised at every phase and a random draw per iteration, all read at every grid point and phase
// the run keeps. scale changes every value, so that a table left by an earlier run shows.
std::vector<double> Values(double scale, bool keepStages, Method method, std::shared_ptr<RunTables> tables) {
    const Specs specs{0.0, 3.0, 0.05, method, SimpleGeneratorWithSeed{3}};
    return SimulationModule::RunBySeriesIndex(
        1, 0, specs, Sim<std::vector<double>>([&](const SimRun& r) {
            SD::KeepStageValues(r, keepStages);
            const std::size_t n = 90;
            auto stocks = std::make_shared<std::vector<Dynamics<double>>>(n);
            const Dynamics<double> inflow = DynamicsModule::Memo(
                Dynamics<double>([scale](const Point& p) { return scale * (1.0 + std::sin(p.Time)); }));
            const Dynamics<double> noise =
                DynamicsModule::MemoRandomUniform(DynamicsBuilder::Return(0.0), DynamicsBuilder::Return(scale));
            for (std::size_t i = 0; i < n; ++i) {
                auto derivative = Lazy<Dynamics<double>>::Create([stocks, inflow, i] {
                    const Dynamics<double>& self = (*stocks)[i];
                    if (i % 2 == 0) {
                        const Formula prev = i == 0 ? Formula::Read(inflow) : Formula::Read((*stocks)[i - 1]);
                        return (Formula(0.3) * (prev - Formula::Read(self))).ToDynamics();
                    }
                    const Dynamics<double> prev = (*stocks)[i - 1];
                    return Dynamics<double>(
                        [prev, self](const Point& p) { return 0.3 * (prev.Invoke(p) - self.Invoke(p)); });
                });
                (*stocks)[i] = SD::Integ(derivative, DynamicsBuilder::Return(scale * static_cast<double>(i)));
            }
            const Point origin = RunModule::integStartPoint(r);
            const std::int32_t steps = SpecsModule::iterationCount(specs) - 1;
            const std::int32_t phases = keepStages ? SpecsModule::phaseCount(specs) : 1;
            std::vector<double> out;
            for (std::int32_t k = 0; k <= steps; ++k)
                for (std::int32_t phase = 0; phase < (k < steps ? phases : 1); ++phase) {
                    const Point p = PointModule::gridPoint(origin, k, phase);
                    for (const auto& s : *stocks) out.push_back(s.Invoke(p));
                    out.push_back(inflow.Invoke(p));
                    out.push_back(noise.Invoke(p));
                }
            return out;
        }),
        {}, std::move(tables));
}

TEST(RunTables, LaterRunsTakeTheTablesOfEarlierOnesAndGiveTheSameResults) {
    for (Method method : {Method::Euler, Method::RungeKutta2, Method::RungeKutta4})
        for (bool keep : {true, false}) {
            SCOPED_TRACE("method " + std::to_string(static_cast<int>(method)) +
                         (keep ? ", every stage" : ", latest stages"));
            auto tables = std::make_shared<RunTables>();
            // Every table of the second and third runs comes from a run with other values.
            const std::vector<double> first = Values(1.0, keep, method, tables);
            const std::vector<double> second = Values(2.5, keep, method, tables);
            const std::size_t reused = tables->Reused();
            EXPECT_GT(reused, 0u);
            const std::vector<double> third = Values(1.0, keep, method, tables);
            EXPECT_EQ(tables->Reused(), 2 * reused);
            EXPECT_EQ(first, Values(1.0, keep, method, nullptr));
            EXPECT_EQ(second, Values(2.5, keep, method, nullptr));
            EXPECT_EQ(third, first);
        }
}

// How the chain of ChainTables is read.
enum class ChainRead {
    AsTheRunGoes,        // every stock at every iteration in turn
    AndOneBehind,        // the same, then stock 5 again at iteration 100
    EachFirstAtTheStop,  // each stock at the stop time, one after the other
};

// Stocks that keep the latest steps only, a chain s0' = -0.3 s0 and si' = 0.3 (s(i-1) - si), or
// each by itself, si' = -0.3 si: the values read and what the run's tables held, in bytes.
std::pair<std::vector<double>, std::size_t> ChainTables(Method method, ChainRead read, bool chained = true) {
    constexpr std::size_t Stocks = 130;
    const Specs specs{0.0, 30.0, 0.05, method, SimpleGeneratorWithSeed{3}};
    auto tables = std::make_shared<RunTables>();
    std::vector<double> values = SimulationModule::RunBySeriesIndex(
        1, 0, specs, Sim<std::vector<double>>([&](const SimRun& r) {
            SD::KeepStageValues(r, false);
            auto stocks = std::make_shared<std::vector<Dynamics<double>>>(Stocks);
            for (std::size_t i = 0; i < Stocks; ++i) {
                auto derivative = Lazy<Dynamics<double>>::Create([stocks, i, chained] {
                    const Formula self = Formula::Read((*stocks)[i]);
                    if (i == 0 || !chained) return (Formula(-0.3) * self).ToDynamics();
                    return (Formula(0.3) * (Formula::Read((*stocks)[i - 1]) - self)).ToDynamics();
                });
                (*stocks)[i] = SD::Integ(derivative, DynamicsBuilder::Return(static_cast<double>(i == 0 ? 100 : i)));
            }
            const Point origin = RunModule::integStartPoint(r);
            std::vector<double> out;
            if (read == ChainRead::EachFirstAtTheStop) {
                for (const auto& s : *stocks) out.push_back(s.Invoke(RunModule::integStopPoint(r)));
                return out;
            }
            for (std::int32_t k = 0; k < SpecsModule::iterationCount(specs); ++k)
                for (const auto& s : *stocks) out.push_back(s.Invoke(PointModule::gridPoint(origin, k, 0)));
            if (read == ChainRead::AndOneBehind)
                out.push_back((*stocks)[5].Invoke(PointModule::gridPoint(origin, 100, 0)));
            return out;
        }),
        {}, tables);
    return {std::move(values), tables->KeptBytes()};
}

// Read as the run goes, or each first at the stop time, the integrals hold their latest steps
// only; a read behind them gives the value read before, and only the integrals it reads through
// take a table of the whole grid.
TEST(RunTables, IntegralsTakeTablesOfTheWholeGridOnlyForWhatIsReadBehind) {
    for (Method method : {Method::Euler, Method::RungeKutta4}) {
        SCOPED_TRACE("method " + std::to_string(static_cast<int>(method)));
        const std::size_t stocks = 130, iterations = 601, history = iterations * sizeof(double);
        const auto [ahead, held] = ChainTables(method, ChainRead::AsTheRunGoes);
        EXPECT_LT(held, stocks * history / 4);
        const auto [behind, more] = ChainTables(method, ChainRead::AndOneBehind);
        ASSERT_EQ(behind.size(), ahead.size() + 1);
        EXPECT_EQ(behind.back(), ahead[100 * stocks + 5]);
        EXPECT_TRUE(std::equal(ahead.begin(), ahead.end(), behind.begin()));
        // Stock 5 and the five it reads through.
        EXPECT_EQ(more - held, 6 * history);
        // Each catches up from the start in a window of its own, and reads the one before it
        // behind the window, all but the last.
        const auto [last, lagging] = ChainTables(method, ChainRead::EachFirstAtTheStop);
        EXPECT_TRUE(std::equal(last.begin(), last.end(), ahead.end() - static_cast<std::ptrdiff_t>(stocks)));
        EXPECT_EQ(lagging - held, (stocks - 1) * history);
        // Stocks by themselves read nothing behind.
        const std::size_t apart = ChainTables(method, ChainRead::AsTheRunGoes, false).second;
        EXPECT_EQ(ChainTables(method, ChainRead::EachFirstAtTheStop, false).second, apart);
    }
}

TEST(RunTables, KeepsNoMoreThanWasTakenAtOnce) {
    RunTables tables;
    tables.Give(tables.Take(100), 100);
    EXPECT_EQ(tables.KeptBytes(), 100u);
    // Another size: the kept storage goes first, since both would pass the most taken at once.
    std::unique_ptr<std::byte[]> larger = tables.Take(300);
    EXPECT_EQ(tables.KeptBytes(), 0u);
    tables.Give(std::move(larger), 300);
    EXPECT_EQ(tables.KeptBytes(), 300u);
    // Two of the same size at once: both are kept, and both are taken again.
    std::unique_ptr<std::byte[]> a = tables.Take(300), b = tables.Take(300);
    EXPECT_EQ(tables.Reused(), 1u);
    tables.Give(std::move(a), 300);
    tables.Give(std::move(b), 300);
    EXPECT_EQ(tables.KeptBytes(), 600u);
    a = tables.Take(300);
    b = tables.Take(300);
    EXPECT_EQ(tables.Reused(), 3u);
    EXPECT_EQ(tables.KeptBytes(), 0u);
    tables.Give(std::move(a), 300);
    // Once no run is to begin, what is kept may still be taken, and nothing more is kept.
    tables.KeepNoMore();
    a = tables.Take(300);
    EXPECT_EQ(tables.Reused(), 4u);
    tables.Give(std::move(a), 300);
    tables.Give(std::move(b), 300);
    EXPECT_EQ(tables.KeptBytes(), 0u);
}

}  // namespace
