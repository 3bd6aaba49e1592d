// The person-like check of the document area: the test host in a real window, with three
// diagrams, the design toolbar and a small diagram, the equations tab, the delete question and
// the simulation settings dialog. Each picture is the window grabbed into the folder
// given as the first argument. With "ru" as the second argument the Russian texts are used.
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLineEdit>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

#include "diagram-nodes/support/NodeKinds.h"
#include "support/TestHost.h"
#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/SelectParameterControl.h"

using namespace Tarnwell;
using namespace Tarnwell::UI;

namespace {

// Pending events run first, so layout and repaints asked for by the caller are done before the
// window is grabbed. QPixmap's save does not create folders, so a missing target folder gives
// false, which the caller counts.
bool Save(QWidget& window, const QString& path) {
    QCoreApplication::processEvents();
    bool ok = window.grab().save(path);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    return ok;
}

// Puts a 90 by 50 box on the graph with its corner at x, y: box "a" at 40, 40 reaches to 130, 90.
void AddBox(Diagrams::Graphs::Graph& g, const char* id, double x, double y) {
    auto node = Tarnwell::Testing::ShapeKind().Make(id);
    node->SetRectangle({x, y, 90, 50});
    auto& shape = node->GetShapeLayer();
    shape.SetBordered(true);
    shape.SetBorderWeight(2);
    shape.SetFilled(true);
    shape.SetFillColor(Layers::Own(Diagrams::Primitives::Color{0.82, 0.89, 1.0, 1}));
    g.Nodes().Add(node);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Style and font are set here rather than taken from the desktop, and the size is in pixels,
    // so text does not scale with the screen's DPI.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    bool russian = argc > 2 && QString::fromLocal8Bit(argv[2]) == QStringLiteral("ru");
    QTranslator translator;
    // Installed before the host is built, so texts looked up while its widgets are constructed
    // already come out in Russian.
    if (russian && translator.load(QStringLiteral(":/i18n/user-interface_ru.qm"))) app.installTranslator(&translator);
    const QString suffix = russian ? QStringLiteral("-ru") : QString();

    int failures = 0;
    {
        // Declared before the host that refers to it, so it is destroyed after it; the block ends
        // both while the application object still exists.
        UI::Testing::TestProject project;
        auto first = project.AddDiagram("Diagram 1");
        project.AddDiagram("Stocks_and_Flows");
        auto third = project.AddDiagram("Notes");
        third->SetPresentable(false);
        AddBox(*first, "a", 40, 40);
        AddBox(*first, "b", 220, 120);
        AddBox(*first, "c", 100, 230);
        UI::Testing::TestHost host(project);
        host.Window().setWindowTitle(QStringLiteral("Tarnwell"));
        host.Window().show();
        QCoreApplication::processEvents();
        // The three boxes span 40 to 310 across and 40 to 280 down, so 180, 150 is close to their
        // middle.
        if (auto* editor = host.Table().DiagramPageAt(0)->DesignPage().Editor()) editor->SetVisibleDiagramCenter({180, 150});
        // A failed save adds 1, a good one 0.
        failures += !Save(host.Window(), dir + "/1-tabs" + suffix + ".png");

        host.Table().DiagramPageAt(0)->NestedTable().TabControl()->setCurrentIndex(1);
        failures += !Save(host.Window(), dir + "/2-equations" + suffix + ".png");
        // Back to the first inner tab, so the next picture has the diagram behind the question.
        host.Table().DiagramPageAt(0)->NestedTable().TabControl()->setCurrentIndex(0);

        host.Table().DeleteSelectedTab();
        failures += !Save(host.Window(), dir + "/3-delete-question" + suffix + ".png");
        // The question is closed unanswered, leaving the overlay free for the settings popup.
        host.Overlay().Close();

        host.Popup([&](UI::Utils::OverlayPopup& popup) {
            auto* specs = new UI::Utils::SelectParameterControl;
            specs->StartTimeBox()->setText(QStringLiteral("0"));
            specs->StopTimeBox()->setText(QStringLiteral("100"));
            specs->TimeStepBox()->setText(QStringLiteral("0.25"));
            specs->RunCountBox()->setText(QStringLiteral("1000"));
            specs->SetMethod(Projects::ProjectMethod::Euler);
            specs->SetRandomness(Projects::ProjectRandomness::SimpleWithSeed);
            specs->SeedBox()->setText(QStringLiteral("42"));
            specs->InitBackground(&host.Window());
            // The handler can outlive the popup. A QPointer turns null when its object is
            // destroyed, so a late Cancel does nothing.
            QPointer<UI::Utils::OverlayPopup> p = &popup;
            specs->CancelClick() += Events::Handler<Events::EventArgs>([p](Events::EventArgs&) {
                if (p) p->Close();
            });
            popup.SetChild(specs);
        });
        failures += !Save(host.Window(), dir + "/4-simulation-settings" + suffix + ".png");
        host.Overlay().Close();
    }
    // Up to four failed pictures collapse into exit code 1.
    return failures == 0 ? 0 : 1;
}
