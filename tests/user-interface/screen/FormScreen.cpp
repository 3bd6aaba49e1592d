// The person-like check of the main form as a user drives it: real pointer and key input through
// the X server and its window manager (xdotool), the real file pickers, and the whole screen
// taken at each step. Run it in a display that has a window manager:
//   xvfb-run -a -s "-screen 0 1600x1000x24" sh -c 'openbox & sleep 1; user-interface.FormScreen <folder> <samples> [steps]'
// where steps is a comma-separated list of the step numbers below (all by default).
// It opens the Population sample, selects each kind in turn and presses New and Open on the
// toolbar; applies an equation and presses Ctrl+Z; renames a diagram by typing from the tab's
// menu; renames a variable to a reserved word; saves with Ctrl+S and looks at the toolbar's
// Undo; opens an overlay over a pending edit; places a reference to a variable of another
// diagram; presses New while a reference's picker is open, then places an auxiliary and drags
// it; runs the Population sample and zooms it to 35 % and 300 %; opens a sample with Ctrl+O
// while a node is dragged with the button held; walks the reference road on a copy of the
// Population sample: its flow selected and New pressed, then, opened again, a reference on a
// second diagram pointed at Growth.births, applied in an equation, run, saved with Ctrl+S and
// opened again. Each step prints "ok" or "FAILED" with what it saw.
#include <QApplication>
#include <QDir>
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
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>
#include <functional>

#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "support/EventWait.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "diagram-nodes/model/stocks/StockFlowNodes.h"
#include "diagram-nodes/nodes/RectangleNode.h"
#include "model/spatial/BoundsBatch.h"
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
bool WaitFor(const std::function<bool()>& cond, int ms = 4000) { return Testing::ProcessEventsUntil(cond, ms); }

void Settle() { Testing::DrainEvents(); }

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

bool OpenSample(const QString& file) {
    auto answer = ArmPicker(QDir(samples).filePath(file));
    Click(form->ToolBar().ButtonOf(ProjectToolBar::Button::Open));
    WaitFor([&] { return answer->done; }, 20000);
    WaitFor([] { return form->Window().isActiveWindow(); });
    return answer->ok && !form->Overlay().IsOpen();
}

bool OpenSample(const char* file) { return OpenSample(QString::fromLatin1(file)); }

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

