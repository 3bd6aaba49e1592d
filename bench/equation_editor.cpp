// The equation editor's own costs: a keystroke in the equation box (no model work), Apply of one
// changed equation as one undo step, and a change of the selected variable, among 10,000
// variables. The variables are fakes of the variable-model interface, so the model's compile and
// re-resolve are not part of these figures.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "SecondThread.h"
#include "equations/EditorHost.h"
#include "user-interface/equations/EquationPanel.h"

using namespace Tarnwell;
using namespace Tarnwell::UI::Testing;

namespace {

constexpr int Variables = 10000;

std::string Name(int i) {
    std::string s("v");
    s += std::to_string(i);
    return s;
}

struct Model {
    EditorHost host;
    std::vector<FakeVariableModel*> vars;
    Model() {
        for (int i = 0; i < Variables; ++i) {
            auto& v = host.Make<FakeVariableModel>(Name(i));
            v.Load(i == 0 ? std::string("1") : Name(i - 1) + " * 1.01");
            if (i > 0) v.parameters.Add(Name(i - 1));
            vars.push_back(&v);
        }
        host.Select(vars[Variables / 2]);
        host.Editor().Activate();
    }
};

// Made on first use; dropped before the application goes.
std::unique_ptr<Model> model;
Model& TheModel() {
    if (!model) model = std::make_unique<Model>();
    return *model;
}

void Keystroke(benchmark::State& state) {
    Model& m = TheModel();
    m.host.Select(m.vars[Variables / 2]);
    auto& box = m.host.Editor().EquationPage().EquationBox();
    box.setFocus();
    box.moveCursor(QTextCursor::End);
    for (auto _ : state) {
        QTest::keyClick(&box, Qt::Key_X);
        QTest::keyClick(&box, Qt::Key_Backspace);
    }
    state.SetItemsProcessed(2 * state.iterations());
    m.host.Editor().CancelButton().click();
}
BENCHMARK(Keystroke)->Unit(benchmark::kMicrosecond);

void Apply(benchmark::State& state) {
    Model& m = TheModel();
    FakeVariableModel* v = m.vars[Variables / 2];
    m.host.Select(v);
    auto& box = m.host.Editor().EquationPage().EquationBox();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        box.moveCursor(QTextCursor::End);
        box.insertPlainText(n++ % 2 ? QStringLiteral(" + 0") : QStringLiteral(" * 1"));
        state.ResumeTiming();
        m.host.Editor().ApplyChanges();
    }
    m.host.project.log.Clear();
}
BENCHMARK(Apply)->Unit(benchmark::kMicrosecond);

void SelectionChange(benchmark::State& state) {
    Model& m = TheModel();
    int i = 0;
    for (auto _ : state) m.host.Select(m.vars[static_cast<std::size_t>(i++ % Variables)]);
}
BENCHMARK(SelectionChange)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rc = RunWithSecondThread(argc, argv);
    model.reset();
    return rc;
}
