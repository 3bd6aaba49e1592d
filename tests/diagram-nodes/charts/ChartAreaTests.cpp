#include <gtest/gtest.h>

#include "Tarnwell.Diagrams/graphs/NodeRegistry.h"
#include "diagram-nodes/charts/ChartCanvasTesting.h"
#include "diagram-nodes/support/Drawing.h"

// The chart area: drawn with the node in the diagram editor, under the node's header.
namespace Tarnwell::Testing {
namespace {

namespace P = ::Simulation::Quendel::Experiments::Presentation;
using ChartCanvas::Point;
using ChartCanvas::Rect;
using ChartCanvas::ShownChart;
using Providers = ::Simulation::Quendel::Experiments::Iterations::ProviderList<::Simulation::Quendel::Experiments::ExperimentWriter>;

// The drawing shape of the node's area, as the node draws it now.
const Rendering::DrawingShape* AreaShape(const std::vector<Rendering::Primitive>& drawn) {
    for (const auto& p : drawn)
        if (const auto* d = std::get_if<Rendering::DrawingShape>(&p.Geometry)) return d;
    return nullptr;
}

TEST(ChartNodeTest, TheChartAreaIsDrawnUnderTheHeaderAndEachRunGetsANewEmptyOne) {
    ShownChart s;
    auto chart = s.Chart(100, 50);
    ASSERT_NE(chart->GetDiagramPanel(), nullptr);
    ASSERT_TRUE(chart->ChartPanel());
    auto drawn = Shown(chart->DiagramComponent().Render());
    const auto* area = AreaShape(drawn);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->Box, (Rect{100, 57, 500, 373}));
    EXPECT_EQ(area->Drawing, chart->ChartPanel()->Drawing());
    EXPECT_EQ(drawn.front().Provider, chart.get());

    int changes = 0;
    chart->ChartChanged() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++changes; });
    ShownChart::Fill(*chart, {{P::TextBlock{"before", 700, P::HorizontalAlignment::Center, {0, 20, 0, 10}}}});
    auto before = chart->ChartPanel();
    Providers list;
    chart->AddExperimentProviders(list);
    EXPECT_EQ(changes, 2);
    ASSERT_TRUE(chart->ChartPanel());
    EXPECT_NE(chart->ChartPanel(), before);
    auto fresh = Diagrams::Charts::View::DrawingOf(*chart->ChartPanel());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Layout(chart->ChartHostBounds()).Scrollers().front().ContentHeight, 0);
    // A post from the run before reaches the old area only.
    before->ResultPanel()->ReplaceChildren({{P::TextBlock{"late", 400, P::HorizontalAlignment::Stretch, {}}}});
    EXPECT_EQ(fresh->Layout(chart->ChartHostBounds()).Scrollers().front().ContentHeight, 0);

    // The area follows the node.
    chart->SetLocation({150, 60});
    area = AreaShape(drawn = Shown(chart->DiagramComponent().Render()));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->Box, (Rect{150, 67, 500, 373}));
    // Taken out of the graph, the node lets go of its area.
    chart->SetAttached(false);
    EXPECT_FALSE(chart->ChartPanel());
}

TEST(ChartNodeTest, APressInsideTheChartAreaSelectsTheNodeAndADragThereMovesIt) {
    ShownChart s;
    auto chart = s.Chart(100, 50);
    ShownChart::Fill(*chart, {{P::TextBlock{"Title", 700, P::HorizontalAlignment::Center, {0, 20, 0, 10}}}});
    EXPECT_FALSE(chart->IsSelected());
    s.Move({300, 250});
    s.Press({300, 250});
    s.Release({300, 250});
    EXPECT_TRUE(chart->IsSelected());

    s.Drag({300, 250}, {340, 280});
    EXPECT_EQ(chart->GetLocation(), (Point{140, 80}));
    // The area went along.
    const auto drawn = Shown(chart->DiagramComponent().Render());
    const auto* area = AreaShape(drawn);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->Box, (Rect{140, 87, 500, 373}));
}

TEST(ChartNodeTest, TheChartToolPlacesAChartNodeWithItsArea) {
    ShownChart s;
    s.toolbox.SetFactory(Diagrams::Graphs::NodeRegistry::Find("Tarnwell.Graphs.Graph").get());
    s.Enter({300, 200});
    s.Move({300, 200});
    s.Press({300, 200});
    s.Release({300, 200});
    auto nodes = s.g->InternalNodes().ToVector();
    ASSERT_EQ(nodes.size(), 1u);
    auto* chart = dynamic_cast<Charts::GraphNodeEntity*>(nodes[0].get());
    ASSERT_NE(chart, nullptr);
    EXPECT_FALSE(chart->IsPrototype());
    EXPECT_EQ(chart->GetSize(), (Diagrams::Geometric::Size{500, 380}));
    ASSERT_TRUE(chart->ChartPanel());
    const auto drawn = Shown(chart->DiagramComponent().Render());
    const auto* area = AreaShape(drawn);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->Box, (Rect{chart->Left(), chart->Top() + 7, 500, 373}));
}

}  // namespace
}  // namespace Tarnwell::Testing
