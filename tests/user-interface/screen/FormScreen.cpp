// The person-like check of the main form as a user drives it: real pointer and key input through
// the X server and its window manager (xdotool), the real file pickers, and the whole screen
// taken at each step. Run it in a display that has a window manager:
//   xvfb-run -a -s "-screen 0 1600x1000x24" sh -c 'openbox & sleep 1; user-interface.FormScreen <folder> <samples> [steps]'
// where steps is a comma-separated list of the step numbers below (all by default).
// It opens the Population sample, selects each kind in turn and presses New and Open on the
// toolbar; applies an equation and presses Ctrl+Z; renames a diagram by typing from the tab's
// menu; renames a variable to a reserved word; saves with Ctrl+S and looks at the toolbar's
// Undo; opens an overlay over a pending edit; places a reference to a variable of another
// diagram. Each step prints "ok" or "FAILED" with what it saw.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>
#include <functional>

#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "diagram-nodes/model/stocks/StockFlowNodes.h"
#include "model/variables/models/VariableModel.h"
#include "model/variables/solutions/Solution.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/DiagramTable.h"
#include "user-interface/Overlays.h"
#include "user-interface/SelectParameterControl.h"
#include "user-interface/charts/PlotEditor.h"
#include "user-interface/equations/EquationEditor.h"
#include "user-interface/equations/EquationPanel.h"
#include "user-interface/pickers/NameLocationControl.h"
#include "user-interface/shell/FileDialogs.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectForm.h"
#include "user-interface/shell/ProjectSimulation.h"
#include "user-interface/shell/ProjectToolBar.h"
#include "user-interface/shell/Startup.h"

using namespace Tarnwell;
using namespace Tarnwell::UI::Projects;
namespace G = Diagrams::Graphs;
namespace Sfm = Diagrams::SFM::Nodes;

namespace {

QString folder, samples;
ProjectForm* form = nullptr;
int failures = 0;

void Check(bool ok, const char* what) {
    std::printf("%s %s\n", ok ? "ok" : "FAILED", what);
    std::fflush(stdout);
    if (!ok) ++failures;
}

// Lets the X server, the window manager and the program answer, until cond holds.
bool WaitFor(const std::function<bool()>& cond, int ms = 4000) {
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

void Settle() {
    WaitFor([] { return false; }, 250);
}

void Shot(const char* name) {
    Settle();
    const QString path = QDir(folder).filePath(QString::fromLatin1(name) + ".png");
    const bool ok = QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    if (!ok) ++failures;
}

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
    Settle();
}

void ClickAt(const QPoint& global, int button = 1) {
    X({"mousemove", QString::number(global.x()), QString::number(global.y()), "click", QString::number(button)});
}
void Click(QWidget* w, int button = 1) { ClickAt(w->mapToGlobal(w->rect().center()), button); }
void Key(const char* keys) { X({"key", "--clearmodifiers", QString::fromLatin1(keys)}); }
void Type(const QString& text) { X({"type", "--delay", "40", text}); }

UI::Documents::DiagramPage* Page(int i = -1) {
    return form->Diagrams().DiagramPageAt(i < 0 ? form->Diagrams().SelectedIndex() : i);
}

// A point of the diagram on the screen.
QPoint OnScreen(const Diagrams::Geometric::Point& p) {
    auto* editor = Page()->DesignPage().Editor();
    auto v = editor->Transform().Apply(p);
    QPoint at(static_cast<int>(v.X - editor->HorizontalOffset()), static_cast<int>(v.Y - editor->VerticalOffset()));
    return editor->viewport()->mapToGlobal(at);
}

// The file picker is a window of its own: the path is typed into its name box.
bool AnswerPicker(const QString& path) {
    // The picker lives on the stack of the command that shows it.
    QPointer<QFileDialog> dialog;
    if (!WaitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
            return !dialog.isNull();
        }))
        return false;
    WaitFor([&] { return !dialog || dialog->isActiveWindow(); });
    if (!dialog) return false;
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name) return false;
    Click(name);
    Key("ctrl+a");
    Type(path);
    Key("Return");
    return WaitFor([&] { return !dialog || !dialog->isVisible(); });
}

