#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MM1Model.h"
#include "support/Estimates.h"
#include "Simulation.Quendel/ProcTestSupport.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Blocks;
using namespace ::Simulation::Quendel::Blocks::Testing;
using ::Simulation::Quendel::Testing::SimRun;

namespace {

using Tarnwell::Testing::Across;
using Tarnwell::Testing::Estimate;

// What one run measured.
struct Measures {
    double Utilisation, MeanWait, MeanContent, NoWait;
};

Measures RunMM1(std::int32_t seed, double horizon) {
    Specs specs{0, horizon, horizon, Method::Euler, SimpleGeneratorWithSeed{seed}};
    return SimulationModule::RunBySeriesIndex(1, 0, specs, ::Simulation::Quendel::Simulation<Measures>([](const SimRun& r) {
        MM1 m = StartMM1(r, 2.0, 1.0);
        EventiveModule::RunInStopTime(EventiveBuilder::Zero()).Invoke(r);
        const auto& waits = m.Queue.WaitTime();
        return Measures{m.Server.UtilisationCountStats().Mean(), waits.Mean(), m.Queue.ContentStats().Mean(),
                        static_cast<double>(m.Queue.EnqueueZeroEntryCount()) / waits.Count()};
    }));
}

}  // namespace

TEST(BlockMM1, AgreesWithQueueingTheory) {
    // Arrivals at rate 1/2, service at rate 1: utilisation 0.5, mean wait in queue 1, mean queue
    // content 0.5, and half of the customers do not wait. Independent seeded runs give the
    // standard errors; each estimate must lie within four of them, and they must be small.
    std::vector<Measures> runs;
    for (std::int32_t seed = 1; seed <= 16; ++seed) runs.push_back(RunMM1(seed, 10000));  // about 5000 customers each
    struct Expectation {
        const char* name;
        double Measures::*field;
        double theory;
    };
    for (const Expectation& e : {Expectation{"utilisation", &Measures::Utilisation, 0.5}, Expectation{"mean wait", &Measures::MeanWait, 1.0},
                                 Expectation{"mean content", &Measures::MeanContent, 0.5},
                                 Expectation{"probability of no wait", &Measures::NoWait, 0.5}}) {
        Estimate est = Across(runs, e.field);
        EXPECT_LT(est.StandardError, 0.03) << e.name;
        EXPECT_NEAR(est.Mean, e.theory, 4 * est.StandardError) << e.name;
    }
}
