// A person-like look at a stock-and-flow model: a cloud, a flow into a stock, a flow out of it
// into a cloud, and an auxiliary linked to the outflow's rate, beside the model text. The window
// is grabbed into the PNG named by the first argument.
#include <QApplication>
#include <QHBoxLayout>
#include <QWidget>
#include <cstdio>
#include <exception>
#include <memory>

#include "Tarnwell.Diagrams.Controls/panel/DiagramPanel.h"
#include "TestProject.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/stocks/StockFlowNodes.h"
#include "diagram-nodes/text/view/ModelControl.h"
#include "model/names/AdapterServer.h"

using namespace Tarnwell;
namespace Graphs = Diagrams::Graphs;
namespace Sfm = Diagrams::SFM::Nodes;

namespace {

// Names a node through its label. An open edit box is filled and closed, and without one the name
// is set directly. It throws if the node has no label, so a node must be complete before it is
// named.
void Name(Diagrams::Nodes::BindingNode& node, const char* name) {
    Diagrams::Nodes::NamedNode* label = node.GetNamedNode();
    if (!label) throw std::runtime_error("a node has no name label");
    if (label->LabelBox()) {
        label->LabelBox()->SetText(name);
        label->CloseLabelBox();
    } else {
        label->SetName(Names::Name::FromText(name));
    }
}

// Creates a node and casts it to T without a check, so T must match what the given factory
// creates.
template <class T>
std::shared_ptr<T> Make(Graphs::NodeFactory& factory) {
    return std::static_pointer_cast<T>(factory.Create());
}

int Run(int argc, char** argv) {
    // Checked before any window or project is set up, as argv[1] is used only at the very end.
    if (argc < 2) throw std::runtime_error("usage: diagram-nodes.StockScreen <png>");
    Diagrams::Models::RegisterModelKinds();
    Testing::TestProject project;
    auto g = project.AddGraph("Tank");

    QWidget window;
    window.setWindowTitle("Stock and flows");
    auto* layout = new QHBoxLayout(&window);
    auto diagram = std::make_shared<Diagrams::Controls::Diagram>();
    diagram->SetGraph(g);
    auto* panel = new Diagrams::Controls::DiagramPanel(diagram);
    auto* text = new UI::Models::ModelControl();
    layout->addWidget(panel, 3);
    layout->addWidget(text, 2);
    window.resize(1300, 600);
    window.show();
    QApplication::processEvents();

    // The stock goes through the prototype list first and becomes an ordinary node with
    // AddPrototypeRange. Its name and initial value follow, since the label is needed for the
    // name.
    auto stock = Make<Sfm::StockNodeEntity>(Sfm::StockNodeFactory::Instance());
    stock->SetLocation({300, 180});
    g->Prototypes().Add(stock);
    g->Nodes().AddPrototypeRange({stock});
    Name(*stock, "Water");
    stock->SetExpressionText("100");

    // Clouds are added straight to the nodes, with no prototype step and no name. The left one
    // covers x from 80 to 105 and y from 188 to 213.
    auto cloud = [&](double x, double y) {
        auto c = Make<Sfm::BoundaryNodeEntity>(Sfm::BoundaryNodeFactory::Instance());
        c->SetRectangle({x, y, 25, 25});
        g->Nodes().Add(c);
        return c;
    };
    auto left = cloud(80, 188);
    auto right = cloud(620, 188);
    // Makes a named flow between two nodes. Both ends are set while the flow is still a prototype,
    // and its rate is looked up only after AddPrototypeRange. The name and equation belong to the
    // rate node and not to the flow.
    auto flow = [&](Graphs::Node* from, Graphs::Node* to, const char* rate, const char* equation) {
        auto f = Make<Sfm::FlowNodeEntity>(Sfm::FlowNodeFactory::Instance());
        g->Prototypes().Add(f);
        f->SetSourceNode(from);
        f->SetTargetNode(to);
        g->Nodes().AddPrototypeRange({f});
        if (!f->GetRateNode()) throw std::runtime_error("a flow has no rate");
        Name(*f->GetRateNode(), rate);
        f->GetRateNode()->SetExpressionText(equation);
        return f;
    };
    auto in = flow(left.get(), stock.get(), "inflow", "5");
    auto out = flow(stock.get(), right.get(), "drain", "share * Water");
    // Makes the drain one-way, so the picture shows one flow of each sort.
    out->SetFlowBidirectional(false);

    auto share = Make<Sfm::AuxiliaryNodeEntity>(Sfm::AuxiliaryNodeFactory::Instance());
    share->SetLocation({520, 300});
    g->Prototypes().Add(share);
    g->Nodes().AddPrototypeRange({share});
    Name(*share, "share");
    share->SetExpressionText("0.1");
    auto link = Make<Sfm::LinkNodeEntity>(Sfm::LinkNodeFactory::Instance());
    g->Nodes().Add(link);
    link->SetSourceNode(share.get());
    // The link ends on the flow's rate, because the rate holds the equation that uses "share". A
    // link does not accept the flow itself as an end.
    link->SetTargetNode(out->GetRateNode());
    link->RequirePolarityNode();

    // This local server is gone before the window is, so the navigator is detached from it further
    // down.
    Names::AdapterServer server(static_cast<Names::INameSpace*>(g.get()));
    server.Activate();
    text->Navigator().SetAdapterServer(&server);

    // The handles of the drawn nodes must be kept until the picture is saved, and each is disposed
    // of afterwards.
    std::vector<Diagrams::Controls::Rendering::Disposable> shown;
    auto& canvas = panel->DiagramContent().BasicContent();
    for (const auto& n : g->InternalNodes().ToVector())
        if (auto* d = dynamic_cast<Diagrams::Controls::IDiagramNode*>(n.get()))
            shown.push_back(d->DiagramComponent().Render().Show(canvas));
    // The view is set after the nodes are drawn, and the events are processed once more so that
    // the grab below sees the final state.
    panel->SetTransform({1, {0, 0}});
    panel->SetVisibleDiagramCenter({330, 220});
    QApplication::processEvents();

    if (!window.grab().save(argv[1], "PNG")) throw std::runtime_error("the picture was not saved");
    // The pictures go first, then the link to the name server, and the diagram gives up its graph
    // last.
    for (auto& d : shown) d.Dispose();
    text->Navigator().SetAdapterServer(nullptr);
    diagram->SetGraph(nullptr);
    (void)in;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The application object must exist before Run creates a widget, and it outlives them all. A
    // failure is printed and becomes exit code 1.
    QApplication app(argc, argv);
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "diagram-nodes.StockScreen: %s\n", e.what());
        return 1;
    }
}
