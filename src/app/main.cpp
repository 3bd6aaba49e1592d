#include <QAction>
#include <QMenuBar>
#include <QApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Simulation.Quendel.Experiments/ThreadPool.h"
#include "model/variables/solutions/Solution.h"
#include "user-interface/UiGuard.h"
#include "user-interface/shell/FileDialogs.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectForm.h"
#include "user-interface/shell/ProjectMenu.h"
#include "user-interface/shell/ProjectSimulation.h"
#include "user-interface/shell/Startup.h"

namespace {

using namespace Tarnwell;
using UI::Projects::ProjectForm;

// TARNWELL_SCREENSHOT=path: once the command line has been handled the window saves its picture
// there and the program ends. With TARNWELL_SCREENSHOT_RUN=1 it first presses Start and waits for
// the run to end.
void SaveScreenshotAndQuit(ProjectForm& form, const QString& path) {
    auto save = [&form, path] {
        QTimer::singleShot(200, &form.Window(), [&form, path] {
            form.Window().grab().save(path);
            QCoreApplication::quit();
        });
    };
    if (!qEnvironmentVariableIsSet("TARNWELL_SCREENSHOT_RUN")) {
        save();
        return;
    }
    auto& simulation = form.Simulation();
    auto token = std::make_shared<Events::Subscription>();
    *token = simulation.Subscribe(&UI::Projects::ProjectSimulation::CanStopChanged, [&simulation, token, save] {
        if (simulation.CanStop()) return;
        token->Reset();
        save();
    });
    form.Menu().StartItem()->trigger();
    if (!simulation.CanStop()) {
        token->Reset();
        save();
    }
}

// TARNWELL_EXIT_AFTER_FIRST_PAINT=1: the program ends once its window has painted, for the
// start-up benchmark.
class FirstPaint final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        }
        return false;
    }

private:
    bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    QApplication app(argc, argv);
    UI::Projects::Startup::ConfigureApplication(app);
    UI::Projects::Startup::InstallTranslations(app, QLocale::system());
    Designer::Nodes::NodeRegistry::Register();

    auto form = std::make_unique<ProjectForm>(
        [](Projects::Project& project) -> std::unique_ptr<Solutions::Solution> {
            return Solutions::BasicSolution::Make(project);
        });
    FirstPaint firstPaint;
    if (qEnvironmentVariableIsSet("TARNWELL_EXIT_AFTER_FIRST_PAINT")) form->Window().installEventFilter(&firstPaint);
    form->Window().show();

    // The command line is read once the window is up, so that its messages have a place.
    // Taken as the bytes the program was given (QApplication has removed its own options): a path
    // that is not UTF-8 would not survive a QString.
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    const QString screenshot = qEnvironmentVariable("TARNWELL_SCREENSHOT");
    QTimer::singleShot(0, &form->Window(), [&form, arguments, screenshot] {
        form->Guarded([&] { form->File().OpenCommandLine(arguments); });
        if (!screenshot.isEmpty()) SaveScreenshotAndQuit(*form, screenshot);
    });
    int code = 0;
    UI::Utils::Guarded("main", [&] { code = QApplication::exec(); });
    // Runs still under way are cancelled and the pool's workers joined while the model, the
    // renderers' targets and the application object are still there. A run that ignores its
    // cancellation for long does not keep the program: it leaves without tearing anything down.
    UI::Utils::Guarded("main", [&] { form->Simulation().Stop(); });
    if (!::Simulation::Quendel::Experiments::ThreadPool::Shared().Shutdown(std::chrono::seconds(10))) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    form.reset();
    return code;
}
