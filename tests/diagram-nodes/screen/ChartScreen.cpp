// A person-like look at a chart node: two auxiliaries (one a function of time) plotted by a chart
// node, beside a causal-loop diagram of three texts and arrows, in one diagram editor. The window
// is grabbed before the run (<prefix>-before.png) and after one run of the model through the
// variable layer's run driver with the default run settings (<prefix>-after.png).
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <exception>
#include <memory>

#include "Simulation.Quendel.Experiments.Presentation/Widgets/QtUiDispatcher.h"
#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "TestProject.h"
#include "support/EventWait.h"
#include "diagram-nodes/charts/ChartNode.h"
#include "diagram-nodes/charts/GraphNodeFactory.h"
#include "diagram-nodes/charts/view/ChartAreaView.h"
#include "diagram-nodes/cld/CldFactories.h"
#include "diagram-nodes/cld/CldNodes.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "model/variables/results/ResultGraph.h"
#include "model/variables/results/ResultMonitor.h"
#include "model/variables/results/ResultProcess.h"
#include "model/variables/results/ResultSimulation.h"
#include "model/variables/results/ResultSystemProjector.h"
#include "model/variables/results/ResultTask.h"

using namespace Tarnwell;
namespace Graphs = Diagrams::Graphs;
namespace Sfm = Diagrams::SFM::Nodes;
namespace Cld = Diagrams::CLD::Nodes;
namespace Charts = Diagrams::Charts;

namespace {

template <class T>
std::shared_ptr<T> Place(Graphs::Graph& g, Graphs::NodeFactory& factory, double x, double y) {
    auto node = std::static_pointer_cast<T>(factory.Create());
    node->SetLocation({x, y});
    g.Prototypes().Add(node);
    node->SetPrototype(false);
    return node;
}

// A new label on a shown diagram opens its text box, as after a click of the tool: type and close.
void Type(Diagrams::Nodes::TextNode& label, const char* text) {
    if (!label.LabelBox()) throw std::runtime_error("the label has no text box");
    label.LabelBox()->SetText(text);
    label.CloseLabelBox();
}

std::shared_ptr<Sfm::AuxiliaryNodeEntity> Auxiliary(Graphs::Graph& g, double x, double y, const char* name,
                                                     const char* expression) {
    auto node = Place<Sfm::AuxiliaryNodeEntity>(g, Sfm::AuxiliaryNodeFactory::Instance(), x, y);
    Type(*node->GetNamedNode(), name);
    node->SetExpressionText(expression);
    return node;
}

std::shared_ptr<Cld::TextNodeEntity> Text(Graphs::Graph& g, double x, double y, const char* text) {
    auto node = Place<Cld::TextNodeEntity>(g, Cld::TextNodeFactory::Instance(), x, y);
    Type(*node, text);
    return node;
}

std::shared_ptr<Cld::ArrowNodeEntity> Arrow(Graphs::Graph& g, Graphs::Node& from, Graphs::Node& to) {
    auto arrow = std::static_pointer_cast<Cld::ArrowNodeEntity>(Cld::ArrowNodeFactory::Instance().Create());
    g.Prototypes().Add(arrow);
    arrow->SetSourceNode(&from);
    arrow->SetTargetNode(&to);
    arrow->SetPrototype(false);
    return arrow;
}

// Results reach the user interface thread through Qt's event loop.
class QtMonitor final : public Results::ResultMonitor {
public:
    void BeginInvoke(std::function<void()> action) override { dispatcher_.Post(std::move(action)); }

private:
    ::Simulation::Quendel::Experiments::Presentation::Widgets::QtUiDispatcher dispatcher_;
};

// Runs the event loop until done answers true, for at most a minute.
bool Await(const std::function<bool()>& done) { return Tarnwell::Testing::ProcessEventsUntil(done); }

void Save(QWidget& window, const std::string& path) {
    QApplication::processEvents();
    if (!window.grab().save(QString::fromStdString(path), "PNG")) throw std::runtime_error("the picture was not saved");
}

int Run(int argc, char** argv) {
    if (argc < 2) throw std::runtime_error("usage: diagram-nodes.ChartScreen <prefix>");
    const std::string prefix = argv[1];
    Diagrams::Models::RegisterModelKinds();
    Charts::View::RegisterChartArea();
    Testing::TestProject project;
    auto g = project.AddGraph("Growth");

    QWidget window;
    window.setWindowTitle("Chart");
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto editor = Diagrams::Controls::DiagramEditor::Create();
    layout->addWidget(editor.get());
    window.resize(1200, 640);
    window.show();
    editor->Diagram().SetGraph(g);
    QApplication::processEvents();

    Auxiliary(*g, 60, 80, "rate", "0.5");
    Auxiliary(*g, 60, 220, "level", "10 + rate * time");
    auto chart = Place<Charts::GraphNodeEntity>(*g, Charts::GraphNodeFactory::Instance(), 200, 40);
    chart->SetPlotTitle(std::string("Rate and level"));
    chart->GetPlottedParameters().Add(Names::NamePath::FromString("rate"));
    chart->GetPlottedParameters().Add(Names::NamePath::FromString("level"));

    auto cause = Text(*g, 760, 80, "Births");
    auto stock = Text(*g, 980, 180, "Population");
    auto effect = Text(*g, 760, 290, "Deaths");
    Arrow(*g, *cause, *stock);
    // New arrows are straight: the two between the same texts are bent apart, as a user would.
    for (auto& arrow : {Arrow(*g, *stock, *effect), Arrow(*g, *effect, *stock)})
        arrow->GetCurveLayer().SetAlpha({0.5, 0.12});

    editor->SetTransform({1, {0, 0}});
    editor->SetVisibleDiagramCenter({590, 300});
    Save(window, prefix + "-before.png");

    // One run with the default run settings.
    ::Tarnwell::Results::ResultProviderList providers;
    chart->AddExperimentProviders(providers);
    if (providers.size() != 1) throw std::runtime_error("the chart made no provider");
    auto task = std::make_shared<::Tarnwell::Results::ResultTask>();
    task->Experiment.Verbose = false;
    task->Providers = providers;
    auto monitor = std::make_shared<QtMonitor>();
    auto& solution = project.Solution();
    solution.ResultProjector().PrepareSimulation();
    ::Tarnwell::Results::ResultProcess& process = solution.ResultSystem().Simulation()->GenerateProcess(monitor, 0);
    process.Start(task, task->RunCount, 0);
    auto area = chart->ChartPanel() ? Charts::View::DrawingOf(*chart->ChartPanel()) : nullptr;
    if (!area) throw std::runtime_error("the chart has no area");
    if (!Await([&] { return !process.IsRunning() && area->Layout(chart->ChartHostBounds()).Scrollers().front().ContentHeight > 0; }))
        throw std::runtime_error("the run showed nothing in the chart");
    Save(window, prefix + "-after.png");
    editor->Diagram().SetGraph(nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "diagram-nodes.ChartScreen: %s\n", e.what());
        return 1;
    }
}
