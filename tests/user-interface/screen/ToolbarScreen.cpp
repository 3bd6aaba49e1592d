// The person-like check of the main toolbar and the About overlay on the real main form: the
// window with a selected auxiliary (so the edit buttons are on), the window with the Start
// button's tool tip, and the About overlay. Pictures go into the folder given as the first
// argument; with "ru" as the second argument the Russian texts are used.
#include <QApplication>
#include <QHelpEvent>
#include <QLocale>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <cstdio>

#include "support/EventWait.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "model/variables/solutions/Solution.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/DiagramTable.h"
#include "user-interface/Overlays.h"
#include "user-interface/shell/FileDialogs.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectForm.h"
#include "user-interface/shell/ProjectHelp.h"
#include "user-interface/shell/ProjectToolBar.h"
#include "user-interface/shell/Startup.h"

using namespace Tarnwell;
using namespace Tarnwell::UI::Projects;

namespace {

bool Report(bool ok, const QString& path) {
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    return ok;
}

bool SaveWindow(QWidget& window, const QString& path) {
    QCoreApplication::processEvents();
    return Report(window.grab().save(path), path);
}

// The tool tip is a window of its own: the screen is taken around the window's top.
bool SaveScreenTop(QWidget& window, const QString& path) {
    QCoreApplication::processEvents();
    const QPoint at = window.mapToGlobal(QPoint(0, 0));
    QPixmap shot = window.screen()->grabWindow(0, at.x(), at.y(), 900, 160);
    return Report(!shot.isNull() && shot.save(path), path);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const bool russian = argc > 2 && QByteArray(argv[2]) == "ru";
    const QString suffix = russian ? QStringLiteral("-ru") : QStringLiteral("-en");
    Startup::ConfigureApplication(app);
    // The tool tip shows at once, so that its picture needs no wait for a fade.
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, false);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
    Startup::InstallTranslations(app, QLocale(russian ? QLocale::Russian : QLocale::English));
    Designer::Nodes::NodeRegistry::Register();

    bool ok = true;
    {
        ProjectForm form([](Projects::Project& project) -> std::unique_ptr<Solutions::Solution> {
            return Solutions::BasicSolution::Make(project);
        });
        form.File().OpenMany({});
        form.Window().resize(1280, 800);
        form.Window().show();
        form.Window().activateWindow();
        if (!QTest::qWaitForWindowExposed(&form.Window())) return 1;

        namespace Sfm = Diagrams::SFM::Nodes;
        UI::Documents::DiagramPage* page = form.Diagrams().DiagramPageAt(form.Diagrams().SelectedIndex());
        auto node = std::static_pointer_cast<Sfm::AuxiliaryNodeEntity>(Sfm::AuxiliaryNodeFactory::Instance().Create());
        node->SetLocation({200, 160});
        page->Graph()->Prototypes().Add(node);
        node->SetPrototype(false);
        node->GetNamedNode()->SetName(Names::Name::FromText("growth"));
        page->Graph()->SelectedNodes().Add(node);
        Testing::DrainEvents();
        ok &= SaveWindow(form.Window(), folder + "/toolbar" + suffix + ".png");

        QToolButton* start = form.ToolBar().ButtonOf(ProjectToolBar::Button::Start);
        const QPoint tipAt = start->mapToGlobal(QPoint(start->width() / 2, start->height()));
        // Asked for as the pointer resting on the button asks; the tip fades in, so wait until
        // it is up and painted.
        for (int attempt = 0; attempt < 3 && !QToolTip::isVisible(); ++attempt) {
            QHelpEvent hover(QEvent::ToolTip, start->mapFromGlobal(tipAt), tipAt);
            QApplication::sendEvent(start, &hover);
            (void)QTest::qWaitFor([] { return QToolTip::isVisible(); }, 1000);
        }
        Testing::DrainEvents();
        std::printf("tool tip %s\n", QToolTip::isVisible() ? qPrintable(QToolTip::text()) : "not shown");
        ok &= SaveScreenTop(form.Window(), folder + "/toolbar-tooltip" + suffix + ".png");
        QToolTip::hideText();

        form.Help().ShowAbout();
        Testing::DrainEvents();
        ok &= SaveWindow(form.Window(), folder + "/about" + suffix + ".png");
        form.Overlay().Close();
        form.Window().hide();
    }
    return ok ? 0 : 1;
}
