// An edit that is still open, waiting on an overlay, a text box or the pointer, when the project
// or its diagram goes: every such edit, taken away every way a user can reach then. Afterwards no
// operation of the old model is left open anywhere, and the new model edits and undoes as usual.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/operations/OperationActionRegister.h"
#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "diagram-nodes/charts/ChartNode.h"
#include "diagram-nodes/charts/GraphNodeFactory.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "diagram-nodes/nodes/RectangleNode.h"
#include "diagram-nodes/nodes/TextNode.h"
#include "model/names/NamePath.h"
#include "model/spatial/BoundsBatch.h"
#include "shell/SampleForm.h"
#include "shell/ShellFixture.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/SelectParameterControl.h"
#include "user-interface/charts/PlotEditor.h"
#include "user-interface/charts/PlotPanels.h"
#include "user-interface/equations/EquationEditor.h"
#include "user-interface/equations/EquationPanel.h"
#include "user-interface/pickers/NameLocationControl.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectMenu.h"
#include "user-interface/shell/ProjectToolBar.h"

namespace Tarnwell::UI::Projects {
namespace {

namespace G = Diagrams::Graphs;
namespace Sfm = Diagrams::SFM::Nodes;
namespace Charts = Diagrams::Charts;
using Diagrams::Geometric::Point;
using Tool = Documents::DesignToolBar::Tool;

// The values serve as indexes: EditName looks up its text by them, and AllCases counts from zero
// to ChartPending. A new edit therefore goes before ChartPending, with its text at the same
// position in EditName and a branch in Begin.
enum class Edit {
    ReferencePicker,
    LabelBox,
    RenamePrompt,
    ChartPress,
    NodeDrag,
    ChartDrag,
    LinkEndDrag,
    SpecsOverlay,
    EquationPending,
    ChartPending
};
// WayName indexes its texts by these values, so both lists keep the same order. AllCases names the
// ways one by one, so a new way is tested only when it is added there too.
enum class Way { New, Open, OpenRefused, DeleteDiagram, CloseWindow };

const char* EditName(Edit e) {
    static const char* const names[] = {"reference picker", "label box",     "rename prompt", "chart press",
                                        "node drag",        "chart drag",    "link end drag", "specs overlay",
                                        "equation edited",  "chart edited"};
    return names[static_cast<int>(e)];
}

const char* WayName(Way w) {
    static const char* const names[] = {"New", "Open", "Open of a refused file", "Delete Diagram...", "closing the window"};
    return names[static_cast<int>(w)];
}

// The edits that hold the pointer: only the keys reach the form meanwhile.
bool HoldsPointer(Edit e) {
    // The answer is used twice: TakeAway then gives its commands without the mouse, and after a
    // refused file the test sends the release that is still due.
    return e == Edit::ChartPress || e == Edit::NodeDrag || e == Edit::ChartDrag || e == Edit::LinkEndDrag;
}

struct Case {
    Edit edit;
    Way way;
};

// Holds the steps that the test puts together: PlaceModel builds the model, Begin opens one edit
// and TakeAway removes the model under it. The form may be replaced in the middle of a test, so
// nothing here keeps a pointer to a page, an editor or a graph.
class EditGone : public ShellTesting::ShellTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        Diagrams::Models::RegisterModelKinds();
        // The batch is asked for without any object, so its state isn't tied to one form. One left
        // open by an earlier test would spoil the checks here, hence the look before anything is
        // done.
        ASSERT_FALSE(Diagrams::Geometric::BoundsBatch::IsOpen());
        Show();
    }
    void TearDown() override {
        if (form) form->Window().hide();
    }

