// The variable pickers over a project of 10,000 names (20 diagrams of 500 variables): opening
// the name location overlay, locating a path and selecting it; and filling the names tree of
// the parameter edit box from the adapter server.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>
#include <memory>
#include <string>

#include "SecondThread.h"
#include "model/TestTree.h"
#include "model/names/AdapterServer.h"
#include "user-interface/pickers/NameLocationControl.h"
#include "user-interface/pickers/ParameterEditBox.h"

namespace {

using namespace Tarnwell;

struct BigModel {
    Names::Testing::Tree tree;
    // Made by the tree, which therefore has to be declared before it.
    Names::Testing::TestSpace* model = tree.Space("Model");
    std::vector<Names::Testing::TestSpace*> diagrams;
    std::unique_ptr<Names::AdapterServer> server;

    BigModel() {
        // Each diagram repeats the names Variable1 to Variable500, so a name is unique only within
        // its diagram: 20 times 500 gives the 10,000.
        for (int d = 1; d <= 20; ++d) {
            auto* diagram = tree.Space("Diagram" + std::to_string(d), model);
            diagrams.push_back(diagram);
            std::vector<Names::Testing::TestItem*> items;
            for (int v = 1; v <= 500; ++v) items.push_back(tree.Item("Variable" + std::to_string(v)));
            diagram->AddRange(items);
        }
        server = std::make_unique<Names::AdapterServer>(model);
        server->Activate();
    }
    // The server works on the tree's model, so it is stopped and destroyed while the tree still
    // exists.
    ~BigModel() {
        server->Deactivate();
        server.reset();
    }
};

// Built on the first call, which both benchmarks make before their timed loops, and then shared,
// so neither may leave it changed.
BigModel& Model() {
    static BigModel m;
    return m;
}

// Open, locate, select, and close again (the closing clears the tree).
void PickerOpenLocateSelect(benchmark::State& state) {
    BigModel& m = Model();
    UI::Pickers::NameLocationControl picker;
    const auto path = Names::NamePath::FromString("Variable377");
    for (auto _ : state) {
        // The index counts from 0, so this is Diagram14. The diagram has to be given because each
        // of the twenty has a Variable377.
        picker.SetNameLocation(Names::NameLocation{m.diagrams[13], path});
        picker.show();
        // Handles the events pending after the show, so that their work falls within the measured
        // time.
        QApplication::processEvents();
        QTreeWidgetItem* current = picker.ModelTree()->currentItem();
        if (!current || current->text(0) != QStringLiteral("Variable377")) state.SkipWithError("not selected");
        state.PauseTiming();
        picker.hide();
        // Resetting the location makes the next iteration locate the path afresh, though it is the
        // same one.
        picker.SetNameLocation(std::nullopt);
        state.ResumeTiming();
    }
}
BENCHMARK(PickerOpenLocateSelect)->Unit(benchmark::kMillisecond);

void NamesTreeFill(benchmark::State& state) {
    BigModel& m = Model();
    UI::Pickers::ParameterEditBox box;
    box.show();
    for (auto _ : state) {
        box.SetAdapterServer(m.server.get());
        QApplication::processEvents();
        // Just one top-level entry is expected, although the model holds twenty diagrams.
        if (box.NamesTree()->topLevelItemCount() != 1) state.SkipWithError("no tree");
        state.PauseTiming();
        // Taking the server away untimed makes the next iteration set it anew and not repeat the
        // one already there.
        box.SetAdapterServer(nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(NamesTreeFill)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the application object, which picks its platform when constructed. It
    // lets the bench run without a display, while a platform set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The widgets need this object, so it is made before the benchmarks run and lives until they
    // have ended.
    QApplication app(argc, argv);
    return RunWithSecondThread(argc, argv);
}
