// The person-like check of the charts drawn with the diagram: the Population sample opened in
// the main form and run with Start, then looked at as a user would at 35 %, 100 % and 300 %; the
// stock dragged onto the chart (it lies over it) and a cloud dragged under its edge (the chart
// covers it); and a new chart placed by a click of the chart tool. Pictures go into the folder
// given as the first argument: population-35.png, population-100.png, population-300.png,
// population-dragged.png, population-dragged-300.png, population-new-chart.png, and the chart as
// a table before and after its table is scrolled sideways (population-table*.png). Where xdotool
// is installed, the table is then scrolled by the wheel under the real pointer, down and
// sideways, four of its lines selected by a drag, copied with Ctrl+C and pasted into an
// auxiliary's equation field, not applied (population-table-wheel.png,
// population-table-selected.png, population-table-pasted.png). A second argument "ru" shows the
// Russian interface.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "diagram-nodes/charts/ChartNode.h"
#include "diagram-nodes/charts/PlotType.h"
#include "diagram-nodes/charts/view/ChartAreaView.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "model/variables/solutions/Solution.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/shell/FileDialogs.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectForm.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectMenu.h"
#include "user-interface/shell/ProjectSimulation.h"
#include "user-interface/shell/Startup.h"
#include "support/EventWait.h"
#include "support/ProgramFolder.h"

using namespace Tarnwell;
using namespace Tarnwell::UI;
namespace Charts = Diagrams::Charts;
using Diagrams::Geometric::Point;

namespace {

bool Save(QWidget& window, const QString& path) {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    bool ok = window.grab().save(path);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    return ok;
}

bool Await(const std::function<bool()>& done) { return Testing::ProcessEventsUntil(done); }

// xdotool runs while the program goes on answering: its input reaches the program through the
// event loop.
void X(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForStarted();
    while (p.state() != QProcess::NotRunning) {
        p.waitForFinished(10);
        QCoreApplication::processEvents();
    }
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

int Scenes(const QString& dir) {
    int failures = 0;
    UI::Projects::ProjectForm form(
        [](Tarnwell::Projects::Project& p) -> std::unique_ptr<Solutions::Solution> { return Solutions::BasicSolution::Make(p); });
    form.Window().resize(1500, 900);
    form.Window().show();
    if (!QTest::qWaitForWindowExposed(&form.Window())) throw std::runtime_error("the window was not shown");
    form.File().OpenMany({QString::fromStdString(::Tarnwell::Testing::FromProgramFolder(TARNWELL_SAMPLES_DIR "/Population.quendel"))});
    Documents::DiagramPage* page = form.Diagrams().DiagramPageAt(0);
    if (!page) throw std::runtime_error("the sample has no diagram");
    Diagrams::Controls::DiagramEditor* editor = page->DesignPage().Editor();
    Charts::GraphNodeEntity* chart = nullptr;
    Diagrams::Nodes::RectangleNode* stock = nullptr;
    Diagrams::Nodes::RectangleNode* cloud = nullptr;
    for (const auto& n : page->Graph()->InternalNodes().ToVector()) {
        const std::string& kind = n->Factory().QualifiedName();
        if (kind == "Tarnwell.Graphs.Graph") chart = dynamic_cast<Charts::GraphNodeEntity*>(n.get());
        if (kind == "Tarnwell.SFM.Stock") stock = dynamic_cast<Diagrams::Nodes::RectangleNode*>(n.get());
        if (kind == "Tarnwell.SFM.Boundary") {
            auto* c = dynamic_cast<Diagrams::Nodes::RectangleNode*>(n.get());
            if (!cloud || (c && c->Left() > cloud->Left())) cloud = c;
        }
    }
    if (!chart || !stock || !cloud) throw std::runtime_error("the sample lacks its chart, stock or clouds");

    form.Menu().StartItem()->trigger();
    auto area = [&] { return chart->ChartPanel() ? Charts::View::DrawingOf(*chart->ChartPanel()) : nullptr; };
    if (!Await([&] {
            auto a = area();
            return !form.Simulation().CanStop() && a && a->Layout(chart->ChartHostBounds()).Scrollers().front().ContentHeight > 0;
        }))
        throw std::runtime_error("the run showed nothing in the chart");

    QWidget& window = form.Window();
    auto view = [&](double scale, Point centre) {
        editor->SetTransform({scale, {0, 0}});
        editor->SetVisibleDiagramCenter(centre);
    };
    view(0.35, {330, 380});
    failures += !Save(window, dir + QStringLiteral("/population-35.png"));
    view(1, {420, 380});
    failures += !Save(window, dir + QStringLiteral("/population-100.png"));
    view(3, {230, 330});
    failures += !Save(window, dir + QStringLiteral("/population-300.png"));

    // A user's drags, through the viewport, at 100 %.
    view(1, {420, 380});
    QWidget* viewport = editor->viewport();
    auto at = [&](Point p) {
        Point v = editor->Transform().Apply(p);
        return QPoint(static_cast<int>(v.X - editor->HorizontalOffset()), static_cast<int>(v.Y - editor->VerticalOffset()));
    };
    auto drag = [&](Point from, Point to) {
        QTest::mouseMove(viewport, at(from));
        QTest::mousePress(viewport, Qt::LeftButton, {}, at(from));
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(viewport, at({from.X + (to.X - from.X) * i / 8, from.Y + (to.Y - from.Y) * i / 8}));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(to));
        QCoreApplication::processEvents();
    };
    const Point stockCentre{stock->Left() + stock->Width() / 2, stock->Top() + stock->Height() / 2};
    drag(stockCentre, {stockCentre.X + 60, stockCentre.Y + 200});
    const Point cloudCentre{cloud->Left() + cloud->Width() / 2, cloud->Top() + cloud->Height() / 2};
    drag(cloudCentre, {chart->Left() + chart->Width() - 5, chart->Top() + 140});
    std::printf("stock at %g %g, cloud at %g %g, chart at %g %g\n", stock->Left(), stock->Top(), cloud->Left(), cloud->Top(),
                chart->Left(), chart->Top());
    failures += !Save(window, dir + QStringLiteral("/population-dragged.png"));
    view(3, {chart->Left() + chart->Width() - 20, chart->Top() + 150});
    failures += !Save(window, dir + QStringLiteral("/population-dragged-300.png"));

    // A new chart by a click of the tool, at 35 %.
    view(0.35, {600, 380});
    Documents::DesignToolBar& bar = *page->DesignPage().ToolBar();
    QTest::mouseClick(bar.Button(Documents::DesignToolBar::Chart), Qt::LeftButton);
    const Point click{720, 120};
    QTest::mouseMove(viewport, at(click));
    QTest::mouseMove(viewport, at({click.X + 1, click.Y}));
    QTest::mouseMove(viewport, at(click));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at(click));
    QCoreApplication::processEvents();
    for (const auto& n : page->Graph()->InternalNodes().ToVector())
        if (auto* c = dynamic_cast<Charts::GraphNodeEntity*>(n.get()); c && c != chart)
            std::printf("new chart at %g %g, %g x %g\n", c->Left(), c->Top(), c->Width(), c->Height());
    failures += !Save(window, dir + QStringLiteral("/population-new-chart.png"));