    // Also called with a project already open: PlainClick opens the sample first and then clicks
    // its nodes, so the empty list of files must leave that project in place. The window has to be
    // active, not just visible, because the label edit sends its keys to the widget with the
    // focus.
    void Show() {
        form->File().OpenMany({});
        form->Window().resize(1300, 800);
        form->Window().show();
        form->Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form->Window()));
        form->Diagrams().TabControl()->setCurrentIndex(0);
        QApplication::processEvents();
        // With scale 1 and no shift, diagram points and viewport points agree as long as nothing
        // is scrolled. The fixed points in the tests and the enter event in Press count on this.
        Editor()->SetTransform({1, {0, 0}});
    }

    // Looked up anew at each call, since New, Open and the deletion of a diagram put another page
    // in this place.
    Documents::DiagramPage* Page() { return form->Diagrams().DiagramPageAt(form->Diagrams().SelectedIndex()); }
    Diagrams::Controls::DiagramEditor* Editor() { return Page()->DesignPage().Editor(); }
    G::Graph& Graph() { return *Page()->Graph(); }

    // A pointer event on the diagram at a diagram point, as the viewport receives it.
    void Send(QEvent::Type type, Point p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        auto* editor = Editor();
        auto v = editor->Transform().Apply(p);
        QPointF at(v.X - editor->HorizontalOffset(), v.Y - editor->VerticalOffset());
        QWidget* view = editor->viewport();
        QMouseEvent e(type, at, view->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view, &e);
        QApplication::processEvents();
    }
    // The pointer comes into the diagram, moves to the point and presses there.
    void Press(Point p) {
        QWidget* view = Editor()->viewport();
        const QPointF local(p.X, p.Y);
        QEnterEvent enter(local, local, view->mapToGlobal(local));
        QApplication::sendEvent(view, &enter);
        Send(QEvent::MouseMove, {p.X - 1, p.Y}, Qt::NoButton, Qt::NoButton);
        Send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        Send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    }
    // Leaves the button down on purpose, so the gesture stays open until Release. From (100, 400)
    // to (300, 520) it passes (200, 460) on the way.
    void DragTo(Point from, Point to) {
        Send(QEvent::MouseMove, {(from.X + to.X) / 2, (from.Y + to.Y) / 2}, Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    }
    void Release(Point p) { Send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    void Click(Point p) {
        Press(p);
        Release(p);
        QApplication::processEvents();
    }
    void ChooseTool(Tool tool) { QTest::mouseClick(Page()->DesignPage().ToolBar()->Button(tool), Qt::LeftButton); }

    // The topmost node at the point, as a press finds it.
    G::Node* Hits(Point p) {
        auto hits = Editor()->Diagram().Nodes().Intersect(Diagrams::Geometric::SelectOrder::DescendingByZ, p.X, p.Y);
        return hits.empty() ? nullptr : dynamic_cast<G::Node*>(hits.front());
    }

    // The cast is to a reference, so a node without a rectangle throws instead of giving a wrong
    // point. Links are therefore reached by their curve, not by this.
    static Point Centre(G::Node& n) { return dynamic_cast<Diagrams::Nodes::RectangleNode&>(n).GetRectangle().Center(); }

    // An auxiliary with an equation linked to another, and a chart, on the first diagram.
    void PlaceModel() {
        G::Graph& g = Graph();
        aux_ = std::static_pointer_cast<Sfm::AuxiliaryNodeEntity>(Sfm::AuxiliaryNodeFactory::Instance().Create());
        aux_->SetLocation({200, 120});
        g.Prototypes().Add(aux_);
        aux_->SetPrototype(false);
        aux_->GetNamedNode()->SetName(Names::Name::FromText("speed"));
        aux_->SetExpressionText("2");
        if (aux_->GetNamedNode()->LabelEditing()) aux_->GetNamedNode()->CloseLabelBox();
        target_ = std::static_pointer_cast<Sfm::AuxiliaryNodeEntity>(Sfm::AuxiliaryNodeFactory::Instance().Create());
        target_->SetLocation({200, 400});
        g.Prototypes().Add(target_);
        target_->SetPrototype(false);
        if (target_->GetNamedNode()->LabelEditing()) target_->GetNamedNode()->CloseLabelBox();
        link_ = std::static_pointer_cast<Sfm::LinkNodeEntity>(Sfm::LinkNodeFactory::Instance().Create());
        g.Prototypes().Add(link_);
        // Both ends are set while the link is still a prototype, so it is already joined when it
        // becomes real.
        link_->SetSourceNode(aux_.get());
        link_->SetTargetNode(target_.get());
        link_->SetPrototype(false);
        chart_ = std::static_pointer_cast<Charts::GraphNodeEntity>(Charts::GraphNodeFactory::Instance().Create());
        chart_->SetLocation({450, 300});
        g.Prototypes().Add(chart_);
        chart_->SetPrototype(false);
        // The path is the name given to the first auxiliary above, so the chart plots a variable
        // that exists.
        chart_->GetPlottedParameters().Add(Names::NamePath::FromString("speed"));
        QApplication::processEvents();
    }

    // Clears first, so exactly one node is selected. The equation and chart editors are then used
    // for that node, and the events are run to let them follow the selection.
    void Select(const std::shared_ptr<G::Node>& node) {
        Graph().SelectedNodes().Clear();
        Graph().SelectedNodes().Add(node);
        QApplication::processEvents();
    }

    // Opens the edit and leaves it open.
    void Begin(Edit edit) {
        switch (edit) {
            case Edit::ReferencePicker:
                ChooseTool(Tool::Reference);
                Click({650, 120});
                ASSERT_NE(OverlayAs<Pickers::NameLocationControl>(), nullptr);
                break;
            case Edit::LabelBox: {
                // Qt reports a double click as press, release, double click, release: the second
                // press comes as the double click event itself. The text typed afterwards stays in
                // the open box, not yet confirmed.
                auto* label = aux_->GetNamedNode();
                const Point at = Centre(*label);
                Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
                Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
                Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
                Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
                Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
                QApplication::processEvents();
                ASSERT_TRUE(label->LabelEditing());
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("velocity"));
                break;
            }
            case Edit::RenamePrompt: {
                form->Diagrams().RenameSelectedTab();
                auto* prompt = OverlayAs<Utils::TextPromptControl>();
                ASSERT_NE(prompt, nullptr);
                QTest::keyClicks(prompt->AnswerBox(), QStringLiteral("Renamed"));
                break;
            }
            case Edit::ChartPress:
                // A chart is drawn from corner to corner and the button is never released, so the
                // node is still being placed when the model goes.
                ChooseTool(Tool::Chart);
                Press({100, 400});
                DragTo({100, 400}, {300, 520});
                break;
            case Edit::NodeDrag: {
                const Point at = Centre(*aux_);
                Press(at);
                DragTo(at, {at.X + 60, at.Y + 40});
                // The drag's operation stays open until the button goes up.
                ASSERT_GT(Graph().OperationActionRegisterCSharp()->Begins(), 0);
                break;
            }
            case Edit::ChartDrag: {
                const Point at = Centre(*chart_);
                // A press takes the topmost node, so the chart itself must be on top at its
                // centre; otherwise the drag would move something else.
                ASSERT_EQ(Hits(at), chart_.get());
                Press(at);
                DragTo(at, {at.X + 80, at.Y + 50});
                ASSERT_GT(Graph().OperationActionRegisterCSharp()->Begins(), 0);
                break;
            }
            case Edit::LinkEndDrag: {
                // The link's start, taken to another place.
                Select(link_);
                // The curve is read on the next line, so it must exist.
                ASSERT_TRUE(link_->HasCurve());
                const Point start{link_->Curve()->Start().X, link_->Curve()->Start().Y};
                Press(start);
                DragTo(start, {start.X + 80, start.Y + 20});
                ASSERT_TRUE(link_->IsConnecting());
                break;
            }
            case Edit::SpecsOverlay: {
                form->Menu().SpecsItem()->trigger();
                auto* specs = OverlayAs<Utils::SelectParameterControl>();
                ASSERT_NE(specs, nullptr);
                // Typed but not confirmed, so the overlay still holds a changed answer when the
                // model goes.
                QTest::keyClicks(specs->StopTimeBox(), QStringLiteral("5"));
                break;
            }
            case Edit::EquationPending: {
                Select(aux_);
                auto& editor = form->EquationTool().Editor();
                ASSERT_TRUE(editor.ShowsPage(0));
                QTest::keyClicks(&editor.EquationPage().EquationBox(), QStringLiteral("+1"));
                // Shows that the keys reached the box and that the change still waits in the
                // editor.
                ASSERT_TRUE(editor.Modified());
                break;
            }
            case Edit::ChartPending: {
                Select(chart_);
                auto& editor = form->PlotTool().Editor();
                QTest::keyClicks(&editor.Panel().TitleBox().Box(), QStringLiteral("Speed"));
                ASSERT_TRUE(editor.Modified());
                break;
            }
        }
    }

    // The question before New and Open, asked when there is something to save.
    void AnswerNo() {
        // Does nothing when no question is shown, so it can follow each command whether or not the
        // model had changes. The answer No gives the changes up and lets the command go on.
        if (auto* question = OverlayAs<Utils::YesNoControl>()) QTest::mouseClick(question->NoButton(), Qt::LeftButton);
    }

    // Open from the toolbar, or with its key while the pointer is held.
    void OpenCommand(bool byKey) {
        if (byKey) QTest::keyClick(&form->Window(), Qt::Key_O, Qt::ControlModifier);
        else QTest::mouseClick(form->ToolBar().ButtonOf(ProjectToolBar::Button::Open), Qt::LeftButton);
        AnswerNo();
    }

    // Runs the command and answers whatever it asks, so that on return the model is gone or, for a
    // refused file, was kept. The file dialog is a fake that hands back the path in dialogs->open,
    // which is why the path is set before the command.
    void TakeAway(Way way, bool byKey) {
        switch (way) {
            case Way::New:
                // While the pointer is held, the menu is reached with its keys.
                if (byKey) form->Menu().NewModelItem()->trigger();
                else QTest::mouseClick(form->ToolBar().ButtonOf(ProjectToolBar::Button::New), Qt::LeftButton);
                AnswerNo();
                break;
            case Way::Open:
                dialogs->open = SampleTesting::SamplePath("Population.quendel");
                OpenCommand(byKey);
                break;
            case Way::OpenRefused:
                // The file exists but its content is no project, so the open fails after the file
                // was chosen. The message about it is closed, as the test expects no overlay to be
                // open afterwards.
                ShellTesting::WriteBytes(Path("refused.quendel"), "not a project");
                dialogs->open = Path("refused.quendel");
                OpenCommand(byKey);
                if (OverlayAs<Utils::MessageControl>()) CloseMessage();
                break;
            case Way::DeleteDiagram: {
                form->Diagrams().DeleteSelectedTab();
                auto* question = OverlayAs<Utils::YesNoControl>();
                // Without the question nothing would be deleted, and the case would check an
                // untouched diagram.
                ASSERT_NE(question, nullptr);
                QTest::mouseClick(question->YesButton(), Qt::LeftButton);
                break;
            }
            case Way::CloseWindow:
                form->Window().close();
                AnswerNo();
                QApplication::processEvents();
                break;
        }
        QApplication::processEvents();
    }

    std::shared_ptr<Sfm::AuxiliaryNodeEntity> aux_;
    std::shared_ptr<Sfm::AuxiliaryNodeEntity> target_;
    std::shared_ptr<Sfm::LinkNodeEntity> link_;
    std::shared_ptr<Charts::GraphNodeEntity> chart_;
};

