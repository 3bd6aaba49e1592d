// The person-like check of the whole form at two window sizes, 1280 × 800 and 800 × 600: the
// Population sample with its stock selected (the equation editor and its list of constructs),
// File > Open's dialog, Simulation Specs..., the message of a stop time that does not read, the
// About text and the chart editor. Pictures go into the folder given as the first argument; the
// second, "ru" or "en", chooses the language, which otherwise follows the environment.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <exception>

#include "support/EventWait.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/graphs/NodeFactory.h"
#include "model/variables/solutions/Solution.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/DiagramTable.h"
#include "user-interface/Overlays.h"
#include "user-interface/SelectParameterControl.h"
#include "user-interface/shell/FileDialogs.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectForm.h"
#include "user-interface/shell/ProjectHelp.h"
#include "user-interface/shell/ProjectSimulation.h"
#include "user-interface/shell/Startup.h"
#include "support/ProgramFolder.h"

using namespace Tarnwell;
namespace UI = Tarnwell::UI;
using UI::Projects::ProjectForm;
namespace Startup = Tarnwell::UI::Projects::Startup;

namespace {

bool Save(QWidget& widget, const QString& path) {
    QCoreApplication::processEvents();
    bool ok = widget.grab().save(path);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    return ok;
}

// The first node of the open diagram of the given kind, selected.
bool SelectFirst(ProjectForm& form, const std::string& kind) {
    UI::Documents::DiagramPage* page = form.Diagrams().DiagramPageAt(form.Diagrams().SelectedIndex());
    if (!page) return false;
    for (const auto& node : page->Graph()->InternalNodes().ToVector())
        if (node->Factory().QualifiedName() == kind) {
            page->Graph()->SelectedNodes().Clear();
            page->Graph()->SelectedNodes().Add(node);
            Testing::DrainEvents();
            return true;
        }
    return false;
}

int Scenes(ProjectForm& form, const QString& dir, const QString& tag) {
    int failures = 0;
    QWidget& window = form.Window();
    auto name = [&](const char* scene) { return dir + QStringLiteral("/form-") + scene + tag + QStringLiteral(".png"); };

    if (!SelectFirst(form, "Tarnwell.SFM.Stock")) ++failures;
    failures += !Save(window, name("main"));

    // File > Open: the dialog is the real one, pictured and dismissed while it waits.
    bool pictured = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        poll.stop();
        Testing::DrainEvents();
        pictured = Save(*dialog, name("open"));
        dialog->reject();
    });
    poll.start(20);
    form.File().Open();
    poll.stop();
    failures += !pictured;

    form.Simulation().SetParameters();
    failures += !Save(window, name("specs"));
    auto* specs = dynamic_cast<UI::Utils::SelectParameterControl*>(form.Overlay().Child());
    if (specs) {
        specs->StopTimeBox()->setText(QStringLiteral("abc"));
        specs->OKButton()->click();
        failures += !Save(window, name("message"));
    } else {
        ++failures;
    }
    form.Overlay().Close();

    form.Help().ShowAbout();
    failures += !Save(window, name("about"));
    form.Overlay().Close();

    if (!SelectFirst(form, "Tarnwell.Graphs.Graph")) ++failures;
    failures += !Save(window, name("chart"));
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    try {
        Startup::ConfigureApplication(app);
        // "ru" or "en", or else the culture of the environment (LANG), as the program takes it.
        const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
        const QLocale locale = language == QStringLiteral("ru")   ? QLocale(QLocale::Russian)
                               : language == QStringLiteral("en") ? QLocale(QLocale::English)
                                                                  : QLocale::system();
        const bool russian = Startup::InstallTranslations(app, locale) == UiCulture::Russian;
        Designer::Nodes::NodeRegistry::Register();
        const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
        int failures = 0;
        for (QSize size : {QSize(1280, 800), QSize(800, 600)}) {
            ProjectForm form([](Tarnwell::Projects::Project& p) -> std::unique_ptr<Solutions::Solution> {
                return Solutions::BasicSolution::Make(p);
            });
            form.File().OpenMany({QDir(QString::fromStdString(::Tarnwell::Testing::FromProgramFolder(TARNWELL_SAMPLES_DIR))).filePath(QStringLiteral("Population.quendel"))});
            form.Window().resize(size);
            form.Window().show();
            if (!QTest::qWaitForWindowExposed(&form.Window())) return 1;
            Testing::DrainEvents();
            const QSize got = form.Window().size();
            std::printf("window %dx%d\n", got.width(), got.height());
            if (got != size) ++failures;
            const QString tag = QStringLiteral("-%1x%2-%3").arg(size.width()).arg(size.height())
                                    .arg(russian ? QStringLiteral("ru") : QStringLiteral("en"));
            failures += Scenes(form, dir, tag);
            form.Window().hide();
        }
        return failures == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "user-interface.FormSizesScreen: %s\n", e.what());
        return 1;
    }
}
