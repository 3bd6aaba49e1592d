// The pictures of the manual, taken from the program itself at build time:
//   manual-pictures <folder> [ru]
// It builds the main form offscreen, draws the Population model step by step as the manual tells
// it, runs it, opens the Simulation Specs dialog and the Equations page, builds the two-desk queue
// of the discrete-event chapter and runs it, and saves each view as a PNG into the folder. With
// "ru" the Russian texts are installed first.
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ManualDrawing.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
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
using namespace ManualDrawing;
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
// Each pass blocks until an event arrives; the single-shot limit only turns a hang into an error.
void Await(const std::function<bool()>& done, const char* what) {
    bool expired = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&expired] { expired = true; });
    limit.start(120000);
    while (!done()) {
        if (expired) throw std::runtime_error(std::string("timed out waiting for ") + what);
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// The form goes with nothing selected: the side editors go first in its teardown, and a selected
// variable would have the form choose between them as the diagrams are taken down.
void Close(ProjectForm& form, Graph& g) {
    Unselect(g);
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

void RunAndWait(ProjectForm& form, Node& chart) {
    form.Menu().StartItem()->trigger();
    Await([&] { return !form.Simulation().CanStop() && ChartDrawn(chart); }, "the run's chart");
}

// Getting started: the Population model drawn step by step, run, its equations and its specs.
void Population() {
    auto form = NewForm();
    Save(form->Window(), "window");
    UI::Documents::DiagramPage& page = *form->Diagrams().DiagramPageAt(0);
    Save(*page.DesignPage().ToolBar(), "toolbar");
    Graph& g = *page.Graph();
    Name(g, "Growth");
    auto& parameters = form->Project().Parameters();
    parameters.SetStopTime(50);
    parameters.SetDTime(0.25);

    Node& stock = Stock(g, "Population", "1000", 300, 180);
    Select(g, stock);
    Save(form->Window(), "step-stock");

    Node& births = Flow(g, Cloud(g, 80, 188), stock, "births", "birth_rate * Population");
    Node& deaths = Flow(g, stock, Cloud(g, 580, 188), "deaths", "death_rate * Population");
    Node& birthRate = Aux(g, "birth_rate", "0.03", 130, 70);
    Node& deathRate = Aux(g, "death_rate", "0.01", 510, 70);
    Select(g, births);
    Save(form->Window(), "step-flows");

    Link(g, birthRate, births);
    Link(g, deathRate, deaths);
    // Bent below the pipes, as a user would draw them.
    Link(g, stock, births, -0.3);
    Link(g, stock, deaths, 0.3);
    Node& chart = Chart(g, "Population", {"Population", "births", "deaths"}, 80, 290);
    Select(g, deathRate);
    Save(form->Window(), "step-links");

    form->Menu().SpecsItem()->trigger();
    Save(form->Window(), "specs");
    form->Overlay().Close();

    Unselect(g);
    RunAndWait(*form, chart);
    Centre(page, 360, 340);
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
    Graph& g = *page.Graph();
    Name(g, "Service");
    auto& parameters = form->Project().Parameters();
    parameters.SetStopTime(480);
    parameters.SetDTime(1);
    Node& line = Aux(g, "line", "Queue.create()", 60, 60);
    Node& desks = Aux(g, "desks", "Storage.create(2)", 60, 200);
    Node& arrivals = Aux(g, "arrivals", "Stream.exponential(1)", 460, 60);
    Node& customer = Aux(g, "customer",
                         "Block.queue(line) >>> Block.enter(desks) >>> Block.depart(line) >>> "
                         "Block.advance(exponential(1.2)) >>> Block.leave(desks) >>> Block.terminate",
                         260, 130);
    Node& traffic = Aux(g, "traffic", "do! Block.runByStream(arrivals, customer)", 460, 130);
    Node& waiting = Aux(g, "waiting", "Queue.content(line)", 260, 40);
    Node& busy = Aux(g, "busy", "Storage.contentUtilisation(desks)", 260, 220);
    Link(g, line, customer);
    Link(g, desks, customer);
    Link(g, arrivals, traffic);
    Link(g, customer, traffic);
    Link(g, line, waiting);
    Link(g, desks, busy);
    Node& chart = Chart(g, "Queue and desks", {"waiting", "busy"}, 60, 300);
    RunAndWait(*form, chart);
    Select(g, customer);
    Centre(page, 400, 330);
    Save(form->Window(), "desks");

    // The statistics of a long run, as the worked model reads them.
    Unselect(g);
    parameters.SetStopTime(10000);
    Aux(g, "waiting_time", "Queue.waitTime(line)", 620, 40);
    Aux(g, "queue_stats", "Queue.contentStats(line)", 760, 40);
    Aux(g, "desks_stats", "Storage.contentUtilisationStats(desks)", 900, 40);
    Node& results = Chart(g, "Results", {"waiting_time", "queue_stats", "desks_stats"}, 600, 110);
    ShowLastValueStatistics(results, 420, 560);
    RunAndWait(*form, results);
    Centre(page, 720, 360);
    Save(form->Window(), "desks-results");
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
        RegisterChartArea();
        Population();
        Desks();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "manual-pictures: %s\n", e.what());
        return 1;
    }
}
