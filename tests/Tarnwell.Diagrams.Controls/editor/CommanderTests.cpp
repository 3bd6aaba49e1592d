/*
 * Checks when the editor's clipboard, delete and select-all commands are enabled and what running
 * them does to the graph, the selection and the undo log. Copy and Cut put nodes into the one
 * DiagramBuffer of the program, and Paste takes them from there into the graph the editor shows,
 * which may be another editor's. Because that buffer is shared, the fixture empties it before a
 * test begins. The graph writes to a log chain, through which the tests count steps and watch undo
 * and redo.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <stdexcept>

#include "Tarnwell.Diagrams.Controls/editor/DiagramBuffer.h"
#include "Tarnwell.Diagrams.Controls/panel/CommandAction.h"
#include "Tarnwell.Diagrams.Controls/support/EditorSupport.h"

namespace Tarnwell::Diagrams::Controls {
namespace {

using namespace Testing;
using Geometric::MovingPhase;

struct CommanderFixture : ::testing::Test, EditorHarness {
    // The clipboard is the program's one: what an earlier test left there would enable Paste.
    CommanderFixture() {
        DiagramBuffer::Instance().Diagram().Graph()->Nodes().Clear();
        editor->Diagram().SetGraph(g);
    }
    // The graph goes before the log chain it logs through.
    ~CommanderFixture() override { editor->Diagram().SetGraph(nullptr); }
    DiagramCommander& Commands() { return editor->DiagramCommander(); }
    // "xcpds": which of Cut, Copy, Paste, Delete and Select All are enabled.
    std::string Enabled() {
        // Each command keeps its own position and a disabled one leaves a dash: "xc-ds" means that
        // only Paste is disabled.
        DiagramCommander& c = Commands();
        std::string s;
        s += c.Cut().CanExecute() ? 'x' : '-';
        s += c.Copy().CanExecute() ? 'c' : '-';
        s += c.Paste().CanExecute() ? 'p' : '-';
        s += c.Delete().CanExecute() ? 'd' : '-';
        s += c.SelectAll().CanExecute() ? 's' : '-';
        return s;
    }
    static std::vector<std::shared_ptr<BoxNode>> Boxes(Graphs::Graph& graph) {
        std::vector<std::shared_ptr<BoxNode>> out;
        // The cast is unchecked, so use this only on graphs that hold nothing but BoxNode. Tests
        // count on the order as well: a pasted node comes after those already there.
        for (const Graphs::NodePtr& n : graph.InternalNodes().ToVector()) out.push_back(std::static_pointer_cast<BoxNode>(n));
        return out;
    }

    // Declared before g, so it is destroyed after it. The editor sits in a base class and goes
    // later than both, which is why the destructor body has to take the graph off it first.
    LogChain chain;
    std::shared_ptr<Graphs::LoggingGraph> g = chain.Graph();
};

TEST_F(CommanderFixture, TheCommandsFollowTheSelectionAndTheNodes) {
    EXPECT_EQ(Enabled(), "-----");
    auto a = MakeBox("A", {0, 0, 10, 10}), b = MakeBox("B", {20, 0, 10, 10});
    // The handler stays on a command of the fixture's editor, which outlives this test body, so it
    // owns a share of the counter instead of referring to a local.
    auto cutChanged = std::make_shared<int>(0);
    Commands().Cut().AddCanExecuteChanged(
        Events::Handler<Events::EventArgs>([cutChanged](Events::EventArgs&) { ++*cutChanged; }));
    g->Nodes().AddRange({a, b});
    EXPECT_EQ(Enabled(), "----s");
    a->SetSelected(true);
    EXPECT_EQ(Enabled(), "xc-ds");
    b->SetSelected(true);
    // With both nodes selected there is nothing left for Select All to add, so it switches off.
    EXPECT_EQ(Enabled(), "xc-d-");
    // Only the change from disabled to enabled is reported; selecting b left Cut enabled and
    // raised nothing.
    EXPECT_EQ(*cutChanged, 1);
    editor->Diagram().SetGraph(nullptr);
    EXPECT_EQ(Enabled(), "-----");
    // The nodes kept their selection while the graph was detached, so the same state comes back.
    editor->Diagram().SetGraph(g);
    EXPECT_EQ(Enabled(), "xc-d-");
}

TEST_F(CommanderFixture, TheEditBlockNestsDisablesEverythingAndSuspendsRedoThenUndo) {
    auto a = MakeBox("A", {0, 0, 10, 10});
    g->Nodes().Add(a);
    g->Nodes().Add(MakeBox("B", {20, 0, 10, 10}));
    // Undoing the second Add removes B and leaves one step to undo and one to redo, so the block
    // has both to suspend. A is then the only node, and selecting it turns Select All off.
    chain.log.Undo();
    a->SetSelected(true);
    Commands().Copy().Execute();
    ASSERT_EQ(Enabled(), "xcpd-");
    ASSERT_TRUE(chain.log.CanUndo() && chain.log.CanRedo());
    // The log outlives the test's locals.
    auto trace = std::make_shared<Trace>();
    auto note = [trace](const char* what) {
        return Events::Handler<Events::EventArgs>([trace, what](Events::EventArgs&) { trace->push_back(what); });
    };
    const Trace& seen = *trace;
    Commands().BlocksEditChanged() += note("blocks");
    chain.log.AddCanRedoChanged(note("redo"));
    chain.log.AddCanUndoChanged(note("undo"));
    Commands().SuspendEdit();
    Commands().SuspendEdit();
    // Two suspends and one resume leave the block at depth one, so it still holds.
    Commands().ResumeEdit();
    EXPECT_EQ(Enabled(), "-----");
    EXPECT_TRUE(Commands().BlocksEdit());
    EXPECT_FALSE(chain.log.CanUndo());
    // The nested calls raised nothing: these three entries come from the first suspend alone. Redo
    // is reported before undo, and the block itself last.
    EXPECT_EQ(seen, (Trace{"redo", "undo", "blocks"}));
    Commands().ResumeEdit();
    EXPECT_EQ(Enabled(), "xcpd-");
    EXPECT_EQ(seen, (Trace{"redo", "undo", "blocks", "redo", "undo", "blocks"}));
    EXPECT_TRUE(chain.log.CanUndo() && chain.log.CanRedo());
}

TEST_F(CommanderFixture, APasteLandsCentredOnTheViewOnTheGridAndBecomesTheSelection) {
    auto a = MakeBox("A", {0, 0, 205, 100});  // centre (102.5, 50)
    g->Nodes().Add(a);
    a->SetSelected(true);
    Commands().Copy().Execute();
    EXPECT_EQ(DiagramBuffer::Instance().Diagram().Graph()->Id(), "buffer");
    editor->SetVisibleDiagramCenter({300, 200});
    ASSERT_EQ(editor->VisibleDiagramCenter(), (Point{300, 200}));
    // Read after the copy, so that the difference below counts the pastes alone.
    int steps = chain.Steps();
    Commands().Paste().Execute();
    Commands().Paste().Execute();
    auto boxes = Boxes(*g);
    ASSERT_EQ(boxes.size(), 3u);
    // 197.5 / 5 = 39.5 goes to the even 40: dx = 200; dy = 150.
    EXPECT_EQ(boxes[1]->box, (Rect{200, 150, 205, 100}));
    // The second paste is also placed from the view's centre, so it lands exactly on the first
    // one.
    EXPECT_EQ(boxes[2]->box, (Rect{200, 150, 205, 100}));
    EXPECT_NE(boxes[1]->Id(), boxes[2]->Id());
    EXPECT_EQ(g->SelectedNodes().Count(), 1u);
    EXPECT_TRUE(boxes[2]->IsSelected());
    // A paste is one step in the log, although it adds a node, moves it and changes the selection.
    EXPECT_EQ(chain.Steps(), steps + 2);
    // Pasted where it already is, nothing drives the movers.
    auto c = MakeBox("C", {250, 150, 100, 100});
    g->Nodes().Add(c);
    // The last paste is still selected; without this the next copy would take it along with C.
    g->SelectedNodes().Clear();
    c->SetSelected(true);
    Commands().Copy().Execute();
    Commands().Paste().Execute();
    auto pasted = Boxes(*g).back();
    // C's centre is (250 + 50, 150 + 50) = (300, 200), the centre of the view, so the offset is
    // zero and no moving phase is recorded.
    EXPECT_EQ(pasted->box, (Rect{250, 150, 100, 100}));
    EXPECT_TRUE(pasted->phases.empty());
}

TEST_F(CommanderFixture, CutInOneDiagramAndPasteInAnotherMovesTheNodes) {
    auto a = MakeBox("A", {0, 0, 10, 10}), b = MakeBox("B", {20, 0, 10, 10});
    g->Nodes().AddRange({a, b});
    a->SetSelected(true);
    Commands().Cut().Execute();
    EXPECT_EQ(Boxes(*g).size(), 1u);
    EXPECT_EQ(a->GetGraph(), nullptr);

    EditorHarness other;
    // The second graph logs through the fixture's chain, which outlives both it and the other
    // editor.
    auto g2 = chain.Graph("g2");
    other.editor->Diagram().SetGraph(g2);
    other.editor->DiagramCommander().Update();
    ASSERT_TRUE(other.editor->DiagramCommander().Paste().CanExecute());
    other.editor->DiagramCommander().Paste().Execute();
    auto moved = Boxes(*g2);
    ASSERT_EQ(moved.size(), 1u);
    // The pasted node gets an id of its own even though the original has left its graph.
    EXPECT_NE(moved[0]->Id(), "A");
    EXPECT_EQ(moved[0]->box.Width, 10);
}

// Paste was enabled on a diagram without a graph, and running it raised out of the handler.
TEST_F(CommanderFixture, WithoutAGraphPasteIsDisabledAndRunningACommandFailsQuietlyAtTheAction) {
    auto a = MakeBox("A", {0, 0, 10, 10});
    g->Nodes().Add(a);
    a->SetSelected(true);
    Commands().Copy().Execute();
    EXPECT_EQ(Enabled(), "xcpd-");
    editor->Diagram().SetGraph(nullptr);
    Commands().Update();
    EXPECT_EQ(Enabled(), "-----");
    // Execute does not stop at a disabled command; it goes ahead and throws for want of a graph.
    EXPECT_THROW(Commands().Paste().Execute(), std::invalid_argument);

    QAction action;
    // Declared after the action, so the binding is released while the action still exists.
    Events::Subscription bound = Platform::BindCommand(action, Commands().Paste());
    EXPECT_FALSE(action.isEnabled());
    // Even if something did run it, the error would stop at the binding.
    testing::internal::CaptureStderr();
    // Emitting the signal directly runs the bound handler whatever the enabled state of the action
    // is. The exception must not escape from this call; its text goes to stderr.
    action.triggered();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("The diagram shows no graph."), std::string::npos);
    editor->Diagram().SetGraph(g);
    // The action follows the command without a call to Update here.
    EXPECT_TRUE(action.isEnabled());
    action.trigger();
    EXPECT_EQ(Boxes(*g).size(), 2u);
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Controls
