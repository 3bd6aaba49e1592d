// A person-like look at a small model: linked auxiliaries (one with a syntax error, one without
// an equation) in a diagram panel beside the model control showing the diagram's text. A click
// selects the second block; the window is grabbed into the PNG named by the first argument.
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <exception>
#include <memory>

#include "Tarnwell.Diagrams.Controls/panel/DiagramPanel.h"
#include "TestProject.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "diagram-nodes/text/ModelTextNodes.h"
#include "diagram-nodes/text/view/ModelControl.h"
#include "model/names/AdapterServer.h"

using namespace Tarnwell;
namespace Graphs = Diagrams::Graphs;
namespace Sfm = Diagrams::SFM::Nodes;

namespace {

// Builds one auxiliary and puts it on the graph: the node is positioned, registered as a
// prototype, turned into an ordinary node by AddPrototypeRange, and only then named through its
// label. The name must be set after that step, because the label is looked up on the finished node
// and a missing one is an error.
std::shared_ptr<Sfm::AuxiliaryNodeEntity> Place(Graphs::Graph& g, double x, double y, const char* name,
                                                const char* expression) {
    auto node = std::static_pointer_cast<Sfm::AuxiliaryNodeEntity>(Sfm::AuxiliaryNodeFactory::Instance().Create());
    node->SetLocation({x, y});
    g.Prototypes().Add(node);
    g.Nodes().AddPrototypeRange({node});
    Diagrams::Nodes::NamedNode* label = node->GetNamedNode();
    if (!label) throw std::runtime_error("the auxiliary has no name label");
    // If the label already has an edit box open, the name is entered in the box and the box is
    // closed, as a user would do it. Otherwise the name is set directly.
    if (label->LabelBox()) {
        label->LabelBox()->SetText(name);
        label->CloseLabelBox();
    } else {
        label->SetName(Names::Name::FromText(name));
    }
    // An empty string leaves the auxiliary without an equation, which is how "target" is made. The
    // pointer itself must not be null.
    if (*expression) node->SetExpressionText(expression);
    return node;
}

// Adds the link to the graph before giving it its ends. The polarity node is asked for last, when
// both ends are known.
void Link(Graphs::Graph& g, Graphs::Node& from, Graphs::Node& to) {
    auto link = std::static_pointer_cast<Sfm::LinkNodeEntity>(Sfm::LinkNodeFactory::Instance().Create());
    g.Nodes().Add(link);
    link->SetSourceNode(&from);
    link->SetTargetNode(&to);
    link->RequirePolarityNode();
}

int Run(int argc, char** argv) {
    if (argc < 2) throw std::runtime_error("usage: diagram-nodes.ModelScreen <png>");
    Diagrams::Models::RegisterModelKinds();
    Testing::TestProject project;
    auto g = project.AddGraph("Growth");

    QWidget window;
    window.setWindowTitle("Model");
    auto* layout = new QHBoxLayout(&window);
    auto diagram = std::make_shared<Diagrams::Controls::Diagram>();
    diagram->SetGraph(g);
    auto* panel = new Diagrams::Controls::DiagramPanel(diagram);
    auto* text = new UI::Models::ModelControl();
    layout->addWidget(panel, 3);
    layout->addWidget(text, 2);
    window.resize(1200, 560);
    window.show();
    QApplication::processEvents();

    auto rate = Place(*g, 80, 80, "rate", "0.05");
    // The product lacks its right operand, so this is the auxiliary with the syntax error.
    // "growth" uses it and therefore cannot be resolved either.
    auto capital = Place(*g, 300, 80, "capital", "1000 *");
    auto growth = Place(*g, 190, 240, "growth", "rate * capital");
    auto target = Place(*g, 420, 240, "target", "");
    Link(*g, *rate, *growth);
    Link(*g, *capital, *growth);
    Link(*g, *growth, *target);

    // The server is declared after the window and so is destroyed before it. The text control must
    // let go of it before Run returns.
    Names::AdapterServer server(static_cast<Names::INameSpace*>(g.get()));
    server.Activate();
    text->Navigator().SetAdapterServer(&server);

    // Keeps one handle for each drawn node, so that the pictures can be taken off the canvas again
    // at the end. Nodes that are not IDiagramNode are skipped.
    std::vector<Diagrams::Controls::Rendering::Disposable> shown;
    auto& canvas = panel->DiagramContent().BasicContent();
    for (const auto& n : g->InternalNodes().ToVector())
        if (auto* d = dynamic_cast<Diagrams::Controls::IDiagramNode*>(n.get()))
            shown.push_back(d->DiagramComponent().Render().Show(canvas));
    panel->SetTransform({1, {0, 0}});
    panel->SetVisibleDiagramCenter({300, 200});
    QApplication::processEvents();

    // Click into the second block (growth, which cannot be resolved while capital has an error).
    if (text->Blocks().size() < 2) throw std::runtime_error("the model text has no blocks");
    const auto& block = text->Blocks()[1];
    // Six units below the block's top edge, so that the point falls inside the block and not on
    // its border.
    const QPointF at(120, block.Top + 6);
    QMouseEvent press(QEvent::MouseButtonPress, at, text->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The event goes to the viewport, because a scroll area gets its mouse input there. sendEvent
    // delivers it at once, and processEvents then handles what the click has queued.
    QApplication::sendEvent(text->viewport(), &press);
    QApplication::processEvents();
    if (!text->SelectedNode() || !text->SelectedNode()->IsHighlighted())
        throw std::runtime_error("the click selected no block");

    if (!window.grab().save(argv[1], "PNG")) throw std::runtime_error("the picture was not saved");
    // Takes things down in reverse: first the node pictures, then the name server, then the graph.
    for (auto& d : shown) d.Dispose();
    text->Navigator().SetAdapterServer(nullptr);
    diagram->SetGraph(nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "diagram-nodes.ModelScreen: %s\n", e.what());
        return 1;
    }
}