// Runs in three stages. The edit is opened and its model taken away; then the form is searched for
// anything left of it; last, a variable is placed, undone and redone, with the project's saved
// text compared at each step. The last stage shows that the new model really works, which closed
// counters alone wouldn't.
TEST_P(EditGone, NothingOfTheEditStaysOpenAndTheNextStepIsOneStep) {
    const Case c = GetParam();
    PlaceModel();
    Begin(c.edit);
    // An assertion that fails in a helper ends only the helper, so the test has to stop itself
    // here.
    if (HasFatalFailure()) return;
    // Weak pointers watch the old model without keeping it alive. The fixture's shared pointers
    // are reset just below for the same reason: while they stood, the nodes could never expire.
    const std::weak_ptr<G::Graph> oldGraph = Page()->Graph();
    const std::weak_ptr<G::Node> oldNode = aux_;
    aux_.reset();
    target_.reset();
    link_.reset();
    chart_.reset();
    TakeAway(c.way, HoldsPointer(c.edit));
    if (HasFatalFailure()) return;
    // The old model stays: the held pointer lets go, which ends its gesture there.
    if (HoldsPointer(c.edit) && c.way == Way::OpenRefused) {
        // The point is where the chart press ended; for the drags it is merely some other place.
        // The release is needed only here, because in the other ways the model with the gesture is
        // gone.
        Release({300, 520});
        QApplication::processEvents();
    }
    if (c.way == Way::CloseWindow) {
        EXPECT_FALSE(form->Window().isVisible());
        // The form is destroyed before the batch is checked again, since a batch left open could
        // outlast it and disturb the next window.
        form.reset();
        EXPECT_FALSE(Diagrams::Geometric::BoundsBatch::IsOpen());
        // The program's next window.
        auto d = std::make_unique<ShellTesting::FakeDialogs>();
        // Taken before the dialogs move into the form, which owns them from then on.
        dialogs = d.get();
        form = std::make_unique<ProjectForm>(
            [](Tarnwell::Projects::Project& p) { return Solutions::BasicSolution::Make(p); }, std::move(d));
        Show();
    }
    EXPECT_FALSE(form->Overlay().IsOpen()) << OverlayText().toStdString();
    EXPECT_FALSE(Diagrams::Geometric::BoundsBatch::IsOpen());
    // Taken only now, because closing the window has put another form, with another log, in place
    // of the first.
    auto& log = form->ActionLog();
    EXPECT_EQ(log.Depth(), 0);
    // The unsaved mark, and the Save command that follows it: a model just made or read has
    // nothing to save and nothing to undo.
    QToolButton* save = form->ToolBar().ButtonOf(ProjectToolBar::Button::Save);
    // After a refused file or a deleted diagram the project still has the changes made by
    // PlaceModel, so for these only the agreement of the Save button with the log is checked.
    const bool fresh = c.way == Way::New || c.way == Way::Open || c.way == Way::CloseWindow;
    if (fresh) {
        EXPECT_FALSE(log.Modified());
        EXPECT_FALSE(log.CanUndo());
        EXPECT_FALSE(log.CanRedo());
    }
    EXPECT_EQ(save->isEnabled(), log.Modified());
    ASSERT_GT(form->Diagrams().Count(), 0);
    form->Diagrams().TabControl()->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_EQ(Graph().OperationActionRegisterCSharp()->Begins(), 0);
    // Nothing half-placed stays behind, nothing detached stays mapped, and a model that
    // replaced the old one keeps nothing of it, not even for undo.
    for (const G::GraphPtr& g : form->Project().Graphs().Graphs())
        EXPECT_TRUE(g->InternalPrototypes().ToVector().empty()) << g->GetName().Text();
    // An element with a parent is judged by that parent, any other by itself. The result is true
    // only when this gives a graph that the current project contains, so a node of the old graph
    // fails, and so does the old graph itself.
    auto ours = [this](const Diagrams::Operations::OperationElementPtr& e) {
        auto* graph = dynamic_cast<G::Graph*>(e->ParentElement() ? e->ParentElement() : e.get());
        return graph && form->Project().Graphs().Contains(*graph);
    };
    // Narrower than fresh: after the window was closed, a new form stands here, so what the old
    // one kept can't be found through it.
    const bool replaced = c.way == Way::New || c.way == Way::Open;
    form->OperationContext().ActiveElements().ForEach([&](const std::string& id, const auto& e) {
        if (auto* node = dynamic_cast<G::Node*>(e.get())) {
            EXPECT_NE(node->GetGraph(), nullptr) << id;
        }
        if (replaced) {
            EXPECT_TRUE(ours(e)) << id;
        }
    });
    if (replaced) {
        form->OperationContext().ReferencedElements().ForEach(
            [&](const std::string& id, const auto& e) { EXPECT_TRUE(ours(e)) << id; });
        // The overlays closed meanwhile go with the next turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Expires only when the last shared pointer is gone. The test has dropped its own, so one
        // that remains is held somewhere in the program.
        EXPECT_TRUE(oldGraph.expired());
        EXPECT_TRUE(oldNode.expired());
    }
    // A refused file leaves a side editor's edit as it was; the user drops it.
    auto drop = [&c](bool modified, QPushButton& cancel) {
        // An editor still modified after any other way is reported as a failure, but its edit is
        // cancelled all the same, so that the steps below start without it.
        if (!modified) return;
        EXPECT_EQ(c.way, Way::OpenRefused);
        QTest::mouseClick(&cancel, Qt::LeftButton);
    };
    drop(form->EquationTool().Editor().Modified(), form->EquationTool().Editor().CancelButton());
    drop(form->PlotTool().Editor().Modified(), form->PlotTool().Editor().CancelButton());

    // A variable placed now is one undoable step, found where it was placed.
    Point at{700, 560};
    while (Hits(at)) at.X += 60;
    // The saved text stands for the whole state of the model: undo must bring back exactly this
    // one, and redo the one taken after the placing.
    const std::string before = form->Project().SaveXml();
    // A copy of the nodes from before; the placed one is found below as the auxiliary that isn't
    // in it.
    std::vector<G::NodePtr> old = Graph().InternalNodes().ToVector();
    ChooseTool(Tool::Auxiliary);
    Click(at);
    // Placing may leave the naming box open. It is closed before the log is checked, and it must
    // not add a step of its own, since a single Undo has to restore the earlier text.
    for (const auto& n : Graph().InternalNodes().ToVector())
        if (auto* text = dynamic_cast<Diagrams::Nodes::TextNode*>(n.get()); text && text->LabelEditing()) text->CloseLabelBox();
    QApplication::processEvents();
    G::NodePtr placed;
    for (const auto& n : Graph().InternalNodes().ToVector())
        if (std::find(old.begin(), old.end(), n) == old.end() && dynamic_cast<Sfm::AuxiliaryNodeEntity*>(n.get())) placed = n;
    ASSERT_NE(placed, nullptr);
    EXPECT_FALSE(Diagrams::Geometric::BoundsBatch::IsOpen());
    EXPECT_EQ(log.Depth(), 0);
    EXPECT_TRUE(log.Modified());
    EXPECT_TRUE(save->isEnabled());
    ASSERT_TRUE(log.CanUndo());
    const std::string after = form->Project().SaveXml();
    // Cleared so that the selection seen below can only come from the click.
    Graph().SelectedNodes().Clear();
    Click(Centre(*placed));
    EXPECT_TRUE(placed->IsSelected());
    QTest::mouseClick(form->ToolBar().ButtonOf(ProjectToolBar::Button::Undo), Qt::LeftButton);
    // The test's own shared pointer keeps the node alive, so it can still be asked after Undo has
    // taken it out of its graph.
    EXPECT_EQ(placed->GetGraph(), nullptr);
    EXPECT_EQ(form->Project().SaveXml(), before);
    EXPECT_EQ(log.Depth(), 0);
    // Undone back to where it was read or made, the model is as saved again.
    if (fresh) {
        EXPECT_FALSE(log.Modified());
        EXPECT_FALSE(log.CanUndo());
    }
    EXPECT_EQ(save->isEnabled(), log.Modified());
    ASSERT_TRUE(log.CanRedo());
    QTest::mouseClick(form->ToolBar().ButtonOf(ProjectToolBar::Button::Redo), Qt::LeftButton);
    EXPECT_EQ(form->Project().SaveXml(), after);
    EXPECT_TRUE(log.Modified());
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(log.CanRedo());
}

