// Collecting the presentation providers of a diagram of 100 chart nodes, each plotting 20 of the
// diagram's 20 auxiliaries (the result names of the plotted variables included), as the shell
// does when a run starts. No diagram view shows the nodes, so the providers get no panel.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "SecondThread.h"
#include "TestProject.h"
#include "diagram-nodes/charts/ChartNode.h"
#include "diagram-nodes/charts/GraphNodeFactory.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "model/variables/results/ResultTask.h"

using namespace Tarnwell;
namespace Sfm = Diagrams::SFM::Nodes;
namespace Charts = Diagrams::Charts;

namespace {

// Times how long charts take to add their result providers to a list. ChartDiagram fills a project
// with a row of auxiliaries and then a grid of charts that each plot all of them. The benchmark
// builds it once, checks that the series of all charts add up to 100 * 20 = 2000, and in each
// iteration calls AddExperimentProviders on every chart with a new list.
struct ChartDiagram {
    Testing::TestProject project;
    std::shared_ptr<Diagrams::Graphs::LoggingGraph> g = project.AddGraph("Charts");
    std::vector<std::shared_ptr<Charts::GraphNodeEntity>> charts;

    ChartDiagram(int chartCount, int variableCount) {
        Diagrams::Models::RegisterModelKinds();
        for (int i = 0; i < variableCount; ++i) {
            auto node = std::static_pointer_cast<Sfm::AuxiliaryNodeEntity>(Sfm::AuxiliaryNodeFactory::Instance().Create());
            node->SetLocation({60.0 * i, 0});
            g->Prototypes().Add(node);
            node->SetPrototype(false);
            node->GetNamedNode()->SetName(Names::Name::FromText("v" + std::to_string(i)));
            // Makes a chain in which v0 is the time and v3 is "v2 + 1", so each expression names
            // only a variable that already exists.
            node->SetExpressionText(i == 0 ? "time" : "v" + std::to_string(i - 1) + " + 1");
        }
        for (int c = 0; c < chartCount; ++c) {
            auto chart = std::static_pointer_cast<Charts::GraphNodeEntity>(Charts::GraphNodeFactory::Instance().Create());
            // Ten charts to a row: c = 23 gives column 3 and, by integer division, row 2, so it
            // lies at (1560, 900).
            chart->SetLocation({520.0 * (c % 10), 100 + 400.0 * (c / 10)});
            g->Prototypes().Add(chart);
            chart->SetPrototype(false);
            for (int i = 0; i < variableCount; ++i)
                chart->GetPlottedParameters().Add(Names::NamePath::FromString("v" + std::to_string(i)));
            charts.push_back(chart);
        }
        project.Log().Clear();
    }
};

void BM_CollectChartProviders(benchmark::State& state) {
    // Declared before the diagram, so it is there while the diagram is built and measured, and is
    // destroyed after it.
    IdleThread second;
    ChartDiagram d(100, 20);
    std::size_t names = 0;
    for (const auto& chart : d.charts) names += chart->GetChartSeries().size();
    if (names != 2000) state.SkipWithError("a plotted variable has no result name");
    for (auto _ : state) {
        ::Tarnwell::Results::ResultProviderList list;
        for (const auto& chart : d.charts) chart->AddExperimentProviders(list);
        benchmark::DoNotOptimize(list.data());
        // The list starts empty in every iteration, so 100 entries mean one provider per chart.
        if (list.size() != 100) state.SkipWithError("a chart made no provider");
    }
    state.counters["names"] = static_cast<double>(names);
}
BENCHMARK(BM_CollectChartProviders)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
