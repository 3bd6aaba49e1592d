/*
 * Checks how pointer and key input of a view is passed on: first to an outer element and then,
 * unless that consumed it, to a node chosen by position, selection, capture or focus. The nodes,
 * the outer element and the diagram's click events write into one shared trace, so a test drives
 * the fake panel and compares the exact order of callbacks. Take hands out the trace and empties
 * it, which is why tests call it just before the step they check. Forwarding lasts until the
 * subscription made by broadcast is reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tarnwell.Diagrams.Controls/DiagramBroadcasting.h"
#include "Tarnwell.Diagrams.Controls/support/TestNodes.h"

namespace Tarnwell::Diagrams::Controls {
namespace {

using namespace Testing;
using Strings = std::vector<std::string>;

// The outer element: records what it is offered as "outer.<callback>".
class Outer final : public RecordingInput<IDiagramInputElement> {
public:
    explicit Outer(Strings& trace) : trace_(trace) {}

protected:
    void Record(const std::string& what) override { trace_.push_back("outer." + what); }

private:
    Strings& trace_;
};

struct DispatchFixture : ::testing::Test {
    DispatchFixture() {
        d.SetGraph(g);
        // A and B overlap from 50 to 100 in both directions. So (75, 75) lies in both, (10, 10) in
        // A only, (505, 505) in F only and (300, 300) in none.
        a = MakeBox("A", {0, 0, 100, 100}, 1, &trace);
        b = MakeBox("B", {50, 50, 100, 100}, 2, &trace);
        far = MakeBox("F", {500, 500, 10, 10}, 3, &trace);
        g->Nodes().AddRange({a, b, far});
        d.NodeClick() += DiagramNodeEventHandler([this](DiagramNodeEventArgs& e) {
            trace.push_back(dynamic_cast<Graphs::Node&>(e.Node()).Id() + ":NodeClick");
        });
        d.NodeDoubleClick() += DiagramNodeEventHandler([this](DiagramNodeEventArgs& e) {
            trace.push_back(dynamic_cast<Graphs::Node&>(e.Node()).Id() + ":NodeDoubleClick");
        });
        subscription = DiagramBroadcasting::broadcast(panel, &outer);
        // Leaves "outer.enter" in the trace, which tests drop with a first Take.
        Enter();
    }
    void Enter() { panel.Enter(); }
    void Exit() { panel.Exit(); }
    void Move(Point p) { panel.Pointer(panel.DiagramView().PointerMoved(), p); }
    void Press(Point p, int clicks) { panel.Pointer(panel.DiagramView().PointerPressed(), p, clicks, MouseButton::Left); }
    DiagramKeyEventArgs Key(bool down) {
        DiagramKeyEventArgs e(DiagramKey::Delete, KeyModifiers::None);
        (down ? panel.DiagramView().KeyDown() : panel.DiagramView().KeyUp()).Raise(e);
        return e;
    }
    Strings Take() { return std::exchange(trace, {}); }

    // Declared before outer, which holds a reference to it.
    Strings trace;
    std::shared_ptr<Graphs::Graph> g = std::make_shared<Graphs::Graph>("g");
    Diagram d;
    FakePanel panel{d};
    Outer outer{trace};
    std::shared_ptr<BoxNode> a, b, far;
    // Declared last and so destroyed first, while the panel and the outer element it connects
    // still exist.
    Events::Subscription subscription;
};

TEST_F(DispatchFixture, MovesOverTwoOverlappingNodesCycleThroughBothTopmostFirst) {
    Take();
    Move({75, 75});
    // With nothing consumed, B has its turn and leaves, then A follows and stays active. The next
    // move therefore starts with A leaving.
    EXPECT_EQ(Take(), (Strings{"outer.move", "B.enter", "B.move", "B.leave", "A.enter", "A.move"}));
    Move({76, 76});
    EXPECT_EQ(Take(), (Strings{"outer.move", "A.leave", "B.enter", "B.move", "B.leave", "A.enter", "A.move"}));
    // Over empty space the active node leaves and the cursor goes back to the default.
    a->drawing.SetCursor(DiagramCursors::SizeAll);
    EXPECT_EQ(panel.DiagramView().Cursor(), DiagramCursors::SizeAll);
    Move({300, 300});
    EXPECT_EQ(Take(), (Strings{"outer.move", "A.leave"}));
    EXPECT_EQ(panel.DiagramView().Cursor(), std::nullopt);
}

TEST_F(DispatchFixture, ASelectedNodeBeatsAnUnselectedOneAboveItAndACapturedOneHearsEverything) {
    a->SetSelected(true);
    Take();
    Move({75, 75});
    // A has the lower z but is selected, so B is not even tried.
    EXPECT_EQ(Take(), (Strings{"outer.move", "A.enter", "A.move"}));
    a->drawing.SetMouseCaptured(true);
    Move({505, 505});  // far from A, over F
    // The capture keeps A active: it gets no leave, and F under the pointer gets no enter.
    EXPECT_EQ(Take(), (Strings{"outer.move", "A.move"}));
    // A captured node that is not selected gets nothing through the capture.
    b->drawing.SetMouseCaptured(true);
    a->SetSelected(false);  // releasing clears capture and focus
    EXPECT_FALSE(a->drawing.MouseCaptured());
    Take();
    Move({505, 505});
    // A was still active when its capture ended, so its leave comes only with this move. B hears
    // nothing despite its capture.
    EXPECT_EQ(Take(), (Strings{"outer.move", "A.leave", "F.enter", "F.move"}));
}

TEST_F(DispatchFixture, ClicksFollowUnconsumedPressesByTheirCount) {
    Take();
    Press({10, 10}, 1);
    // The press activates A first. The node's own click callback runs before the diagram's
    // NodeClick.
    EXPECT_EQ(Take(), (Strings{"outer.down", "A.enter", "A.down", "outer.click", "A.click", "A:NodeClick"}));
    Press({10, 10}, 2);
    // A count of 2 brings the double click alone, without another single click; a count of 3
    // brings neither.
    EXPECT_EQ(Take(), (Strings{"outer.down", "A.down", "outer.dblclick", "A.dblclick", "A:NodeDoubleClick"}));
    Press({10, 10}, 3);
    EXPECT_EQ(Take(), (Strings{"outer.down", "A.down"}));
    a->drawing.Consume = {"down"};
    Press({10, 10}, 1);
    // Once A consumes the press, the click is dropped for the outer element too.
    EXPECT_EQ(Take(), (Strings{"outer.down", "A.down"}));
}

TEST_F(DispatchFixture, AnEventTheOuterElementConsumesReachesNoNodeButKeepsTheCursor) {
    Move({10, 10});
    a->drawing.SetCursor(DiagramCursors::Cross);
    Take();
    outer.Consume = {"move"};
    Move({20, 20});
    // The consumed move still deactivates A, but unlike a move over empty space it leaves the
    // cursor alone.
    EXPECT_EQ(Take(), (Strings{"outer.move", "A.leave"}));
    EXPECT_EQ(panel.DiagramView().Cursor(), DiagramCursors::Cross);
}

TEST_F(DispatchFixture, KeysGoToTheFocusedNodeOnlyAndFocusMovesOneAtATime) {
    Move({10, 10});  // A is active, but activity does not bring keys
    Take();
    Key(true);
    EXPECT_EQ(Take(), (Strings{"outer.keydown"}));
    a->drawing.SetFocused(true);
    b->drawing.SetFocused(true);
    // Focusing B took the focus from A.
    EXPECT_FALSE(a->drawing.Focused());
    Key(true);
    Key(false);
    EXPECT_EQ(Take(), (Strings{"outer.keydown", "B.keydown", "outer.keyup", "B.keyup"}));
    outer.Consume = {"keydown"};
    Key(true);
    EXPECT_EQ(Take(), (Strings{"outer.keydown"}));
    // Removing the focused node from the diagram takes the focus away from it.
    outer.Consume.clear();
    g->Nodes().RemoveGraph({b});
    Key(true);
    EXPECT_EQ(Take(), (Strings{"outer.keydown"}));
}

TEST_F(DispatchFixture, LeavingTheViewDeactivatesWithLeaveAndEnteringDropsSilently) {
    Move({10, 10});
    a->drawing.SetFocused(true);
    Take();
    Exit();
    // The outer element hears of it first, then the active node, which loses its focus as well.
    EXPECT_EQ(Take(), (Strings{"outer.leave", "A.leave"}));
    EXPECT_FALSE(a->drawing.Focused());
    Move({10, 10});  // activated while outside: no enter
    EXPECT_EQ(Take(), (Strings{"outer.move", "A.move"}));
    Enter();
    // A was active again, yet it is dropped without a leave.
    EXPECT_EQ(Take(), (Strings{"outer.enter"}));
}

TEST_F(DispatchFixture, DisposingStopsEverything) {
    // Selected first, because a capture has an effect only on a selected node.
    a->SetSelected(true);
    a->drawing.SetMouseCaptured(true);
    a->drawing.SetFocused(true);
    subscription.Reset();
    EXPECT_FALSE(a->drawing.MouseCaptured());
    EXPECT_FALSE(a->drawing.Focused());
    Take();
    Move({10, 10});
    Key(true);
    a->drawing.SetCursor(DiagramCursors::SizeWE);
    EXPECT_TRUE(Take().empty());
    // The cursor set after the reset no longer reaches the view.
    EXPECT_EQ(panel.DiagramView().Cursor(), std::nullopt);
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Controls
