/*
 * Draws stocks, flows, links and charts straight into a diagram's graph, without mouse or menus,
 * and adjusts what is selected and shown. The builders take a node from its factory, add it to the
 * graph and fill in its texts. Most return a reference that the caller hands to later steps: nodes
 * to Flow and Link as ends, charts to ShowLastValueStatistics and ChartDrawn. Nothing is kept here
 * between calls, so both ends must exist before they are joined.
 */
#include "ManualDrawing.h"

#include <memory>

#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "diagram-nodes/charts/ChartNode.h"
#include "diagram-nodes/charts/GraphNodeFactory.h"
#include "diagram-nodes/charts/PlotType.h"
#include "diagram-nodes/charts/view/ChartAreaView.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "diagram-nodes/model/stocks/StockFlowNodes.h"
#include "model/names/NamePath.h"
#include "user-interface/DiagramPage.h"

namespace ManualDrawing {

using namespace Tarnwell;
namespace G = Diagrams::Graphs;
namespace Sfm = Diagrams::SFM::Nodes;
namespace Charts = Diagrams::Charts;

namespace {

template <class T>
T& Place(Graph& g, G::NodeFactory& factory, double x, double y) {
    // The cast is unchecked: T must be the type this factory creates.
    auto node = std::static_pointer_cast<T>(factory.Create());
    node->SetLocation({x, y});
    g.Prototypes().Add(node);
    node->SetPrototype(false);
    // The local shared pointer ends here, so the reference lives only as long as the graph holds
    // the node.
    return *node;
}

}  // namespace

void Name(Graph& g, const char* name) { g.SetName(Names::Name::FromText(name)); }

Node& Stock(Graph& g, const char* name, const char* initial, double x, double y) {
    auto& stock = Place<Sfm::StockNodeEntity>(g, Sfm::StockNodeFactory::Instance(), x, y);
    stock.GetNamedNode()->SetName(Names::Name::FromText(name));
    stock.SetExpressionText(initial);
    return stock;
}

Node& Aux(Graph& g, const char* name, const char* equation, double x, double y) {
    auto& node = Place<Sfm::AuxiliaryNodeEntity>(g, Sfm::AuxiliaryNodeFactory::Instance(), x, y);
    node.GetNamedNode()->SetName(Names::Name::FromText(name));
    node.SetExpressionText(equation);
    return node;
}

Node& Cloud(Graph& g, double x, double y) {
    auto c = std::static_pointer_cast<Sfm::BoundaryNodeEntity>(Sfm::BoundaryNodeFactory::Instance().Create());
    // x and y are the upper left corner, not the middle: a cloud at (80, 188) reaches to (105,
    // 213).
    c->SetRectangle({x, y, 25, 25});
    g.Nodes().Add(c);
    return *c;
}

Node& Flow(Graph& g, Node& from, Node& to, const char* rate, const char* equation) {
    auto f = std::static_pointer_cast<Sfm::FlowNodeEntity>(Sfm::FlowNodeFactory::Instance().Create());
    g.Prototypes().Add(f);
    // Both ends are set while the flow is still a prototype, so it is already connected when it
    // becomes an ordinary node.
    f->SetSourceNode(&from);
    f->SetTargetNode(&to);
    f->SetPrototype(false);
    f->SetFlowBidirectional(false);
    f->GetRateNode()->GetNamedNode()->SetName(Names::Name::FromText(rate));
    f->GetRateNode()->SetExpressionText(equation);
    // Name and equation belong to the rate node, not to the flow, so a later Link or Select acts
    // on the rate.
    return *f->GetRateNode();
}

void Link(Graph& g, Node& from, Node& to, double bend) {
    auto link = std::static_pointer_cast<Sfm::LinkNodeEntity>(Sfm::LinkNodeFactory::Instance().Create());
    g.Prototypes().Add(link);
    link->SetSourceNode(&from);
    link->SetTargetNode(&to);
    link->SetPrototype(false);
    // The first number stays 0.5 and only the second follows bend; a bend of 0 leaves the curve as
    // the factory made it.
    if (bend != 0) link->GetCurveLayer().SetAlpha({0.5, bend});
}

Node& Chart(Graph& g, const char* title, std::initializer_list<const char*> plotted, double x, double y) {
    auto& chart = Place<Charts::GraphNodeEntity>(g, Charts::GraphNodeFactory::Instance(), x, y);
    chart.SetPlotTitle(title);
    // Plotted variables are given by name, not by node, and are added in the order listed.
    for (const char* p : plotted) chart.GetPlottedParameters().Add(Names::NamePath::FromString(p));
    return chart;
}

void ShowLastValueStatistics(Node& node, double width, double height) {
    // Throws std::bad_cast if the node is not a chart.
    auto& chart = dynamic_cast<Charts::GraphNodeEntity&>(node);
    chart.SetPlotType(Charts::Plots::PlotType::LastValueStats);
    // The upper left corner stays in place; only the size changes.
    chart.SetRectangle({chart.Left(), chart.Top(), width, height});
}

// Meant to be asked repeatedly while a run goes on: a node that is no chart, a missing panel or
// drawing and an empty layout all give false instead of an error. Only the first scroller is
// looked at, and it counts once its content has some height.
bool ChartDrawn(Node& node) {
    auto* chart = dynamic_cast<Charts::GraphNodeEntity*>(&node);
    auto panel = chart ? chart->ChartPanel() : nullptr;
    auto area = panel ? Charts::View::DrawingOf(*panel) : nullptr;
    if (!area) return false;
    const auto scrollers = area->Layout(chart->ChartHostBounds()).Scrollers();
    return !scrollers.empty() && scrollers.front().ContentHeight > 0;
}

void Select(Graph& g, Node& node) {
    g.SelectedNodes().Clear();
    // The selection takes the graph's own pointer, so the node is looked up by address. If it is
    // not among the internal nodes, the selection stays empty.
    for (const auto& n : g.InternalNodes().ToVector())
        if (n.get() == &node) g.SelectedNodes().Add(n);
}

void Unselect(Graph& g) { g.SelectedNodes().Clear(); }

void Centre(UI::Documents::DiagramPage& page, double x, double y) {
    page.DesignPage().Editor()->SetVisibleDiagramCenter({x, y});
}

void RegisterChartArea() { Charts::View::RegisterChartArea(); }

}  // namespace ManualDrawing
