// The person-like check of the variable pickers: the name location overlay in the test host's
// popup over the isolated form, and the parameter edit box with two plotted variables, one of
// them absent. Each picture goes into the folder given as the first argument; with "ru" as the
// second argument the Russian texts are used.
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTranslator>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>

#include "model/TestTree.h"
#include "model/actions/ActionLogger.h"
#include "model/names/AdapterServer.h"
#include "model/variables/parameters/LoggingReferenceParameterList.h"
#include "support/TestHost.h"
#include "user-interface/pickers/NameLocationControl.h"
#include "user-interface/pickers/ParameterEditBox.h"

using namespace Tarnwell;
using namespace Tarnwell::UI;

namespace {

// Pending events run first, so that layout and repaints are done before the picture is taken.
// grab() renders the widget and its children itself, so nothing else on the screen gets into the
// file. A file that can't be written, say in a folder that doesn't exist, prints FAILED and
// returns false.
bool Save(QWidget& window, const QString& path) {
    QCoreApplication::processEvents();
    bool ok = window.grab().save(path);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    return ok;
}

// A small population model: two diagrams and a sub-model.
struct Names_ {
    // Members are initialised in this order: the tree first, then each space after its parent, as
    // Region must exist before Towns is made in it.
    Names::Testing::Tree tree;
    Names::Testing::TestSpace* model = tree.Space("Model");
    Names::Testing::TestSpace* population = tree.Space("Population", model);
    Names::Testing::TestSpace* economy = tree.Space("Economy", model);
    Names::Testing::TestSpace* region = tree.Space("Region", model);
    Names::Testing::TestSpace* towns = tree.Space("Towns", region);
    std::unique_ptr<Names::AdapterServer> server;
    Names_() {
        for (const char* n : {"Births", "Deaths", "People", "birth_rate", "life_time"}) tree.Item(n, population);
        for (const char* n : {"Capital", "Investment", "Output", "savings_rate"}) tree.Item(n, economy);
        for (const char* n : {"Migration", "Residents"}) tree.Item(n, towns);
        server = std::make_unique<Names::AdapterServer>(model);
        server->Activate();
    }
    ~Names_() {
        // The server is taken down while the tree still stands, since members are destroyed only
        // after this body has run.
        server->Deactivate();
        server.reset();
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    bool russian = argc > 2 && QString::fromLocal8Bit(argv[2]) == QStringLiteral("ru");
    // Declared at the level of main because the application doesn't take ownership of an installed
    // translator; inside the if they would be gone before any window is shown. A file that fails
    // to load only leaves its texts untranslated and isn't counted as a failure.
    QTranslator documents, pickers;
    if (russian) {
        if (documents.load(QStringLiteral(":/i18n/user-interface_ru.qm"))) app.installTranslator(&documents);
        if (pickers.load(QStringLiteral(":/i18n/pickers_ru.qm"))) app.installTranslator(&pickers);
    }
    const QString suffix = russian ? QStringLiteral("-ru") : QString();

    // Counts the pictures that couldn't be saved and becomes the exit code: 0 when all three were
    // written, 3 when none was.
    int failures = 0;
    // Lives outside both blocks, because the picker, the parameter list and the edit box all use
    // its spaces or its server.
    Names_ names;
    {
        UI::Testing::TestProject project;
        project.AddDiagram("Population");
        project.AddDiagram("Economy");
        UI::Testing::TestHost host(project);
        host.Window().setWindowTitle(QStringLiteral("Tarnwell"));
        host.Window().show();
        QCoreApplication::processEvents();
        auto* picker = new Pickers::NameLocationControl;
        host.PopupWithFinalization(
            [&](UI::Utils::OverlayPopup& popup) {
                picker->InitBackground(&host.Window());
                // The path is paired with the space Population, though Output is an item of
                // Economy, a sibling space under Model.
                picker->SetNameLocation(
                    Names::NameLocation{names.population, Names::NamePath::FromString("Economy.Output")});
                popup.SetChild(picker);
            },
            [picker] { picker->SetNameLocation(std::nullopt); });
        failures += !Save(host.Window(), dir + "/pickers-1-location" + suffix + ".png");

        // A typed path the parser refuses: the message stands in the remark's place.
        picker->PathBox()->setText(QStringLiteral("Economy..Output"));
        // setText() doesn't emit textEdited, which Qt keeps for typing by the user, so the signal
        // is raised by hand.
        picker->PathBox()->textEdited(picker->PathBox()->text());
        picker->OKButton()->click();
        failures += !Save(host.Window(), dir + "/pickers-2-bad-path" + suffix + ".png");
        host.Overlay().Close();
    }
    {
        // The builder keeps the address of this log, so the log is declared before the list and
        // outlives it.
        Actions::ActionLogger log;
        namespace P = Names::Parameters;
        auto list = std::make_shared<P::LoggingReferenceParameterList>(
            std::make_shared<P::LoggingReferenceParameterBuilder>(&log));
        list->SetParameterEntry(names.population);
        list->SetActivated();
        list->Add(Names::NamePath::FromString("People"));
        // Economy exists but has no item Wealth, which makes this the absent variable; People
        // above is an item of Population.
        list->Add(Names::NamePath::FromString("Economy.Wealth"));
        QWidget window;
        window.setWindowTitle(QStringLiteral("Tarnwell"));
        auto* layout = new QVBoxLayout(&window);
        auto* box = new Pickers::ParameterEditBox;
        // The layout makes the box a child of the window, which then deletes it.
        layout->addWidget(box);
        box->SetAdapterServer(names.server.get());
        box->SetParameters(list);
        window.resize(560, 360);
        window.show();
        QCoreApplication::processEvents();
        box->ListBox()->SetSelectedIndex(1);
        // The search goes through all levels of the tree. If nothing matches, the loop does
        // nothing and the picture is saved without this selection.
        for (QTreeWidgetItem* item : box->NamesTree()->findItems(QStringLiteral("birth_rate"), Qt::MatchRecursive))
            box->NamesTree()->setCurrentItem(item);
        failures += !Save(window, dir + "/pickers-3-edit-box" + suffix + ".png");
        // Lets go of the list while the box, the list and its log are all still alive.
        box->SetParameters(nullptr);
    }
    return failures;
}
