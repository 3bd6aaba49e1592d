// The equation editor over real model nodes: a diagram of 10,000 auxiliaries in a chain
// (v0 = 1, vi = v(i-1) + 1, each linked from the one before) in a project with its solution, the
// editor on the middle auxiliary and the project's model text shown beside it. A keystroke in
// the equation box must do no model work; Apply of one changed equation runs the text, compile,
// re-resolve, tasks and the variable's model-text line, up to the painted frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include "SecondThread.h"
#include "Tarnwell.Diagrams/ids/Id.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "diagram-nodes/text/view/ModelControl.h"
#include "equations/EditorHost.h"
#include "model/tasks/TaskList.h"
#include "user-interface/equations/EquationPanel.h"

using namespace Tarnwell;
using namespace Tarnwell::UI::Testing;
namespace Sfm = Diagrams::SFM::Nodes;

namespace {

constexpr int Variables = 10000;

std::string Name(int i) { return "v" + std::to_string(i); }

struct Model {
    EditorHost host;
    std::shared_ptr<Diagrams::Graphs::Graph> g;
    std::vector<std::shared_ptr<Sfm::AuxiliaryNodeEntity>> nodes;
    UI::Models::ModelControl* text = nullptr;

    Model() {
        Diagrams::Models::RegisterModelKinds();
        g = host.project.graphs.Builder().CreateGraph(Diagrams::Ids::Id::Gen());
        g->SetName(Names::Name::FromText("Chain"));
        for (int i = 0; i < Variables; ++i) {
            auto node = std::static_pointer_cast<Sfm::AuxiliaryNodeEntity>(Sfm::AuxiliaryNodeFactory::Instance().Create());
            node->SetLocation({40.0 * (i % 100), 60.0 * (i / 100)});
            g->Prototypes().Add(node);
            node->SetPrototype(false);
            node->GetNamedNode()->SetName(Names::Name::FromText(Name(i)));
            node->SetExpressionText(i == 0 ? "1" : Name(i - 1) + " + 1");
            if (i > 0) {
                auto link = std::static_pointer_cast<Sfm::LinkNodeEntity>(Sfm::LinkNodeFactory::Instance().Create());
                g->Prototypes().Add(link);
                link->SetSourceNode(nodes.back().get());
                link->SetTargetNode(node.get());
                link->SetPrototype(false);
            }
            nodes.push_back(node);
        }
        // The graph joins, built, as the program's project joins one: solution, project, list.
        Events::EventArgs& e = Events::EventArgs::Empty();
        g->TriggerSolutionChanging(e);
        g->SetSolutionCSharp(host.project.solution.get());
        g->TriggerProjectChanging(e);
        g->SetProjectCSharp(&host.project);
        host.project.graphs.Add(g);
        g->TriggerProjectChanged(e);
        g->TriggerSolutionChanged(e);
        g->TriggerSolutionEnter(e);
        host.project.log.Clear();
        text = new UI::Models::ModelControl(host.host.Window().centralWidget());
        text->setMinimumHeight(240);
        host.host.Window().centralWidget()->layout()->addWidget(text);
        text->Navigator().SetAdapterServer(&host.project.server);
        host.Select(&Selected());
        host.Editor().Activate();
        QApplication::processEvents();
    }
    ~Model() {
        host.Select(nullptr);
        text->Navigator().SetAdapterServer(nullptr);
        Events::EventArgs& e = Events::EventArgs::Empty();
        g->TriggerSolutionLeave(e);
        g->TriggerSolutionChanging(e);
        g->SetSolutionCSharp(nullptr);
        g->TriggerProjectChanging(e);
        g->SetProjectCSharp(nullptr);
        host.project.graphs.Remove(static_cast<Names::INamed*>(g.get()));
        g->TriggerProjectChanged(e);
        g->TriggerSolutionChanged(e);
        host.project.log.Clear();
    }
    Sfm::AuxiliaryNodeEntity& Selected() const { return *nodes[Variables / 2]; }
    QPlainTextEdit& Box() const { return host.Editor().EquationPage().EquationBox(); }
    std::size_t Tasks() const { return host.project.solution->TaskList().Count(); }
};

// Made on first use; dropped before the application goes.
std::unique_ptr<Model> model;
Model& TheModel() {
    if (!model) model = std::make_unique<Model>();
    return *model;
}

void Keystroke(benchmark::State& state) {
    Model& m = TheModel();
    const std::string before = m.Selected().GetExpression();
    const auto records = m.host.project.log.Count();
    auto& box = m.Box();
    box.setFocus();
    box.moveCursor(QTextCursor::End);
    for (auto _ : state) {
        QTest::keyClick(&box, Qt::Key_X);
        QTest::keyClick(&box, Qt::Key_Backspace);
    }
    state.SetItemsProcessed(2 * state.iterations());
    if (m.Selected().GetExpression() != before || m.host.project.log.Count() != records)
        state.SkipWithError("a keystroke reached the model");
    m.host.Editor().ResetChanges();
}
BENCHMARK(Keystroke)->Unit(benchmark::kMicrosecond);

void Apply(benchmark::State& state) {
    Model& m = TheModel();
    const QString before = m.Box().toPlainText();
    const QString changed = before + QStringLiteral(" + 0");
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString& next = n++ % 2 ? before : changed;
        m.Box().setPlainText(next);
        if (n % 256 == 0) m.host.project.log.Clear();
        state.ResumeTiming();
        m.host.Editor().ApplyChanges();
        // The posted model-text line and the frame that shows it.
        QApplication::processEvents();
        state.PauseTiming();
        if (QString::fromStdString(m.Selected().GetExpression()) != next || m.Tasks() != 0) {
            state.SkipWithError("Apply did not reach the model cleanly");
            break;
        }
        state.ResumeTiming();
    }
    m.host.project.log.Clear();
}
BENCHMARK(Apply)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rc = RunWithSecondThread(argc, argv);
    model.reset();
    return rc;
}
