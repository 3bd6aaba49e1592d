// The document area over the 2,000-node stock-and-flow diagram (StockFlowDiagram.h): opening it
// in the diagram table with its design and equations pages in a shown window (against an empty
// diagram), and switching between two such tabs. Each step ends with the window painted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <memory>

#include "SecondThread.h"
#include "StockFlowDiagram.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/DiagramTable.h"

using namespace Tarnwell;
using Tarnwell::Bench::Tank;
namespace Docs = UI::Documents;

namespace {

struct Area {
    QMainWindow window;
    Docs::DiagramTable* table = new Docs::DiagramTable();
    std::unique_ptr<Docs::DiagramTable> owned{table};
    Area() {
        window.setCentralWidget(table->TabControl());
        window.resize(1300, 860);
        window.show();
        QApplication::processEvents();
    }
    ~Area() {
        table->SetGraphs(nullptr);
        window.takeCentralWidget();
    }
    void Paint() {
        QApplication::processEvents();
        window.repaint();
    }
    // Shows the equations page of the selected diagram, then its design page again.
    void ShowBothPages() {
        if (auto* page = table->DiagramPageAt(table->SelectedIndex())) {
            page->NestedTable().TabControl()->setCurrentIndex(1);
            Paint();
            page->NestedTable().TabControl()->setCurrentIndex(0);
            Paint();
        }
    }
};

void OpenDiagram(benchmark::State& state) {
    const int stocks = static_cast<int>(state.range(0));
    Tank tank("A");
    Tarnwell::Bench::FillStockFlows(tank, stocks);
    state.counters["nodes"] = static_cast<double>(tank.g->InternalNodes().ToVector().size());
    Area area;
    for (auto _ : state) {
        area.table->SetGraphs(&tank.project.Graphs());
        area.Paint();
        area.ShowBothPages();
        state.PauseTiming();
        area.table->SetGraphs(nullptr);
        area.Paint();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenDiagram)->Arg(0)->Arg(120)->Unit(benchmark::kMillisecond)->Iterations(5);

void SwitchTabs(benchmark::State& state) {
    Tank tank("A");
    Tarnwell::Bench::FillStockFlows(tank, 120);
    tank.g = tank.project.AddGraph("B");
    Tarnwell::Bench::FillStockFlows(tank, 120);
    Area area;
    area.table->SetGraphs(&tank.project.Graphs());
    area.Paint();
    int i = 0;
    for (auto _ : state) {
        area.table->TabControl()->setCurrentIndex(++i % 2);
        area.Paint();
    }
}
BENCHMARK(SwitchTabs)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunWithSecondThread(argc, argv);
}