// The picker runs its own event loop inside the command that opens it: it is answered from
// there, by a call armed before the command. When the save question comes first, No is
// answered and the call armed again for the picker that No opens.
struct Answer {
    bool done = false, ok = false;
};
std::shared_ptr<Answer> ArmPicker(const QString& path, std::shared_ptr<Answer> answer = std::make_shared<Answer>()) {
    QTimer::singleShot(100, qApp, [answer, path] {
        auto question = [] {
            return form->Overlay().IsOpen() ? dynamic_cast<UI::Utils::YesNoControl*>(form->Overlay().Child()) : nullptr;
        };
        auto dialog = [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
            return static_cast<QFileDialog*>(nullptr);
        };
        WaitFor([&] { return question() || dialog(); }, 10000);
        if (auto* q = question()) {
            ArmPicker(path, answer);
            Click(q->NoButton());
            return;
        }
        answer->ok = AnswerPicker(path);
        answer->done = true;
    });
    return answer;
}

bool OpenSample(const char* file) {
    auto answer = ArmPicker(QDir(samples).filePath(QString::fromLatin1(file)));
    Click(form->ToolBar().ButtonOf(ProjectToolBar::Button::Open));
    WaitFor([&] { return answer->done; }, 20000);
    WaitFor([] { return form->Window().isActiveWindow(); });
    return answer->ok && !form->Overlay().IsOpen();
}

Names::Variables::VariableModel* Shown() { return form->EquationTool().Editor().Monitor().GetVariableModel(); }

struct Kind {
    const char* name;
    Diagrams::Geometric::Point at;
    bool equation, chart;
};

// Each kind of the Population sample at a point of it; selected, the side column shows it;
// then New, then Open take it away.
void KindsThenNewAndOpen() {
    const Kind kinds[] = {{"stock", {330, 200}, true, false},      {"rate", {202.5, 200.5}, true, false},
                          {"flow", {150, 200.5}, false, false},     {"auxiliary", {142.5, 82.5}, true, false},
                          {"name-label", {330, 166.5}, true, false}, {"link", {172, 141}, false, false},
                          {"boundary", {92.5, 200.5}, false, false}, {"chart", {330, 500}, false, true}};
    int round = 0;
    for (const Kind& k : kinds) {
        Check(OpenSample("Population.quendel"), "the Population sample opens through the Open picker");
        const bool before = form->ActionLog().Modified();
        ClickAt(OnScreen(k.at));
        const bool selected = WaitFor([] { return Page()->Graph()->InternalSelectedNodes().Count() > 0; });
        std::string what = std::string("clicking the ") + k.name + " selects it";
        Check(selected, what.c_str());
        if (k.equation) Check(WaitFor([] { return Shown() != nullptr; }), "the equation editor shows its variable");
        if (k.chart) Check(WaitFor([] { return form->PlotTool().isVisible(); }), "the chart editor shows the chart");
        if (!before && form->ActionLog().Modified()) std::printf("note: clicking the %s marked the model modified\n", k.name);
        Shot((std::string("select-") + k.name).c_str());
        if (round++ % 2 == 0) {
            Click(form->ToolBar().ButtonOf(ProjectToolBar::Button::New));
            Check(WaitFor([] { return form->Diagrams().Count() == 3 && Shown() == nullptr; }), "New gives three empty diagrams");
            Shot((std::string("new-after-") + k.name).c_str());
        } else {
            Check(OpenSample("Queue.quendel"), "Open of the Queue sample replaces it");
            Check(WaitFor([] { return Shown() == nullptr; }), "the side editor let go");
            Shot((std::string("open-after-") + k.name).c_str());
        }
    }
}

