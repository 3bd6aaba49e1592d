// Opens one project document in the main form as a user would, for scripts/check-project-files:
// the document (plain XML, compressed here) opens and shows, or the form shows an error; a
// document that opened saves, opens again and saves the same bytes. Any other outcome aborts, so
// that a sanitizer build reports where.
#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "shell/SampleForm.h"
#include "user-interface/project/ProjectArchive.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/Startup.h"

namespace {

using namespace Tarnwell::UI::Projects;
namespace Archive = ProjectArchive;

// Events are processed before the grab, so that the window is shown and laid out, and after it, to
// run what painting has queued. The picture is dropped: the point is to run the painting code.
void Show(SampleTesting::SampleForm& f) {
    f.form->Window().resize(1200, 800);
    f.form->Window().show();
    QCoreApplication::processEvents();
    (void)f.form->Window().grab();
    QCoreApplication::processEvents();
}

// Never returns, so callers need no branch after it; abort also skips destructors.
[[noreturn]] void Fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <project document>\n", argv[0]);
        return 2;
    }
    // Has to come before the QApplication, which picks its platform plugin when constructed. A
    // platform already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Startup::ConfigureApplication(app);
    std::ifstream in(argv[1], std::ios::binary);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The process id keeps the files of parallel runs apart.
    const std::string base = "/tmp/tarnwell-openfile-" + std::to_string(::getpid());
    const std::string path = base + ".quendel", saved = base + "-saved.quendel";
    Archive::Write(path, xml);
    std::string first;
    {
        SampleTesting::SampleForm f;
        const bool opened = f.form->File().OpenPath(QString::fromStdString(path));
        // Runs for a refused document as well, so the error display is painted too.
        Show(f);
        ::unlink(path.c_str());
        if (!opened) {
            std::printf("refused: %s\n", f.OverlayText().substr(0, 200).c_str());
            // A refusal that shows an error is an accepted outcome, hence exit code 0.
            return 0;
        }
        if (!f.form->File().SaveTo(QString::fromStdString(saved))) Fault("saving what was opened failed", f.OverlayText());
        first = Archive::Read(saved);
    }
    // The first form was destroyed at the end of the block above, so the saved file is opened by a
    // fresh one.
    SampleTesting::SampleForm g;
    const bool reopened = g.form->File().OpenPath(QString::fromStdString(saved));
    ::unlink(saved.c_str());
    if (!reopened) Fault("opening what was saved failed", g.OverlayText());
    Show(g);
    if (!g.form->File().SaveTo(QString::fromStdString(saved))) Fault("saving again failed", g.OverlayText());
    const std::string second = Archive::Read(saved);
    ::unlink(saved.c_str());
    if (second != first) {
        // Both streams are temporaries, closed at the end of their statements, so the files are
        // complete before Fault aborts.
        std::ofstream(base + "-first.xml") << first;
        std::ofstream(base + "-second.xml") << second;
        Fault("saved twice, the documents differ", base + "-first.xml and " + base + "-second.xml");
    }
    std::printf("opened\n");
    return 0;
}
