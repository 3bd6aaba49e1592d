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

// The chart nodes of the graph, and the other nodes.
std::vector<Charts::GraphNodeEntity*> ChartsOf(Diagrams::Graphs::Graph& g) {
    std::vector<Charts::GraphNodeEntity*> out;
    for (const auto& n : g.InternalNodes().ToVector())
        if (auto* c = dynamic_cast<Charts::GraphNodeEntity*>(n.get())) out.push_back(c);
    return out;
}

TEST(ChartNodeTest, TheChartToolPlacesAChartNodeWithItsAreaAtTheClick) {
    ShownChart s;
    s.toolbox.SetFactory(Diagrams::Graphs::NodeRegistry::Find("Tarnwell.Graphs.Graph").get());
    s.Enter({300, 200});
    s.Move({302, 199});
    // The new chart follows the pointer with its top-left corner, on the grid.
    ASSERT_EQ(s.g->InternalPrototypes().ToVector().size(), 1u);
    auto* candidate = dynamic_cast<Charts::GraphNodeEntity*>(s.g->InternalPrototypes().ToVector()[0].get());
    ASSERT_NE(candidate, nullptr);
    EXPECT_EQ(candidate->GetLocation(), (Point{300, 200}));
    s.Press({302, 199});
    s.Release({302, 199});
    auto charts = ChartsOf(*s.g);
    ASSERT_EQ(charts.size(), 1u);
    auto* chart = charts[0];
    EXPECT_FALSE(chart->IsPrototype());
    EXPECT_EQ(chart->GetRectangle(), (Rect{300, 200, 500, 380}));
    EXPECT_EQ(s.toolbox.Factory(), nullptr);
    ASSERT_TRUE(chart->ChartPanel());
    const auto drawn = Shown(chart->DiagramComponent().Render());
    const auto* area = AreaShape(drawn);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->Box, (Rect{300, 207, 500, 373}));
}

TEST(ChartNodeTest, DraggingWithTheChartToolGivesTheChartTheDraggedRectangle) {
    struct Case {
        Point from, to;
        Rect placed;
    };
    const Case cases[] = {
        {{300, 200}, {521, 359}, {300, 200, 220, 160}},
        {{521, 359}, {300, 200}, {300, 200, 220, 160}},
        // A side not dragged keeps the preferred length.
        {{300, 200}, {560, 201}, {300, 200, 260, 380}},
    };
    for (const Case& c : cases) {
        ShownChart s;
        // Dragged across a node that is there already, which stays where it is.
        auto aux = s.Aux("x", "1", 400, 260);
        const Rect before = aux->GetRectangle();
        s.toolbox.SetFactory(Diagrams::Graphs::NodeRegistry::Find("Tarnwell.Graphs.Graph").get());
        s.Enter(c.from);
        s.Move(c.from);
        s.Press(c.from);
        s.Move({(c.from.X + c.to.X) / 2, (c.from.Y + c.to.Y) / 2}, Qt::LeftButton);
        s.Move(c.to, Qt::LeftButton);
        // While the button is held the chart shows the rectangle, still being placed.
        ASSERT_EQ(s.g->InternalPrototypes().ToVector().size(), 1u);
        EXPECT_EQ(dynamic_cast<Charts::GraphNodeEntity&>(*s.g->InternalPrototypes().ToVector()[0]).GetRectangle(), c.placed);
        s.Release(c.to);
        auto charts = ChartsOf(*s.g);
        ASSERT_EQ(charts.size(), 1u);
        EXPECT_EQ(charts[0]->GetRectangle(), c.placed);
        EXPECT_EQ(aux->GetRectangle(), before);
        EXPECT_TRUE(s.g->InternalPrototypes().ToVector().empty());
    }
}

}  // namespace
}  // namespace Tarnwell::Testing
