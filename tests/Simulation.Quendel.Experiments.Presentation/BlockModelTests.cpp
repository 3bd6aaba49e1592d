// A block model starts its generators while it is built, handling the events at the start time
// before any renderer subscribes: every renderer must still see every grid time of every run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

#include "ProviderTestSupport.h"
#include "Simulation.Quendel.Blocks/MM1Model.h"
#include "Simulation.Quendel.Experiments.Presentation/Charts/DeviationChartProvider.h"
#include "Simulation.Quendel.Experiments.Presentation/Panels/LastValueStatsPanelProvider.h"
#include "Simulation.Quendel.Experiments.Presentation/Charts/TimeSeriesProvider.h"
#include "TestPanels.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Experiments;
using namespace ::Simulation::Quendel::Experiments::Presentation;
using namespace ::Simulation::Quendel::Experiments::Presentation::Testing;
using testing::Each;
using testing::Eq;

TEST(BlockModel, RenderersSeeEveryGridTimeOfAModelThatActsWhileItIsBuilt) {
    constexpr std::int32_t runs = 4;
    // How often the time-series chart read its value in each run; 0 to 1 by 0.25 is 5 grid times.
    auto reads = std::make_shared<std::array<std::atomic<int>, runs>>();
    ModelSimulation model([reads](const SimRun& r) {
        Blocks::Testing::StartMM1(r, 0.1, 0.05);
        Eventive<double> counted([reads](const Point& p) {
            // Runs may overlap on the pool's two threads, so each run counts in its own atomic
            // slot, picked by its index.
            ++(*reads)[static_cast<std::size_t>(p.Run->Index)];
            return p.Time;
        });
        // Each source feeds one of the renderers: ts counts its reads, dev is the same in every
        // run, and last differs from run to run.
        return Results::ResultSetModule::Create({Source("ts", counted), Value("dev", [](std::int32_t, double t) { return t; }),
                                                 Value("last", [](std::int32_t run, double) { return run; })});
    });
    auto panel = std::make_shared<RecordingPanel>();
    auto dispatcher = std::make_shared<RecordingDispatcher>();
    auto series = std::make_shared<TimeSeriesProvider>(panel, dispatcher);
    series->SetSeries(Results::ResultTransformModule::FindByName("ts"));
    auto inner = std::make_shared<DeviationChartProvider>(panel, dispatcher);
    inner->SetSeries(Results::ResultTransformModule::FindByName("dev"));
    // The wrapper keeps hold of the renderer that the provider makes, so its statistics can be
    // read after the experiment.
    auto deviation = Keeping<DeviationChartRenderer>(inner);
    auto last = std::make_shared<LastValueStatsPanelProvider>(panel, dispatcher);
    last->SetSeries(Results::ResultTransformModule::FindByName("last"));

    ThreadPool pool(2);
    ASSERT_EQ(RunExperiment(pool, Short(runs, 1, 0.25), model, {series, deviation, last}).Job.Status, JobStatus::Completed);
    // Exactly 5 also rules out a time that is read twice.
    for (const auto& n : *reads) EXPECT_EQ(n.load(), 5);
    auto stats = deviation->Made->Statistics();
    ASSERT_EQ(stats.size(), 1u);
    std::vector<std::int32_t> counts;
    for (const auto& s : stats[0]) counts.push_back(s.Count());
    // One element for each grid time, each with one sample from each of the four runs. A renderer
    // that missed the events at the start time would leave the first element short.
    EXPECT_THAT(counts, testing::ElementsAre(runs, runs, runs, runs, runs));
    // Panel work is only queued while the runs go on, so it has to be carried out before the
    // content is looked at.
    dispatcher->RunAll();
    // The last panel summarises one final value from each run, hence a count of 4.
    EXPECT_THAT(Describe(panel->Content).back(), testing::HasSubstr("count=4;"));
}
