// The pictures of the manual, taken from the program itself at build time:
//   manual-pictures <folder> [ru]
// It builds the main form offscreen, draws the Population model step by step as the manual tells
// it, runs it, opens the Simulation Specs dialog and the Equations page, builds the two-desk queue
// of the discrete-event chapter and runs it, and saves each view as a PNG into the folder. With
// "ru" the Russian texts are installed first.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "diagram-nodes/charts/ChartNode.h"
#include "diagram-nodes/charts/GraphNodeFactory.h"
#include "diagram-nodes/charts/view/ChartAreaView.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "diagram-nodes/model/stocks/StockFlowNodes.h"
#include "model/names/NamePath.h"
#include "model/variables/solutions/Solution.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/DiagramTable.h"
#include "user-interface/Overlays.h"
#include "user-interface/project/ProjectParameters.h"
#include "user-interface/shell/FileDialogs.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectForm.h"
#include "user-interface/shell/ProjectMenu.h"
#include "user-interface/shell/ProjectSimulation.h"
#include "user-interface/shell/Startup.h"

using namespace Tarnwell;
namespace G = Diagrams::Graphs;
namespace Sfm = Diagrams::SFM::Nodes;
namespace Charts = Diagrams::Charts;
using UI::Projects::ProjectForm;

namespace {

QString folder;

void Save(QWidget& widget, const char* name) {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    const QString path = QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (!widget.grab().save(path)) throw std::runtime_error("cannot save " + path.toStdString());
    std::printf("saved %s\n", qPrintable(path));
}

// Lets the program answer until done holds: a run reports its end through the event loop.
void Await(const std::function<bool()>& done, const char* what) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 120000) throw std::runtime_error(std::string("timed out waiting for ") + what);
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
}

template <class T>
std::shared_ptr<T> Place(G::Graph& g, G::NodeFactory& factory, double x, double y) {
    auto node = std::static_pointer_cast<T>(factory.Create());
    node->SetLocation({x, y});
    g.Prototypes().Add(node);
    node->SetPrototype(false);
    return node;
}

std::shared_ptr<Sfm::AuxiliaryNodeEntity> Aux(G::Graph& g, const char* name, const char* equation, double x, double y) {
    auto node = Place<Sfm::AuxiliaryNodeEntity>(g, Sfm::AuxiliaryNodeFactory::Instance(), x, y);
    node->GetNamedNode()->SetName(Names::Name::FromText(name));
    node->SetExpressionText(equation);
    return node;
}

void Link(G::Graph& g, G::Node& from, G::Node& to, double bend = 0) {
    auto link = std::static_pointer_cast<Sfm::LinkNodeEntity>(Sfm::LinkNodeFactory::Instance().Create());
    g.Prototypes().Add(link);
    link->SetSourceNode(&from);
    link->SetTargetNode(&to);
    link->SetPrototype(false);
    if (bend != 0) link->GetCurveLayer().SetAlpha({0.5, bend});
}

std::shared_ptr<Sfm::BoundaryNodeEntity> Cloud(G::Graph& g, double x, double y) {
    auto c = std::static_pointer_cast<Sfm::BoundaryNodeEntity>(Sfm::BoundaryNodeFactory::Instance().Create());
    c->SetRectangle({x, y, 25, 25});
    g.Nodes().Add(c);
    return c;
}

std::shared_ptr<Sfm::FlowNodeEntity> Flow(G::Graph& g, G::Node* from, G::Node* to, const char* rate, const char* equation) {
    auto f = std::static_pointer_cast<Sfm::FlowNodeEntity>(Sfm::FlowNodeFactory::Instance().Create());
    g.Prototypes().Add(f);
    f->SetSourceNode(from);
    f->SetTargetNode(to);
    f->SetPrototype(false);
    f->SetFlowBidirectional(false);
    f->GetRateNode()->GetNamedNode()->SetName(Names::Name::FromText(rate));
    f->GetRateNode()->SetExpressionText(equation);
    return f;
}

Charts::GraphNodeEntity& Chart(G::Graph& g, const char* title, const std::vector<const char*>& plotted, double x, double y) {
    auto chart = Place<Charts::GraphNodeEntity>(g, Charts::GraphNodeFactory::Instance(), x, y);
    chart->SetPlotTitle(title);
    for (const char* p : plotted) chart->GetPlottedParameters().Add(Names::NamePath::FromString(p));
    return *chart;
}

void Select(G::Graph& g, G::Node& node) {
    g.SelectedNodes().Clear();
    for (const auto& n : g.InternalNodes().ToVector())
        if (n.get() == &node) g.SelectedNodes().Add(n);
}

// The form goes with nothing selected: the side editors go first in its teardown, and a selected
// variable would have the form choose between them as the diagrams are taken down.
void Close(ProjectForm& form, G::Graph& g) {
    g.SelectedNodes().Clear();
    QCoreApplication::processEvents();
    form.ActionLog().Clear();
    form.Window().hide();
}

std::unique_ptr<ProjectForm> NewForm() {
    auto form = std::make_unique<ProjectForm>(
        [](Projects::Project& p) -> std::unique_ptr<Solutions::Solution> { return Solutions::BasicSolution::Make(p); });
    form->Window().resize(1180, 800);
    form->Window().show();
    if (!QTest::qWaitForWindowExposed(&form->Window())) throw std::runtime_error("the window was not shown");
    form->Guarded([&] { form->File().OpenMany({}); });
    form->Diagrams().TabControl()->setCurrentIndex(0);
    return form;
}