    // The first chart as a table, and its table scrolled to the right by its own scroll bar.
    chart->SetPlotType(Charts::Plots::PlotType::Table);
    form.Menu().StartItem()->trigger();
    if (!Await([&] {
            auto a = area();
            return !form.Simulation().CanStop() && a && a->Layout(chart->ChartHostBounds()).Scrollers().size() > 1;
        }))
        throw std::runtime_error("the run showed no table");
    view(1, {420, 380});
    failures += !Save(window, dir + QStringLiteral("/population-table.png"));
    // The middle of a thumb in diagram coordinates: the box's bars lie under the area's offsets.
    const auto box = chart->ChartHostBounds();
    auto grip = [&](std::size_t i, bool vertical) {
        const auto& scrollers = area()->Layout(box).Scrollers();
        const auto thumb = scrollers[i].Thumb(vertical);
        const double dx = i == 0 ? 0 : scrollers[0].X, dy = i == 0 ? 0 : scrollers[0].Y;
        return Point{box.X + thumb.X - dx + thumb.Width / 2, box.Y + thumb.Y - dy + thumb.Height / 2};
    };
    // Down to the box's own bottom bar with the area's bar, then along the table with the box's.
    const Point down = grip(0, true);
    drag(down, {down.X, down.Y + 300});
    const Point along = grip(1, false);
    drag(along, {along.X + 250, along.Y});
    failures += !Save(window, dir + QStringLiteral("/population-table-scrolled.png"));

