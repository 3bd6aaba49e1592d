#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "DiscreteTesting.h"
#include "Simulation.Quendel.Blocks/FacilityModule.h"
#include "Simulation.Quendel.Blocks/Queue.h"
#include "TranslatedMM1.h"
#include "support/Estimates.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

namespace {

using Tarnwell::Testing::Across;
using Tarnwell::Testing::Estimate;

// What one run measured, and the entities it used.
struct Measures {
    double Utilisation, MeanWait, TabulatedContent, Content;
    std::uint64_t QueueId;
};

Measures RunMM1(std::int32_t seed, double horizon) {
    Q::Specs specs{0, horizon, horizon / 10, Q::Method::Euler, Q::SimpleGeneratorWithSeed{seed}};
    Units units;
    return Q::SimulationModule::RunBySeriesIndex(1, 0, specs, Sim<Measures>([&](const SimRun& r) {
        StartTranslatedMM1(units, r, 2.0, 1.0);
        // The statistics read through their own definitions, as equations would.
        units.Define("content", [&units](const SimRun& run) {
            return O::QueueContentDynamicsExpression(units.Eager("queue", run)).Invoke(run);
        });
        const TranslationOption content = units.Eager("content", r);
        Q::EventiveModule::RunInStopTime(Q::EventiveBuilder::Zero()).Invoke(r);
        const auto& queue = QueueItem(O::Get(units.Eager("queue", r)));
        const auto& server = FacilityItem(O::Get(units.Eager("server", r)));
        return Measures{server.UtilisationCountStats().Mean(), queue.WaitTime().Mean(),
                        NumberAt(O::Get(content), Q::RunModule::integStopPoint(r)), static_cast<double>(queue.Content()),
                        queue.UniqueId()};
    }));
}

}  // namespace

TEST(TranslatedMM1, AgreesWithQueueingTheoryAndEveryRunHasItsOwnEntities) {
    // Arrivals at rate 1/2, service at rate 1: utilisation 0.5 and a mean wait in queue of 1. Each
    // estimate over independent seeded runs must lie within four standard errors.
    std::vector<Measures> runs;
    std::set<std::uint64_t> queues;
    for (std::int32_t seed = 1; seed <= 16; ++seed) {
        runs.push_back(RunMM1(seed, 10000));  // about 5000 customers each
        queues.insert(runs.back().QueueId);
        // The tabulation of the run follows that run's own queue.
        EXPECT_EQ(runs.back().TabulatedContent, runs.back().Content);
    }
    EXPECT_EQ(queues.size(), runs.size());
    for (auto [name, field] : {std::pair{"utilisation", &Measures::Utilisation}, std::pair{"mean wait", &Measures::MeanWait}}) {
        Estimate est = Across(runs, field);
        EXPECT_LT(est.StandardError, 0.03) << name;
        EXPECT_NEAR(est.Mean, field == &Measures::Utilisation ? 0.5 : 1.0, 4 * est.StandardError) << name;
    }
}