// Ten edits in four ways give 40 cases, and the label box with a deleted diagram makes 41. The
// deletion isn't crossed with the other edits.
std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (int e = 0; e <= static_cast<int>(Edit::ChartPending); ++e)
        for (Way w : {Way::New, Way::Open, Way::OpenRefused, Way::CloseWindow})
            cases.push_back({static_cast<Edit>(e), w});
    cases.push_back({Edit::LabelBox, Way::DeleteDiagram});
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = std::string(EditName(info.param.edit)) + "_" + WayName(info.param.way);
    // GoogleTest accepts only letters, digits and underscores in these names, and each must be
    // unique. "label box" with "Delete Diagram..." becomes label_box_Delete_Diagram___. The cast
    // is there because isalnum is undefined for negative values.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryEditEveryWay, EditGone, ::testing::ValuesIn(AllCases()), CaseName);

// Selecting a node by a click is no edit: the model stays unmodified with nothing to undo, for
// every kind the sample has (a valve's click used to store its pipe again).
class PlainClick : public EditGone {};
TEST_F(PlainClick, SelectingAnyKindLeavesTheModelUnmodified) {
    // The points belong to the layout of the sample file and have to be changed along with it.
    // Thin nodes such as the flow and the link need a point right on their line.
    const std::pair<const char*, Point> kinds[] = {
        {"stock", {330, 200}},       {"rate", {202.5, 200.5}}, {"flow", {150, 200.5}},     {"auxiliary", {142.5, 82.5}},
        {"name label", {330, 166.5}}, {"link", {172, 141}},     {"boundary", {92.5, 200.5}}, {"chart", {330, 500}}};
    for (const auto& [kind, at] : kinds) {
        // The file is opened again for each kind, so a change caused by one click can't be blamed
        // on the next.
        ASSERT_TRUE(form->File().OpenPath(SampleTesting::SamplePath("Population.quendel")));
        Show();
        Click(at);
        // Shows that the click hit something; a miss would leave the model unmodified too and
        // prove nothing.
        EXPECT_GT(Graph().InternalSelectedNodes().Count(), 0) << kind;
        EXPECT_FALSE(form->ActionLog().Modified()) << kind;
        EXPECT_FALSE(form->ActionLog().CanUndo()) << kind;
    }
}

}  // namespace
}  // namespace Tarnwell::UI::Projects