// birth_rate's equation changed in the side editor, applied with the mouse, undone with Ctrl+Z.
void ApplyThenCtrlZ() {
    Check(OpenSample("Population.quendel"), "the Population sample opens again");
    ClickAt(OnScreen({142.5, 82.5}));
    Check(WaitFor([] { return Shown() != nullptr; }), "birth_rate is in the side editor");
    auto& editor = form->EquationTool().Editor();
    auto& box = editor.EquationPage().EquationBox();
    Click(&box);
    Key("End");
    Type(QStringLiteral("+0.01"));
    Check(editor.Modified(), "typing marks the editor modified");
    Shot("apply-typed");
    Click(&editor.ApplyButton());
    Check(WaitFor([&] { return Shown() && Shown()->Expression() == std::optional<std::string>("0.03+0.01"); }),
          "Apply writes 0.03+0.01");
    Check(form->ToolBar().ButtonOf(ProjectToolBar::Button::Undo)->isEnabled(), "the toolbar's Undo is on after Apply");
    Shot("apply-applied");
    Key("ctrl+z");
    Check(WaitFor([&] { return Shown() && Shown()->Expression() == std::optional<std::string>("0.03"); }),
          "Ctrl+Z right after Apply undoes it");
    Shot("apply-undone");
}

// The second tab renamed from its own menu by typing.
void RenameDiagramByTyping() {
    Click(form->ToolBar().ButtonOf(ProjectToolBar::Button::New));
    WaitFor([] { return form->Diagrams().Count() == 3; });
    form->Diagrams().TabControl()->setCurrentIndex(0);
    QTabBar* bar = form->Diagrams().TabControl()->tabBar();
    ClickAt(bar->mapToGlobal(bar->tabRect(1).center()), 3);
    QMenu* menu = nullptr;
    Check(WaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }),
          "a right-click on the second tab opens the menu");
    Check(form->Diagrams().SelectedIndex() == 1, "the right-clicked tab is selected");
    Shot("tab-menu");
    if (!menu) return;
    QAction* rename = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == "Rename Diagram...") rename = a;
    if (!rename) return;
    ClickAt(menu->mapToGlobal(menu->actionGeometry(rename).center()));
    auto* prompt = dynamic_cast<UI::Utils::TextPromptControl*>(form->Overlay().Child());
    Check(WaitFor([&] { return prompt && prompt->isVisible(); }), "the rename prompt opens");
    if (!prompt) return;
    Shot("rename-prompt");
    Type(QStringLiteral("R&D"));
    Check(prompt->AnswerBox()->text() == "R&D", "typing replaces the proposed name");
    Shot("rename-typed");
    Click(prompt->OKButton());
    Check(form->Project().Graphs().GraphAt(1)->GetName().Text() == "R&D", "the second diagram is named R&D");
    Shot("rename-done");
}

// The name label of a new auxiliary renamed to a reserved word.
void ReservedName() {
    form->Diagrams().TabControl()->setCurrentIndex(0);
    Settle();
    Click(Page()->DesignPage().ToolBar()->Button(UI::Documents::DesignToolBar::Auxiliary));
    ClickAt(OnScreen({200, 150}));
    // A new auxiliary opens its name box at once.
    Key("ctrl+a");
    Type(QStringLiteral("time"));
    Key("Return");
    Check(WaitFor([] { return form->Overlay().IsOpen(); }), "naming it time shows a message");
    Shot("reserved-name");
    if (auto* message = dynamic_cast<UI::Utils::MessageControl*>(form->Overlay().Child())) Click(message->OKButton());
}

// Ctrl+S through the real picker; the toolbar's Undo follows the log at once.
void SaveThenUndoState(const QString& path) {
    QToolButton* undo = form->ToolBar().ButtonOf(ProjectToolBar::Button::Undo);
    Check(undo->isEnabled(), "Undo is on after an edit");
    ClickAt(OnScreen({500, 400}));
    auto answer = ArmPicker(path);
    Key("ctrl+s");
    WaitFor([&] { return answer->done; }, 10000);
    Check(answer->ok, "the Save picker takes the path");
    WaitFor([] { return form->Window().isActiveWindow(); });
    Check(QFile::exists(path), "the file is written");
    Check(undo->isEnabled() == form->UndoCommand().CanExecute(), "the toolbar's Undo follows the log after Save");
    Check(undo->isEnabled(), "Undo is still on after Save");
    Shot("after-save");
}

