// The person-like check of opening files that hold no project while a model is open: the
// Population sample with one more diagram not yet saved, then File > Open through the menu, the
// save question answered No and the real picker given a named pipe, and then a truncated file.
// Each time the message shows over the model, which stays as it was with its undo step. Pictures
// go into the folder given as the first argument; with "ru" as the second the Russian texts are
// used.
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <sys/stat.h>

#include "model/variables/solutions/Solution.h"
#include "user-interface/DiagramTable.h"
#include "user-interface/Overlays.h"
#include "user-interface/project/ProjectArchive.h"
#include "user-interface/shell/FileDialogs.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectForm.h"
#include "user-interface/shell/ProjectMenu.h"
#include "user-interface/shell/Startup.h"
#include "support/ProgramFolder.h"

using namespace Tarnwell;
using namespace Tarnwell::UI::Projects;

namespace {

bool Report(bool ok, const QString& path) {
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    std::fflush(stdout);
    return ok;
}

bool SaveWindow(QWidget& window, const QString& path) {
    QCoreApplication::processEvents();
    return Report(window.grab().save(path), path);
}

// Popups and the picker are windows of their own: the screen is taken around the main window.
bool SaveScreen(QWidget& window, const QString& path) {
    QCoreApplication::processEvents();
    const QPoint at = window.mapToGlobal(QPoint(0, 0));
    QPixmap shot = window.screen()->grabWindow(0, at.x(), at.y(), window.width(), window.height());
    return Report(!shot.isNull() && shot.save(path), path);
}

// Clicks the File menu and its Open item as a user does, the menu shown in a picture.
void ClickFileOpen(ProjectForm& form, const QString& picture) {
    QMenuBar* bar = form.Menu().MenuControl();
    QAction* file = bar->actions().front();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
    QMenu* menu = file->menu();
    if (QTest::qWaitForWindowExposed(menu) && !picture.isEmpty()) SaveScreen(form.Window(), picture);
    QAction* open = form.Menu().OpenItem();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(open).center());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const bool russian = argc > 2 && QByteArray(argv[2]) == "ru";
    const QString prefix = folder + (russian ? QStringLiteral("/opening-ru-") : QStringLiteral("/opening-en-"));
    Startup::ConfigureApplication(app);
    Startup::InstallTranslations(app, QLocale(russian ? QLocale::Russian : QLocale::English));
    Designer::Nodes::NodeRegistry::Register();

    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.quendel"));
    const QString truncated = dir.filePath(QStringLiteral("truncated.quendel"));
    const QString sample = QDir(QString::fromStdString(::Tarnwell::Testing::FromProgramFolder(TARNWELL_SAMPLES_DIR))).filePath(QStringLiteral("Population.quendel"));
    if (::mkfifo(pipe.toLocal8Bit().constData(), 0600) != 0) return Report(false, pipe) ? 0 : 1;
    const std::string bytes = ProjectArchive::Compress(ProjectArchive::Read(sample.toStdString()));
    QFile out(truncated);
    if (!out.open(QIODevice::WriteOnly)) return 1;
    out.write(bytes.data(), static_cast<qint64>(bytes.size() / 2));
    out.close();

    ProjectForm form([](Projects::Project& p) -> std::unique_ptr<Solutions::Solution> {
        return Solutions::BasicSolution::Make(p);
    });
    form.Window().resize(1280, 800);
    form.Window().show();
    if (!QTest::qWaitForWindowExposed(&form.Window())) return 1;
    form.File().OpenMany({sample});
    // One more diagram, not saved: the save question comes first, and the step must survive.
    form.Menu().NewDiagramItem()->trigger();
    form.Diagrams().TabControl()->setCurrentIndex(0);
    bool ok = SaveWindow(form.Window(), prefix + QStringLiteral("1-model.png"));

    struct Step {
        QString file, name;
    };
    int picture = 2;
    for (const Step& step : {Step{pipe, QStringLiteral("pipe")}, Step{truncated, QStringLiteral("truncated")}}) {
        // The real picker, driven once it is up: the file typed and accepted.
        bool pickerShown = false;
        bool clicked = false;
        QTimer picker;
        QObject::connect(&picker, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) {
                if (pickerShown) picker.stop();
                return;
            }
            // In the file's folder, its name typed into the name box as a user types it, then Open.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) return;
            if (!pickerShown) {
                dialog->setDirectory(QFileInfo(step.file).absolutePath());
                QCoreApplication::processEvents();
                name->clear();
                QTest::keyClicks(name, QFileInfo(step.file).fileName());
                ok &= SaveScreen(form.Window(), prefix + QString::number(picture++) + QStringLiteral("-picker-") +
                                                    step.name + QStringLiteral(".png"));
                pickerShown = true;
            }
            // The picker lists the folder in the background and may leave Open disabled for a
            // pipe (Qt lists such files only at times), and the name box's completion list can
            // take a click for itself: the picker is accepted with the typed name if it stays.
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
            if (open && open->isEnabled() && !clicked) {
                clicked = true;
                QTest::mouseClick(open, Qt::LeftButton);
            } else {
                QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
            }
        });
        picker.start(50);
        ClickFileOpen(form, prefix + QString::number(picture++) + QStringLiteral("-menu.png"));
        auto* question = dynamic_cast<UI::Utils::YesNoControl*>(form.Overlay().Child());
        if (!question) return Report(false, QStringLiteral("the save question")) ? 0 : 1;
        ok &= SaveWindow(form.Window(), prefix + QString::number(picture++) + QStringLiteral("-question.png"));
        QTest::mouseClick(question->NoButton(), Qt::LeftButton);
        if (!pickerShown) return Report(false, QStringLiteral("the picker")) ? 0 : 1;
        auto* message = dynamic_cast<UI::Utils::MessageControl*>(form.Overlay().Child());
        if (!message) return Report(false, QStringLiteral("the message")) ? 0 : 1;
        ok &= SaveWindow(form.Window(), prefix + QString::number(picture++) + QStringLiteral("-refused-") + step.name +
                                            QStringLiteral(".png"));
        QTest::mouseClick(message->OKButton(), Qt::LeftButton);
    }
    // The model and its undo step as they were.
    const bool kept = form.Diagrams().Count() == 2 && form.UndoCommand().CanExecute() && form.ActionLog().Modified();
    ok &= Report(kept, QStringLiteral("the model kept"));
    ok &= SaveWindow(form.Window(), prefix + QString::number(picture) + QStringLiteral("-after.png"));
    return ok ? 0 : 1;
}