// A pointer gesture through the X server: press, move in steps, release.
void DragOnScreen(const QPoint& from, const QPoint& to) {
    X({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"});
    for (int i = 1; i <= 4; ++i) {
        const QPoint at = from + (to - from) * i / 4;
        X({"mousemove", QString::number(at.x()), QString::number(at.y())});
    }
    X({"mouseup", "1"});
}

// A reference placed on the Population sample, New pressed while its picker is open; on the new
// model an auxiliary is placed, named, dragged and the drag undone.
void ReferencePickerThenNew() {
    Check(OpenSample("Population.quendel"), "the Population sample opens for the reference and New");
    Click(Page()->DesignPage().ToolBar()->Button(UI::Documents::DesignToolBar::Reference));
    ClickAt(OnScreen({560, 120}));
    Check(WaitFor([] { return dynamic_cast<UI::Pickers::NameLocationControl*>(form->Overlay().Child()) != nullptr; }),
          "placing a reference opens the picker");
    Shot("picker-before-new");
    // The placing is not a step of the log until the picker closes: a model opened unchanged
    // is replaced at once; a changed one asks first.
    const bool modified = form->ActionLog().Modified();
    Click(form->ToolBar().ButtonOf(ProjectToolBar::Button::New));
    if (modified) {
        auto* question = dynamic_cast<UI::Utils::YesNoControl*>(form->Overlay().Child());
        Check(WaitFor([&] { return question && question->isVisible(); }), "New asks whether to save");
        Shot("picker-new-question");
        if (question) Click(question->NoButton());
    }
    Check(WaitFor([] { return form->Diagrams().Count() == 3 && !form->Overlay().IsOpen(); }),
          "No gives three empty diagrams");
    Check(!Diagrams::Geometric::BoundsBatch::IsOpen() && form->ActionLog().Depth() == 0,
          "no bounds batch and no undo group stay open");
    Shot("picker-new-done");

    Click(Page()->DesignPage().ToolBar()->Button(UI::Documents::DesignToolBar::Auxiliary));
    ClickAt(OnScreen({300, 200}));
    // A new auxiliary opens its name box at once.
    Key("ctrl+a");
    Type(QStringLiteral("speed"));
    Key("Return");
    Sfm::AuxiliaryNodeEntity* aux = nullptr;
    Check(WaitFor([&] {
              for (const auto& n : Page()->Graph()->InternalNodes().ToVector())
                  if (auto* a = dynamic_cast<Sfm::AuxiliaryNodeEntity*>(n.get())) aux = a;
              return aux && aux->GetNamedNode()->GetName().Text() == "speed";
          }),
          "an auxiliary is placed and named speed");
    if (!aux) return;
    Shot("new-auxiliary-placed");
    const auto before = aux->GetRectangle().Center();
    DragOnScreen(OnScreen(before), OnScreen({before.X + 200, before.Y + 120}));
    const auto after = aux->GetRectangle().Center();
    Check(after.X > before.X + 150 && after.Y > before.Y + 80, "dragging moves the auxiliary with the pointer");
    Check(form->ActionLog().CanUndo() && form->ActionLog().Depth() == 0, "the drag is one undoable step");
    Shot("new-auxiliary-dragged");
    Key("ctrl+z");
    Check(WaitFor([&] { return aux->GetRectangle().Center() == before; }), "Ctrl+Z puts it back");
    Shot("new-auxiliary-drag-undone");
}

// A node of the Population sample dragged with the button held while Ctrl+O opens the Queue
// sample; afterwards a placed auxiliary undoes and redoes.
void OpenWhileDragging() {
    Check(OpenSample("Population.quendel"), "the Population sample opens for the held drag");
    const QPoint from = OnScreen({142.5, 82.5});
    X({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"});
    X({"mousemove", QString::number(from.x() + 40), QString::number(from.y() + 30)});
    X({"mousemove", QString::number(from.x() + 80), QString::number(from.y() + 60)});
    Shot("held-drag");
    auto answer = ArmPicker(QDir(samples).filePath(QStringLiteral("Queue.quendel")));
    Key("ctrl+o");
    WaitFor([&] { return answer->done; }, 20000);
    X({"mouseup", "1"});
    WaitFor([] { return form->Window().isActiveWindow(); });
    Check(answer->ok && form->Project().Graphs().Count() > 0, "Ctrl+O opens the Queue sample under the held drag");
    Check(!Diagrams::Geometric::BoundsBatch::IsOpen() && form->ActionLog().Depth() == 0,
          "no bounds batch and no undo group of the drag stay open");
    Shot("held-drag-opened");
    Click(Page()->DesignPage().ToolBar()->Button(UI::Documents::DesignToolBar::Auxiliary));
    ClickAt(OnScreen({600, 450}));
    Key("Return");
    Check(WaitFor([] { return form->ActionLog().CanUndo(); }), "an auxiliary placed on it can be undone");
    Shot("held-drag-placed");
    const std::size_t count = Page()->Graph()->InternalNodes().Count();
    Key("ctrl+z");
    Check(WaitFor([&] { return Page()->Graph()->InternalNodes().Count() < count; }), "Ctrl+Z takes it away");
    Key("ctrl+y");
    Check(WaitFor([&] { return Page()->Graph()->InternalNodes().Count() == count; }), "Ctrl+Y brings it back");
    Shot("held-drag-redone");
}

// The Population sample run with Start and looked at at 35 % and 300 % by the zoom buttons.
void RunAndZoom() {
    Check(OpenSample("Population.quendel"), "the Population sample opens for the run");
    Click(form->ToolBar().ButtonOf(ProjectToolBar::Button::Start));
    Check(WaitFor([] { return !form->Simulation().CanStop(); }, 20000), "the run ends");
    Shot("run-100");
    auto scale = [] { return Page()->DesignPage().Editor()->Transform().Scale; };
    for (int i = 0; i < 8 && scale() > 0.35; ++i) Click(form->ToolBar().ButtonOf(ProjectToolBar::Button::ZoomOut));
    Check(scale() == 0.35, "Zoom Out stops at 35 %");
    Check(!form->ToolBar().ButtonOf(ProjectToolBar::Button::ZoomOut)->isEnabled(), "Zoom Out is off at 35 %");
    Shot("run-35");
    for (int i = 0; i < 12 && scale() < 3; ++i) Click(form->ToolBar().ButtonOf(ProjectToolBar::Button::ZoomIn));
    Check(scale() == 3, "Zoom In reaches 300 %");
    Shot("run-300");
}

// The nodes of a kind on the diagram shown.
template <class T>
std::vector<T*> NodesOf() {
    std::vector<T*> out;
    for (const auto& n : Page()->Graph()->InternalNodes().ToVector())
        if (auto* t = dynamic_cast<T*>(n.get())) out.push_back(t);
    return out;
}

Diagrams::Geometric::Point CentreOf(G::Node& n) {
    auto* r = dynamic_cast<Diagrams::Nodes::RectangleNode*>(&n);
    return r ? r->GetRectangle().Center() : Diagrams::Geometric::Point{0, 0};
}

// The reference road on a copy of the Population sample, as a user walks it.
void ReferenceRoad() {
    const QString copy = QDir(folder).filePath(QStringLiteral("road.quendel"));
    QFile::remove(copy);
    QFile::copy(QDir(samples).filePath(QStringLiteral("Population.quendel")), copy);
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    Check(OpenSample(copy), "the copy of the Population sample opens");
    ClickAt(OnScreen({150, 200.5}));
    Check(WaitFor([] {
              for (const auto& n : Page()->Graph()->InternalSelectedNodes().ToVector())
                  if (dynamic_cast<Sfm::FlowNode*>(n.get())) return true;
              return false;
          }),
          "clicking the pipe selects the flow");
    Shot("road-flow-selected");
    Click(form->ToolBar().ButtonOf(ProjectToolBar::Button::New));
    Check(WaitFor([] { return form->Diagrams().Count() == 3 && Shown() == nullptr; }),
          "New with the flow selected gives three empty diagrams");
    Shot("road-new");

    Check(OpenSample(copy), "the copy opens again");
    form->Diagrams().CreateDiagram();
    form->Diagrams().TabControl()->setCurrentIndex(1);
    Settle();
    Click(Page()->DesignPage().ToolBar()->Button(UI::Documents::DesignToolBar::Reference));
    ClickAt(OnScreen({200, 200}));
    UI::Pickers::NameLocationControl* picker = nullptr;
    Check(WaitFor([&] {
              return (picker = dynamic_cast<UI::Pickers::NameLocationControl*>(form->Overlay().Child())) && picker->isVisible();
          }),
          "placing a reference on the second diagram opens the picker");
    if (!picker) return;
    QTreeWidgetItem* births = nullptr;
    for (auto* item : picker->ModelTree()->findItems("births", Qt::MatchExactly | Qt::MatchRecursive)) births = item;
    if (!births) return;
    picker->ModelTree()->scrollToItem(births);
    Settle();
    ClickAt(picker->ModelTree()->viewport()->mapToGlobal(picker->ModelTree()->visualItemRect(births).center()));
    Check(picker->PathBox()->text() == "Growth.births", "the tree fills in Growth.births");
    Shot("road-picker");
    Click(picker->OKButton());
    Check(WaitFor([] { return !form->Overlay().IsOpen(); }), "OK closes the picker");
    auto mirrors = NodesOf<Sfm::ReflectionNode>();
    Check(mirrors.size() == 1, "one reflection of births is on the second diagram");
    if (mirrors.size() != 1) return;

    Click(Page()->DesignPage().ToolBar()->Button(UI::Documents::DesignToolBar::Auxiliary));
    ClickAt(OnScreen({480, 200}));
    Key("ctrl+a");
    Type(QStringLiteral("twice"));
    Key("Return");
    Sfm::AuxiliaryNodeEntity* twice = nullptr;
    Check(WaitFor([&] {
              for (auto* a : NodesOf<Sfm::AuxiliaryNodeEntity>())
                  if (a->GetNamedNode()->GetName().Text() == "twice") twice = a;
              return twice != nullptr;
          }),
          "an auxiliary named twice is placed beside it");
    if (!twice) return;
    Click(Page()->DesignPage().ToolBar()->Button(UI::Documents::DesignToolBar::Link));
    DragOnScreen(OnScreen(CentreOf(*mirrors[0])), OnScreen(CentreOf(*twice)));
    Check(WaitFor([] { return !NodesOf<Sfm::LinkNodeEntity>().empty(); }), "a link goes from the reflection to twice");
    Click(Page()->DesignPage().ToolBar()->Button(UI::Documents::DesignToolBar::Pointer));
    ClickAt(OnScreen(CentreOf(*twice)));
    Check(WaitFor([] { return Shown() != nullptr; }), "twice is in the side editor");
    auto& editor = form->EquationTool().Editor();
    Click(&editor.EquationPage().EquationBox());
    Key("ctrl+a");
    Type(QStringLiteral("Growth.births * 2"));
    Click(&editor.ApplyButton());
    Check(WaitFor([] { return Shown() && Shown()->Expression() == std::optional<std::string>("Growth.births * 2"); }),
          "Apply writes Growth.births * 2");
    Check(Shown() && !Shown()->ConsistencyIssue(), "no warning: the reference is linked and applied");
    Shot("road-equation");

    Click(form->ToolBar().ButtonOf(ProjectToolBar::Button::Start));
    Check(WaitFor([] { return !form->Simulation().CanStop(); }, 20000), "the run ends");
    form->Diagrams().TabControl()->setCurrentIndex(0);
    Shot("road-run-chart");

    // Save names its file each time; a new name spares the picker's question about replacing.
    const QString saved = QDir(folder).filePath(QStringLiteral("road-saved.quendel"));
    QFile::remove(saved);
    auto answer = ArmPicker(saved);
    Key("ctrl+s");
    WaitFor([&] { return answer->done; }, 10000);
    WaitFor([] { return form->Window().isActiveWindow(); });
    Check(answer->ok && QFile::exists(saved) && !form->ActionLog().Modified(), "Ctrl+S saves it under a new name");
    Shot("road-saved");
    Check(OpenSample(saved), "the saved file opens again");
    Check(form->Diagrams().Count() == 2, "it has its two diagrams");
    if (form->Diagrams().Count() < 2) return;
    form->Diagrams().TabControl()->setCurrentIndex(1);
    Settle();
    mirrors = NodesOf<Sfm::ReflectionNode>();
    twice = nullptr;
    for (auto* a : NodesOf<Sfm::AuxiliaryNodeEntity>())
        if (a->GetNamedNode()->GetName().Text() == "twice") twice = a;
    Check(mirrors.size() == 1 && twice && NodesOf<Sfm::LinkNodeEntity>().size() == 1,
          "the reflection, twice and their link are back");
    if (!twice) return;
    ClickAt(OnScreen(CentreOf(*twice)));
    Check(WaitFor([] { return Shown() && Shown()->Expression() == std::optional<std::string>("Growth.births * 2"); }),
          "twice still reads Growth.births * 2");
    Check(Shown() && !Shown()->ConsistencyIssue(), "and has no warning");
    Shot("road-reopened");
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
    if (step(8)) ReferencePickerThenNew();
    if (step(9)) RunAndZoom();
    if (step(10)) OpenWhileDragging();
    if (step(11)) ReferenceRoad();
    std::printf("%d failed\n", failures);
    f.Window().hide();
    return failures == 0 ? 0 : 1;
}