// An overlay over a pending edit: the side column is greyed with the form, the toolbar is not.
void OverlayOverPendingEdit() {
    Check(OpenSample("Population.quendel"), "the Population sample opens for the overlay check");
    ClickAt(OnScreen({142.5, 82.5}));
    WaitFor([] { return Shown() != nullptr; });
    form->Simulation().SetParameters();
    Check(WaitFor([] { return form->Overlay().IsOpen(); }), "Simulation Specs... opens");
    auto& box = form->EquationTool().Editor().EquationPage().EquationBox();
    Click(&box);
    Type(QStringLiteral("9"));
    Check(box.toPlainText() == "0.03", "the equation box takes no keys under the overlay");
    Check(!form->EquationTool().Editor().isEnabled(), "the side editor is disabled");
    Shot("overlay-side-column");
    if (auto* d = dynamic_cast<UI::Utils::SelectParameterControl*>(form->Overlay().Child())) Click(d->CancelButton());
}

// On the second diagram a reference placed with the toolbox and pointed at the first diagram's
// births through the tree.
void PlaceReference() {
    Check(OpenSample("Population.quendel"), "the Population sample opens for the reference");
    form->Diagrams().CreateDiagram();
    form->Diagrams().TabControl()->setCurrentIndex(1);
    Settle();
    Click(Page()->DesignPage().ToolBar()->Button(UI::Documents::DesignToolBar::Reference));
    ClickAt(OnScreen({300, 200}));
    UI::Pickers::NameLocationControl* picker = nullptr;
    Check(WaitFor([&] {
              return (picker = dynamic_cast<UI::Pickers::NameLocationControl*>(form->Overlay().Child())) && picker->isVisible();
          }),
          "placing a reference opens the picker");
    if (!picker) return;
    Check(!picker->OKButton()->isEnabled(), "OK waits for a variable");
    Shot("reference-picker");
    QTreeWidgetItem* births = nullptr;
    for (auto* item : picker->ModelTree()->findItems("births", Qt::MatchExactly | Qt::MatchRecursive)) births = item;
    if (!births) return;
    picker->ModelTree()->scrollToItem(births);
    Settle();
    const QRect r = picker->ModelTree()->visualItemRect(births);
    ClickAt(picker->ModelTree()->viewport()->mapToGlobal(r.center()));
    Check(picker->PathBox()->text() == "Growth.births", "the tree fills in Growth.births");
    Check(picker->OKButton()->isEnabled(), "OK is on for a variable");
    Shot("reference-chosen");
    Click(picker->OKButton());
    Check(WaitFor([] { return !form->Overlay().IsOpen(); }), "OK closes the picker");
    Shot("reference-placed");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    samples = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(".");
    Startup::ConfigureApplication(app);
    Startup::InstallTranslations(app, QLocale(QLocale::English));
    Designer::Nodes::NodeRegistry::Register();
    ProjectForm f([](Projects::Project& project) -> std::unique_ptr<Solutions::Solution> {
        return Solutions::BasicSolution::Make(project);
    });
    form = &f;
    f.File().OpenMany({});
    f.Window().resize(1500, 900);
    f.Window().move(20, 20);
    f.Window().show();
    if (!QTest::qWaitForWindowActive(&f.Window(), 10000)) {
        std::printf("FAILED the window did not become active\n");
        return 1;
    }
    // A third argument names the steps to run, by their numbers; all by default.
    const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    auto step = [&](int n) { return only.isEmpty() || only.split(u',').contains(QString::number(n)); };
    if (step(1)) KindsThenNewAndOpen();
    if (step(2)) ApplyThenCtrlZ();
    if (step(3)) RenameDiagramByTyping();
    if (step(4)) ReservedName();
    if (step(5)) SaveThenUndoState(QDir(folder).filePath(QStringLiteral("saved.quendel")));
    if (step(6)) OverlayOverPendingEdit();
    if (step(7)) PlaceReference();
    std::printf("%d failed\n", failures);
    f.Window().hide();
    return failures == 0 ? 0 : 1;
}
