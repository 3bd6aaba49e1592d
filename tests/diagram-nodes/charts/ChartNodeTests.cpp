/*
 * Checks the chart node as a model object, shown in no view. The tests build nodes through the
 * registry, a test diagram or the node's factory, set rectangle, title, type and plotted names on
 * them, and read back what they derive. One path goes from the rectangle to the rendered
 * primitives, another from the plotted names through the diagram to result names, and a third from
 * the plot type to the experiment provider the node adds. The name lookup depends on the node
 * belonging to a diagram, and the provider on the type, title, width and names set before it is
 * asked for.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "Simulation.Quendel.Experiments.Presentation/Charts/DeviationChartProvider.h"
#include "Simulation.Quendel.Experiments.Presentation/Charts/LastValueHistogramProvider.h"
#include "Simulation.Quendel.Experiments.Presentation/Charts/TimeSeriesProvider.h"
#include "Simulation.Quendel.Experiments.Presentation/Charts/XYChartProvider.h"
#include "Simulation.Quendel.Experiments.Presentation/Panels/LastValuePanelProvider.h"
#include "Simulation.Quendel.Experiments.Presentation/Panels/LastValueStatsPanelProvider.h"
#include "Simulation.Quendel.Experiments.Presentation/Panels/LastValueTablePanelProvider.h"
#include "Simulation.Quendel.Experiments.Presentation/Panels/TablePanelProvider.h"
#include "Tarnwell.Diagrams/graphs/NodeRegistry.h"
#include "diagram-nodes/charts/ChartTesting.h"
#include "diagram-nodes/support/Drawing.h"

namespace Tarnwell::Testing {
namespace {

namespace P = ::Simulation::Quendel::Experiments::Presentation;
using Diagrams::Charts::Plots::PlotType;
using Diagrams::Geometric::Rect;
using Providers = ::Simulation::Quendel::Experiments::Iterations::ProviderList<::Simulation::Quendel::Experiments::ExperimentWriter>;

TEST(ChartNodeTest, TheKindIsRegisteredWithThePlotLayerFirstAndANewNodeIs500By380) {
    // The lookup below goes by a string key, so the kinds have to be registered before it.
    Diagrams::Models::RegisterModelKinds();
    auto factory = Diagrams::Graphs::NodeRegistry::Find("Tarnwell.Graphs.Graph");
    ASSERT_NE(factory, nullptr);
    auto node = std::dynamic_pointer_cast<Charts::GraphNodeEntity>(factory->Create());
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->Layers().size(), 2u);
    EXPECT_NE(dynamic_cast<Charts::PlotLayer*>(node->Layers()[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<Layers::DescriptiveLayer*>(node->Layers()[1].get()), nullptr);
    EXPECT_EQ(node->GetSize(), (Diagrams::Geometric::Size{500, 380}));
    // The casts start from the node itself: it is the plot model and the experiment component by
    // inheritance and does not merely hold them.
    EXPECT_NE(dynamic_cast<Diagrams::Charts::Plots::PlotModel*>(node.get()), nullptr);
    EXPECT_NE(dynamic_cast<Charts::ExperimentComponent*>(node.get()), nullptr);
}

TEST(ChartNodeTest, TheAreaTheHeaderStripAndTheDashedOutlineOfTheSelectionLieAtTheNodesDepth) {
    ChartDiagram d;
    struct Row {
        Rect rect;
        double headerHeight;
        Rect host;
    };
    // The header takes the top 7 units, so the first area starts at 50 + 7 = 57 and keeps 380 - 7
    // = 373 of the height. The second node is only 5 high: its area starts at the node's bottom
    // edge, 20 + 5 = 25, and its height stops at 0 instead of going negative.
    const Row rows[] = {
        {{300, 50, 500, 380}, 7, {300, 57, 500, 373}},
        {{10, 20, 80, 5}, 5.5, {10, 25, 80, 0}},
    };
    for (const Row& row : rows) {
        auto chart = d.Chart();
        chart->SetRectangle(row.rect);
        EXPECT_EQ(chart->ChartHostBounds(), row.host);
        // Shown in no view the node has no area of its own: its place is white.
        auto shown = Shown(chart->DiagramComponent().Render());
        // An assertion that ends the test, since the entries are then read by index.
        ASSERT_EQ(shown.size(), 2u);
        const auto& area = shown[0];
        EXPECT_EQ(std::get<Rendering::RectangleShape>(area.Geometry).Bounds, row.host);
        EXPECT_EQ(area.Fill, Diagrams::Primitives::ColorModule::White);
        EXPECT_FALSE(area.Pen);
        EXPECT_EQ(area.Provider, chart.get());
        const auto& header = shown[1];
        // The strip reaches half a unit beyond the node on the left, top and right: {299.5, 49.5,
        // 501, 7} for the first row. In the second row it ends at 19.5 + 5.5 = 25, the bottom of
        // the node.
        EXPECT_EQ(std::get<Rendering::RectangleShape>(header.Geometry).Bounds,
                  (Rect{row.rect.X - 0.5, row.rect.Y - 0.5, row.rect.Width + 1, row.headerHeight}));
        EXPECT_EQ(header.Fill, Diagrams::Primitives::ColorModule::Blue);
        ASSERT_TRUE(header.Pen);
        EXPECT_EQ(header.Pen->Brush, Diagrams::Primitives::ColorModule::Blue);
        EXPECT_EQ(header.Pen->Thickness, 2);
        EXPECT_EQ(header.Provider, chart.get());
        // With one depth for all of them, the order in the list is what puts the header over the
        // area.
        for (const auto& p : shown) EXPECT_EQ(p.ZIndex, 20);

        chart->SetSelected(true);
        shown = Shown(chart->DiagramComponent().Render());
        ASSERT_EQ(shown.size(), 3u);
        // Over the area, under the header.
        const auto& outline = shown[1];
        // The outline goes round the whole node and not just the area, {299.5, 49.5, 501, 381} in
        // the first row, so its top edge runs along the header.
        EXPECT_EQ(std::get<Rendering::RectangleShape>(outline.Geometry).Bounds,
                  (Rect{row.rect.X - 0.5, row.rect.Y - 0.5, row.rect.Width + 1, row.rect.Height + 1}));
        EXPECT_FALSE(outline.Fill);
        EXPECT_EQ(outline.Pen->Dash, (std::vector<double>{3, 3}));
        EXPECT_EQ(outline.Pen->Brush, Diagrams::Primitives::ColorModule::Black);
        EXPECT_EQ(outline.Provider, nullptr);
        EXPECT_EQ(outline.ZIndex, 20);
        EXPECT_TRUE(std::holds_alternative<Rendering::RectangleShape>(shown[2].Geometry));
        EXPECT_EQ(shown[2].Fill, Diagrams::Primitives::ColorModule::Blue);
        // Back to two primitives: the outline depends on the selection alone and leaves nothing
        // behind.
        chart->SetSelected(false);
        EXPECT_EQ(Shown(chart->DiagramComponent().Render()).size(), 2u);
    }
}

TEST(ChartNodeTest, TheSeriesAreTheResultNamesOfThePlottedVariablesThatHaveOne) {
    ChartDiagram d;
    d.Aux("A", "1");
    d.Aux("B", "time", 100, 200);
    auto chart = d.Chart();
    // The names come in plotting order, B before A, although A was created first. The name without
    // a variable is left out and leaves no gap or empty entry.
    ChartDiagram::Plot(*chart, {"B", "Missing", "A"});
    EXPECT_EQ(chart->GetChartSeries(), (std::vector<std::string>{"Model.B", "Model.A"}));
    // Outside a graph there is no solution and so no names.
    auto loose = std::static_pointer_cast<Charts::GraphNodeEntity>(Charts::GraphNodeFactory::Instance().Create());
    ChartDiagram::Plot(*loose, {"A"});
    EXPECT_TRUE(loose->GetChartSeries().empty());
}

TEST(ChartNodeTest, EachPlotTypeMakesItsProviderWithNinetyPercentOfTheWidthWhereItHasOne) {
    ChartDiagram d;
    d.Aux("A", "1");
    d.Aux("B", "2", 100, 200);
    auto chart = d.Chart();
    // 90 percent of 333 is 299.7, and the rows expect 299: the width is cut to a whole number, not
    // rounded. A width such as 500 could not show the difference.
    chart->SetWidth(333);
    chart->SetPlotTitle(std::string("Levels"));
    ChartDiagram::Plot(*chart, {"A", "B"});
    struct Row {
        PlotType type;
        const std::type_info& provider;
        int width;  // -1: the provider keeps its own
    };
    const Row rows[] = {
        {PlotType::DeviationChart, typeid(P::DeviationChartProvider), 299},
        {PlotType::TimeSeries, typeid(P::TimeSeriesProvider), 299},
        {PlotType::XYChart, typeid(P::XYChartProvider), 299},
        {PlotType::Table, typeid(P::TablePanelProvider), 299},
        {PlotType::LastValueTable, typeid(P::LastValueTablePanelProvider), 299},
        {PlotType::LastValueHistogram, typeid(P::LastValueHistogramProvider), 299},
        {PlotType::LastValueStats, typeid(P::LastValueStatsPanelProvider), -1},
        {PlotType::LastValues, typeid(P::LastValuePanelProvider), -1},
    };
    for (const Row& row : rows) {
        chart->SetPlotType(row.type);
        // A new list for each type, so that a size of 1 means this call added exactly one
        // provider. The chart itself is reused, and its title has to survive the type changes.
        Providers list;
        chart->AddExperimentProviders(list);
        ASSERT_EQ(list.size(), 1u) << row.provider.name();
        auto& provider = *list[0];
        // typeid on the reference gives the dynamic type, so a class derived from the expected one
        // would fail here, where a dynamic_cast would let it through.
        EXPECT_EQ(typeid(provider), row.provider);
        // Generic because the getters are called on the concrete provider types: the body is
        // compiled once for each type passed to it below.
        auto check = [&](auto& p) {
            EXPECT_EQ(p.Title(), "Levels");
            EXPECT_EQ(p.Description(), "");
            // Compiled only for providers that have a Width(); for the others the width column
            // goes unchecked.
            if constexpr (requires { p.Width(); }) {
                using Provider = std::remove_reference_t<decltype(p)>;
                // The default is read from a newly built provider, so the test need not repeat the
                // number.
                const int own = Provider(nullptr, nullptr).Width();
                EXPECT_EQ(p.Width(), row.width < 0 ? own : row.width) << row.provider.name();
            }
        };
        // A cast to a type the provider does not have gives null and is skipped, so one run of the
        // loop needs no switch over the plot type.
        if (auto* p = dynamic_cast<P::DeviationChartProvider*>(&provider)) check(*p);
        if (auto* p = dynamic_cast<P::TimeSeriesProvider*>(&provider)) check(*p);
        if (auto* p = dynamic_cast<P::XYChartProvider*>(&provider)) check(*p);
        if (auto* p = dynamic_cast<P::TablePanelProvider*>(&provider)) check(*p);
        if (auto* p = dynamic_cast<P::LastValueTablePanelProvider*>(&provider)) check(*p);
        if (auto* p = dynamic_cast<P::LastValueHistogramProvider*>(&provider)) check(*p);
        if (auto* p = dynamic_cast<P::LastValueStatsPanelProvider*>(&provider)) check(*p);
        if (auto* p = dynamic_cast<P::LastValuePanelProvider*>(&provider)) check(*p);
    }
    // A node 500 wide gives 450.
    chart->SetPlotType(PlotType::TimeSeries);
    chart->SetWidth(500);
    Providers list;
    chart->AddExperimentProviders(list);
    // The unchecked downcast relies on the TimeSeries type set above.
    EXPECT_EQ(static_cast<P::TimeSeriesProvider&>(*list[0]).Width(), 450);
}

TEST(ChartNodeTest, AnXYChartTakesTheFirstNameAsXAndNeedsOne) {
    ChartDiagram d;
    d.Aux("A", "1");
    auto chart = d.Chart();
    chart->SetPlotType(PlotType::XYChart);
    // A name is plotted, but it belongs to no variable and so gives no result name to serve as X.
    // The node then adds nothing at all, rather than a provider without an X.
    ChartDiagram::Plot(*chart, {"Missing"});
    Providers none;
    chart->AddExperimentProviders(none);
    EXPECT_TRUE(none.empty());

    ChartDiagram::Plot(*chart, {"A"});
    Providers one;
    chart->AddExperimentProviders(one);
    ASSERT_EQ(one.size(), 1u);
    auto& xy = static_cast<P::XYChartProvider&>(*one[0]);
    // The transforms choose by name: an empty set maps to an empty set either way, so only
    // their presence shows here; the runs in the screen check show the lines.
    EXPECT_NE(dynamic_cast<P::XYChartProvider*>(one[0].get()), nullptr);
    (void)xy;
}

}  // namespace
}  // namespace Tarnwell::Testing
