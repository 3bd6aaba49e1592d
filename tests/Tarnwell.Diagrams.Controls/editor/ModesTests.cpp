/*
 * Drives a real editor with mouse and key events to check how one press is turned into a selection
 * change, a rubber band or a drag. Each gesture is seen from several sides: the selected ids, the
 * moving phases recorded by the boxes, the operations recorded by the graph, the extra bounds and
 * the canvases laid over the content. A gesture runs from press to release, so the tests look at
 * the overlay and the bounds between the two, and at boxes and undo steps after the release.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <set>
#include <type_traits>
#include <vector>

#include "Tarnwell.Diagrams.Controls/support/EditorSupport.h"

namespace Tarnwell::Diagrams::Controls {
namespace {

using namespace Testing;
using Geometric::MovingPhase;
using Phases = std::vector<MovingPhase>;

// Boxes A (100, 100) and B (200, 100), 40 x 40, B above A, in an editor at scale 1.
template <class G>
struct ModesFixture : EditorHarness {
    // The nodes join after the graph is set, and the recorded operations are cleared last, so that
    // a test sees only what its own gesture opens. The clearing is compiled for BracketGraph
    // alone, since the code must also build for graph types without that record.
    explicit ModesFixture(std::shared_ptr<G> graph) : g(std::move(graph)) {
        editor->Diagram().SetGraph(g);
        g->Nodes().AddRange({a, b});
        if constexpr (std::is_same_v<G, BracketGraph>) g->brackets.clear();
    }
    std::set<std::string> Selected() const {
        std::set<std::string> ids;
        for (const Graphs::NodePtr& n : g->InternalSelectedNodes().ToVector()) ids.insert(n->Id());
        return ids;
    }
    void Select(std::initializer_list<Graphs::NodePtr> nodes) {
        g->SelectedNodes().Clear();
        g->SelectedNodes().AddRange(nodes);
    }
    // The canvases put over the content by the running gesture.
    std::size_t Overlays() const { return editor->DiagramContent().Count() - 2; }
    // The area a running drag adds to the diagram's bounds; the tests expect an all-zero rectangle
    // once the gesture is over.
    Rect Extra() const { return editor->Diagram().DiagramBounding().AdditionalBounds(); }

    std::shared_ptr<G> g;
    std::shared_ptr<BoxNode> a = MakeBox("A", {100, 100, 40, 40}, 1);
    std::shared_ptr<BoxNode> b = MakeBox("B", {200, 100, 40, 40}, 2);
};

TEST(Modes, OnePressSelectsClearsBandsOrDragsAsTheModesDecideInTurn) {
    // One row per press: the selection before it, the selection expected while the button is still
    // down, and whether the press starts a drag or a band. Both flags may be false, but no row
    // sets both.
    struct Case {
        const char* name;
        std::vector<std::string> before;
        Point at;
        Qt::MouseButton button;
        Qt::KeyboardModifiers mods;
        std::set<std::string> after;
        bool drags;
        bool bands;
    };
    const std::vector<Case> cases{
        {"unselected node", {"B"}, {120, 120}, Qt::LeftButton, Qt::NoModifier, {"A"}, true, false},
        {"selected node", {"A", "B"}, {120, 120}, Qt::LeftButton, Qt::NoModifier, {"A", "B"}, true, false},
        {"shift on selected", {"A", "B"}, {120, 120}, Qt::LeftButton, Qt::ShiftModifier, {"B"}, false, false},
        {"shift on unselected", {"B"}, {120, 120}, Qt::LeftButton, Qt::ShiftModifier, {"A", "B"}, false, false},
        {"empty space", {"A"}, {50, 300}, Qt::LeftButton, Qt::NoModifier, {}, false, true},
        {"shift on empty space", {"A"}, {50, 300}, Qt::LeftButton, Qt::ShiftModifier, {"A"}, false, true},
        {"right press", {"B"}, {120, 120}, Qt::RightButton, Qt::NoModifier, {"B"}, false, false},
        {"middle press", {"B"}, {50, 300}, Qt::MiddleButton, Qt::NoModifier, {"B"}, false, false},
    };
    for (const Case& c : cases) {
        ModesFixture<Graphs::Graph> f(std::make_shared<Graphs::Graph>("g"));
        for (const std::string& id : c.before) (id == "A" ? f.a : f.b)->SetSelected(true);
        f.Press(c.at, c.button, c.mods);
        EXPECT_EQ(f.Selected(), c.after) << c.name;
        // A press that starts a drag puts each selected node into its first phase, so the count of
        // phases equals the count of selected nodes: 2 for a press on A with A and B selected, 0
        // when nothing is dragged.
        EXPECT_EQ(f.a->phases.size() + f.b->phases.size(), c.drags ? c.after.size() : 0u) << c.name;
        EXPECT_EQ(f.Overlays(), c.drags || c.bands ? 1u : 0u) << c.name;
        f.Release(c.at, c.button);
        EXPECT_EQ(f.Overlays(), 0u) << c.name;
    }
}

TEST(Modes, ADragMovesTheSelectionOnTheGridAsOneUndoableMoveWhileTheBoundsFollowIt) {
    LogChain chain;
    ModesFixture<Graphs::LoggingGraph> f(chain.Graph());
    f.Select({f.a, f.b});
    // Counted after the selection is made, so that the differences below come from the drags and
    // the undo alone.
    int steps = chain.Steps();
    f.Press({120, 120});
    f.Move({143, 132});  // (23, 12) steps to (25, 10)
    // Shifted by (25, 10), A starts at (125, 110) and B ends at (265, 150), which gives 140 x 40.
    // The full bounds below join this with the boxes still at their old place, from (100, 100) to
    // (265, 150), hence 165 x 50.
    EXPECT_EQ(f.Extra(), (Rect{125, 110, 140, 40}));
    EXPECT_EQ(f.editor->Diagram().DiagramBounding().Bounds(), (Rect{100, 100, 165, 50}));
    EXPECT_EQ(f.a->box, (Rect{100, 100, 40, 40})) << "nodes move at the release";
    f.Release({143, 132});
    EXPECT_EQ(f.a->box, (Rect{125, 110, 40, 40}));
    EXPECT_EQ(f.b->box, (Rect{225, 110, 40, 40}));
    // Init comes with the press and the move adds no phase; Prepare, Update and Commit come with
    // the release, and Zero closes the gesture.
    EXPECT_EQ(f.a->phases, (Phases{MovingPhase::Init, MovingPhase::Prepare, MovingPhase::Update, MovingPhase::Commit,
                                   MovingPhase::Zero}));
    EXPECT_EQ(f.Extra(), (Rect{0, 0, 0, 0}));
    EXPECT_EQ(chain.Steps(), steps + 1);
    chain.log.Undo();
    EXPECT_EQ(f.a->box, (Rect{100, 100, 40, 40}));
    EXPECT_EQ(f.b->box, (Rect{200, 100, 40, 40}));
    // The reallocation on undo moves the drawing too: a press at the old place hits A again.
    chain.log.Redo();

    // With Alt held the selection follows the pointer exactly.
    f.Press({130, 115});
    f.Move({133, 119}, Qt::LeftButton, Qt::AltModifier);
    f.Release({133, 119});
    // The pointer went from (130, 115) to (133, 119), and the box moved by exactly (3, 4) from
    // (125, 110), with no rounding to the grid.
    EXPECT_EQ(f.a->box, (Rect{128, 114, 40, 40}));
    EXPECT_EQ(chain.Steps(), steps + 2);
}

TEST(Modes, EscapeARightPressOrALostCaptureRollTheDragBackAndCloseItsOperation) {
    enum class Cancel { Escape, RightPress, CaptureLost, WindowDeactivated };
    // Every way of cancelling must leave the same traces, so each gets a fresh fixture and shares
    // the checks after the switch. The move comes first, because the rollback has to be shown on a
    // drag that has already widened the bounds.
    for (Cancel how : {Cancel::Escape, Cancel::RightPress, Cancel::CaptureLost, Cancel::WindowDeactivated}) {
        ModesFixture<BracketGraph> f(std::make_shared<BracketGraph>("g"));
        f.Press({120, 120});
        f.Move({160, 150});
        ASSERT_NE(f.Extra(), (Rect{0, 0, 0, 0}));
        switch (how) {
            case Cancel::Escape: f.Key(Qt::Key_Escape, true); break;
            case Cancel::RightPress:
                // The left button stays in the set of held buttons, as the right press arrives in
                // the middle of the drag.
                f.MouseAt(QEvent::MouseButtonPress, f.At({160, 150}), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
                break;
            case Cancel::CaptureLost: {
                QEvent lost(QEvent::UngrabMouse);
                QApplication::sendEvent(f.editor->viewport(), &lost);
                break;
            }
            case Cancel::WindowDeactivated: {
                QEvent deactivated(QEvent::WindowDeactivate);
                QApplication::sendEvent(f.editor.get(), &deactivated);
                break;
            }
        }
        // The button still comes up after the cancel. This late release must neither commit the
        // move nor add a phase or an operation.
        f.Release({160, 150});
        EXPECT_EQ(f.a->phases, (Phases{MovingPhase::Init, MovingPhase::Rollback, MovingPhase::Zero}));
        EXPECT_EQ(f.a->box, (Rect{100, 100, 40, 40}));
        // A rolled back drag closes its operation with a plain End, not with Cancel.
        EXPECT_EQ(f.g->brackets, (Trace{"Begin Moving", "End"}));
        EXPECT_EQ(f.Extra(), (Rect{0, 0, 0, 0}));
        EXPECT_EQ(f.Overlays(), 0u);
    }
}

TEST(Modes, ANodeInAGestureOfItsOwnGetsSelectedButVetoesTheDrag) {
    // Each flag is set alone, which shows that any one of the three is enough to veto the drag.
    // The selection still changes, but no operation is opened and no phase is sent.
    for (bool BoxDrawing::*flag : {&BoxDrawing::resizing, &BoxDrawing::connected, &BoxDrawing::connecting}) {
        ModesFixture<BracketGraph> f(std::make_shared<BracketGraph>("g"));
        f.a->drawing.*flag = true;
        f.Press({120, 120});
        EXPECT_EQ(f.Selected(), (std::set<std::string>{"A"}));
        EXPECT_TRUE(f.g->brackets.empty());
        EXPECT_TRUE(f.a->phases.empty());
        f.Release({120, 120});
    }
}

TEST(Modes, TheBandOnlyAddsWhatItMeetsAndNeverStartsWhileANodeIsPlaced) {
    ModesFixture<Graphs::Graph> f(std::make_shared<Graphs::Graph>("g"));
    auto c = MakeBox("C", {100, 300, 40, 40});
    f.g->Nodes().Add(c);
    f.Select({f.a});
    f.Press({190, 90}, Qt::LeftButton, Qt::ShiftModifier);
    // The band from (190, 90) to (260, 150) covers B, which spans (200, 100) to (240, 140), and
    // misses A, which ends at x 140. A stays selected because of Shift.
    f.Move({260, 150});
    f.Release({260, 150});
    EXPECT_EQ(f.Selected(), (std::set<std::string>{"A", "B"}));
    // A band over nothing takes nothing away.
    f.Press({400, 300}, Qt::LeftButton, Qt::ShiftModifier);
    f.Release({450, 350});
    EXPECT_EQ(f.Selected(), (std::set<std::string>{"A", "B"}));

    auto placed = MakeBox("P", {400, 400, 20, 20});
    f.g->Prototypes().Add(placed);
    f.Press({50, 250});
    EXPECT_EQ(f.Overlays(), 0u);
    // A band from (50, 250) to (200, 400) would cover C and select it. The empty selection at the
    // end therefore shows both that the press cleared A and B and that no band ran.
    f.Move({200, 400});
    f.Release({200, 400});
    EXPECT_TRUE(f.Selected().empty());
}

TEST(Modes, WhileANodeIsPlacedAPressOnAnotherDragsNothing) {
    // A tool's gesture over a node (a chart's rectangle dragged across it) leaves it in place.
    ModesFixture<BracketGraph> f(std::make_shared<BracketGraph>("g"));
    f.Select({f.a});
    f.g->Prototypes().Add(MakeBox("P", {400, 400, 20, 20}));
    // A is selected and the press lands inside it, which starts a drag in the other tests; here
    // the waiting prototype is the only difference.
    f.Press({120, 120});
    f.Move({160, 150});
    f.Release({160, 150});
    EXPECT_TRUE(f.g->brackets.empty());
    EXPECT_TRUE(f.a->phases.empty());
    EXPECT_EQ(f.a->box, (Rect{100, 100, 40, 40}));
}

TEST(Modes, ALinkIsDraggedAlongOnlyWhenBothItsEndsAreSelected) {
    ModesFixture<Graphs::Graph> f(std::make_shared<Graphs::Graph>("g"));
    auto link = MakeLink("L", {140, 115, 60, 10});
    f.g->Nodes().Add(link);
    link->AddTarget(LinkEnd(), *f.a);
    link->AddTarget(LinkEnd(), *f.b);
    // Counts the primitives in the drag's overlay. The huge rectangle fetches every element of the
    // content, and the overlay is the last of them, so this may be called only while a drag is
    // running.
    auto dragged = [&f] {
        std::vector<const Rendering::CanvasElement*> all;
        f.editor->DiagramContent().ElementsIn({-1e9, -1e9, 2e9, 2e9}, all);
        return Primitives(*all.back()->Child()).size();
    };
    f.Select({f.a, f.b, link});
    f.Press({120, 120});
    EXPECT_EQ(dragged(), 3u);
    f.Release({120, 120});
    f.Select({f.a, link});
    f.Press({120, 120});
    // Only A is drawn: the link is selected, but its end at B is not, so it is left out of the
    // drag.
    EXPECT_EQ(dragged(), 1u);
    f.Release({120, 120});
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Controls
