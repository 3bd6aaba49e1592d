#include <gtest/gtest.h>

#include "support/MovedChain.h"

namespace Tarnwell::Testing {
namespace {

// Undo and redo of a drag come out as a replay of its records one by one would leave them,
// however the drag set its phases: every node, arrow and sign in the same place, their bounds
// changing in the same order, the log the same; but an arrow between two shapes that the step
// moves in one bulk is placed once, not once for each end.
TEST(MoveReplayTest, UndoAndRedoOfADragPlaceEachArrowBetweenMovedShapesOnceWithTheSameOutcome) {
    struct Case {
        const char* name;
        Driven driven;
        bool resizing;
        // How often the arrows between moved shapes are placed by the undo and by the redo.
        int placed;
    };
    const Case cases[] = {
        {"bulk", Driven::Bulk, false, 1},
        {"phase by phase", Driven::PhaseByPhase, false, 1},
        {"target by target", Driven::TargetByTarget, false, 2},
        {"bulk, resizing", Driven::Bulk, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovedChain moved(c.resizing), reference(c.resizing);
        const auto before = moved.State();
        moved.Drag(30, 20, c.driven);
        reference.Drag(30, 20, c.driven);
        ASSERT_EQ(moved.State(), reference.State());
        const auto records = moved.chain.Records();
        for (bool redo : {false, true}) {
            SCOPED_TRACE(redo ? "redo" : "undo");
            const MovedChain::Replayed got = moved.Replay(redo), expected = reference.Replay(redo, true);
            EXPECT_EQ(moved.State(), reference.State());
            EXPECT_EQ(got.boundsOrder, expected.boundsOrder);
            for (const auto& [id, n] : expected.placements) {
                const bool between = id == "arrow0" || id == "arrow1" || id == "arrow2";
                if (!between || c.placed == 0) EXPECT_LE(got.placements.at(id), n) << id;
                else EXPECT_EQ(got.placements.at(id), c.placed) << id;
            }
            EXPECT_EQ(expected.placements.at("arrow0"), 2);
        }
        EXPECT_EQ(moved.chain.Records(), records);
        // A second round through the log comes back to the same places.
        moved.Replay(false);
        EXPECT_EQ(moved.State(), before);
        moved.Replay(true);
        reference.Replay(false, true);
        reference.Replay(true, true);
        EXPECT_EQ(moved.State(), reference.State());
    }
}

}  // namespace
}  // namespace Tarnwell::Testing