void RunAndWait(ProjectForm& form, Charts::GraphNodeEntity& chart) {
    form.Menu().StartItem()->trigger();
    Await([&] {
        auto panel = chart.ChartPanel();
        auto area = panel ? Charts::View::DrawingOf(*panel) : nullptr;
        return !form.Simulation().CanStop() && area && area->Layout(chart.ChartHostBounds()).Scrollers().front().ContentHeight > 0;
    }, "the run's chart");
}

// Getting started: the Population model drawn step by step, run, its equations and its specs.
void Population() {
    auto form = NewForm();
    Save(form->Window(), "window");
    UI::Documents::DiagramPage& page = *form->Diagrams().DiagramPageAt(0);
    Save(*page.DesignPage().ToolBar(), "toolbar");
    G::Graph& g = *page.Graph();
    g.SetName(Names::Name::FromText("Growth"));
    auto& parameters = form->Project().Parameters();
    parameters.SetStopTime(50);
    parameters.SetDTime(0.25);

    auto stock = Place<Sfm::StockNodeEntity>(g, Sfm::StockNodeFactory::Instance(), 300, 180);
    stock->GetNamedNode()->SetName(Names::Name::FromText("Population"));
    stock->SetExpressionText("1000");
    Select(g, *stock);
    Save(form->Window(), "step-stock");

    auto births = Flow(g, Cloud(g, 80, 188).get(), stock.get(), "births", "birth_rate * Population");
    auto deaths = Flow(g, stock.get(), Cloud(g, 580, 188).get(), "deaths", "death_rate * Population");
    auto birthRate = Aux(g, "birth_rate", "0.03", 130, 70);
    auto deathRate = Aux(g, "death_rate", "0.01", 510, 70);
    Select(g, *births->GetRateNode());
    Save(form->Window(), "step-flows");

    Link(g, *birthRate, *births->GetRateNode());
    Link(g, *deathRate, *deaths->GetRateNode());
    Link(g, *stock, *births->GetRateNode(), -0.3);
    Link(g, *stock, *deaths->GetRateNode(), 0.3);
    Charts::GraphNodeEntity& chart = Chart(g, "Population", {"Population", "births", "deaths"}, 80, 290);
    Select(g, *deathRate);
    Save(form->Window(), "step-links");

    form->Menu().SpecsItem()->trigger();
    Save(form->Window(), "specs");
    form->Overlay().Close();

    g.SelectedNodes().Clear();
    RunAndWait(*form, chart);
    page.DesignPage().Editor()->SetVisibleDiagramCenter({360, 340});
    Save(form->Window(), "run");

    page.NestedTable().TabControl()->setCurrentIndex(1);
    Save(form->Window(), "equations");
    page.NestedTable().TabControl()->setCurrentIndex(0);
    Close(*form, g);
}

// The discrete-event chapter: the two-desk queue, run.
void Desks() {
    auto form = NewForm();
    UI::Documents::DiagramPage& page = *form->Diagrams().DiagramPageAt(0);
    G::Graph& g = *page.Graph();
    g.SetName(Names::Name::FromText("Service"));
    auto& parameters = form->Project().Parameters();
    parameters.SetStopTime(480);
    parameters.SetDTime(1);
    auto line = Aux(g, "line", "Queue.create()", 60, 60);
    auto desks = Aux(g, "desks", "Storage.create(2)", 60, 200);
    auto arrivals = Aux(g, "arrivals", "Stream.exponential(1)", 460, 60);
    auto customer = Aux(g, "customer",
                        "Block.queue(line) >>> Block.enter(desks) >>> Block.depart(line) >>> "
                        "Block.advance(exponential(1.2)) >>> Block.leave(desks) >>> Block.terminate",
                        260, 130);
    auto traffic = Aux(g, "traffic", "do! Block.runByStream(arrivals, customer)", 460, 130);
    auto waiting = Aux(g, "waiting", "Queue.content(line)", 260, 40);
    auto busy = Aux(g, "busy", "Storage.contentUtilisation(desks)", 260, 220);
    Link(g, *line, *customer);
    Link(g, *desks, *customer);
    Link(g, *arrivals, *traffic);
    Link(g, *customer, *traffic);
    Link(g, *line, *waiting);
    Link(g, *desks, *busy);
    Charts::GraphNodeEntity& chart = Chart(g, "Queue and desks", {"waiting", "busy"}, 60, 300);
    RunAndWait(*form, chart);
    Select(g, *customer);
    page.DesignPage().Editor()->SetVisibleDiagramCenter({400, 330});
    Save(form->Window(), "desks");
    Close(*form, g);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    try {
        if (argc < 2) throw std::runtime_error("usage: manual-pictures <folder> [ru]");
        folder = QString::fromLocal8Bit(argv[1]);
        QDir().mkpath(folder);
        const bool russian = argc > 2 && std::string(argv[2]) == "ru";
        UI::Projects::Startup::ConfigureApplication(app);
        UI::Projects::Startup::InstallTranslations(app, russian ? QLocale(QLocale::Russian, QLocale::Russia) : QLocale(QLocale::English));
        Designer::Nodes::NodeRegistry::Register();
        Charts::View::RegisterChartArea();
        Population();
        Desks();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "manual-pictures: %s\n", e.what());
        return 1;
    }
}