    if (!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        // The real pointer over the table in the middle of the area: three notches down, one
        // sideways with Shift; then a drag over its lines, Ctrl+C, and Ctrl+V into a text field.
        const Point inBox{box.X + box.Width / 2 - 60, box.Y + box.Height / 2};
        const QPoint global = viewport->mapToGlobal(at(inBox));
        auto offsets = [&] {
            std::vector<std::pair<double, double>> out;
            for (const auto& s : area()->Layout(box).Scrollers()) out.emplace_back(s.X, s.Y);
            return out;
        };
        const auto before = offsets();
        X({"mousemove", QString::number(global.x()), QString::number(global.y())});
        X({"click", "--repeat", "3", "5"});
        // The table was scrolled to its right end by its bar: sideways goes back to the left.
        X({"keydown", "shift", "click", "4", "keyup", "shift"});
        const auto after = offsets();
        int lowered = 0, sideways = 0;
        for (std::size_t i = 1; i < after.size() && i < before.size(); ++i) {
            lowered += after[i].second > before[i].second;
            sideways += after[i].first < before[i].first;
        }
        const bool scrolled = lowered == 1 && sideways == 1 && after[0] == before[0];
        std::printf("%s one box scrolled down (%d) and sideways (%d), the area stayed\n", scrolled ? "ok" : "FAILED", lowered, sideways);
        failures += !scrolled;
        failures += !Save(window, dir + QStringLiteral("/population-table-wheel.png"));
        // A drag down over four lines of the box selects them; Ctrl+C copies those lines.
        QGuiApplication::clipboard()->clear();
        X({"mousedown", "1"});
        X({"mousemove", QString::number(global.x() + 20), QString::number(global.y() + 30)});
        X({"mousemove", QString::number(global.x() + 40), QString::number(global.y() + 55)});
        X({"mouseup", "1"});
        failures += !Save(window, dir + QStringLiteral("/population-table-selected.png"));
        X({"key", "ctrl+c"});
        const QString copied = QGuiApplication::clipboard()->text();
        std::printf("%s the selection copied %lld lines\n", copied.count(QLatin1Char('\n')) > 1 ? "ok" : "FAILED",
                    static_cast<long long>(copied.count(QLatin1Char('\n'))));
        failures += !(copied.count(QLatin1Char('\n')) > 1);
        // An auxiliary chosen, so that the side column shows its equation's text field.
        Diagrams::Nodes::RectangleNode* aux = nullptr;
        for (const auto& n : page->Graph()->InternalNodes().ToVector())
            if (n->Factory().QualifiedName() == "Tarnwell.SFM.Auxiliary" && !aux) aux = dynamic_cast<Diagrams::Nodes::RectangleNode*>(n.get());
        if (aux) {
            const QPoint node = viewport->mapToGlobal(at({aux->Left() + aux->Width() / 2, aux->Top() + aux->Height() / 2}));
            X({"mousemove", QString::number(node.x()), QString::number(node.y()), "click", "1"});
        }
        QPlainTextEdit* field = nullptr;
        Await([&] {
            for (QPlainTextEdit* e : window.findChildren<QPlainTextEdit*>())
                if (e->isVisible() && !e->isReadOnly()) field = e;
            return field != nullptr;
        });
        if (!field) {
            std::printf("FAILED no text field\n");
            ++failures;
        } else {
            const QPoint inField = field->viewport()->mapToGlobal(QPoint(20, 20));
            X({"mousemove", QString::number(inField.x()), QString::number(inField.y()), "click", "1"});
            X({"key", "ctrl+a", "ctrl+v"});
            const QString pasted = field->toPlainText();
            const bool ok = !copied.isEmpty() && pasted.contains(copied.trimmed());
            std::printf("%s copied %lld characters, the field holds %lld; first line: %s\n", ok ? "ok" : "FAILED",
                        static_cast<long long>(copied.size()), static_cast<long long>(pasted.size()),
                        qPrintable(copied.section(QLatin1Char('\n'), 0, 0)));
            failures += !ok;
            failures += !Save(window, dir + QStringLiteral("/population-table-pasted.png"));
        }
    }
    form.ActionLog().Clear();
    window.hide();
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    try {
        UI::Projects::Startup::ConfigureApplication(app);
        const bool russian = argc > 2 && QString::fromLocal8Bit(argv[2]) == QStringLiteral("ru");
        UI::Projects::Startup::InstallTranslations(app, QLocale(russian ? QLocale::Russian : QLocale::English));
        Designer::Nodes::NodeRegistry::Register();
        Charts::View::RegisterChartArea();
        const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
        return Scenes(dir) == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "user-interface.ChartCanvasScreen: %s\n", e.what());
        return 1;
    }
}
