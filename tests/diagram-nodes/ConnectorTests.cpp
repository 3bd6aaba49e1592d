#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Tarnwell.Diagrams.Controls/editor/Moving.h"
#include "Tarnwell.Diagrams/relations/RelationDescriptor.h"
#include "diagram-nodes/nodes/CurveNode.h"
#include "diagram-nodes/nodes/PolarizedNode.h"
#include "platform/InvalidOperationException.h"
#include "support/ConnectorKinds.h"
#include "support/Drawing.h"
#include "support/MovedChain.h"
#include "support/NodeKinds.h"

namespace Tarnwell::Testing {
namespace {

using Controls::KeyModifiers;
using Controls::MouseButton;
using Diagrams::Geometric::Rect;
using Nodes::ConnectionState;
using Utils::PointD;

class TestPolar final : public TestConnector<Nodes::PolarizedNode> {
public:
    using TestConnector::TestConnector;
    Graphs::NodeFactory& PolarityNodeFactory() const override { return PlainKind(); }
    Descriptor PolarityDescriptor() const override {
        return Descriptor::OneToOne(Diagrams::Graphs::RelationType::Composition, "Tests.Sign");
    }
};

Kind<TestPolar>& PolarKind() {
    static Kind<TestPolar> kind("Tests.Polar", {&CurveBuilder()});
    return kind;
}

Controls::DiagramMouseEventArgs At(double x, double y, MouseButton held = MouseButton::None,
                                   MouseButton changed = MouseButton::None, KeyModifiers mods = KeyModifiers::None) {
    return Pointer(x, y, held, changed, mods);
}

// Two 20 × 20 shapes centred at (10, 10) and (110, 10) joined by an arrow; the connecting
// collection's part is played by Offer, which offers the shapes under the free end.
template <class A = TestArrow>
struct Connected {
    LogChain chain;
    std::shared_ptr<Diagrams::Graphs::LoggingGraph> g = chain.Graph();
    std::shared_ptr<ShapeBox> a = ShapeKind().Make("a");
    std::shared_ptr<ShapeBox> b = ShapeKind().Make("b");
    std::shared_ptr<ShapeBox> c = ShapeKind().Make("c");
    std::shared_ptr<ShapeBox> r = ShapeKind().Make("refused");
    std::shared_ptr<A> arrow = MakeArrow();
    Nodes::ConnectableNode* offered = nullptr;

    static std::shared_ptr<A> MakeArrow() {
        if constexpr (std::is_same_v<A, TestArrow>) return ArrowKind().Make("arrow");
        else return PolarKind().Make("arrow");
    }
    explicit Connected(bool join = true) {
        a->SetRectangle({0, 0, 20, 20});
        b->SetRectangle({100, 0, 20, 20});
        c->SetRectangle({100, 100, 20, 20});
        r->SetRectangle({200, 0, 20, 20});
        g->Nodes().AddRange({a, b, c, r});
        arrow->AddConnectionRequested(Events::Handler<Events::EventArgs>([this](Events::EventArgs&) { Offer(); }));
        arrow->AddConnectionVerified(Events::Handler<Events::EventArgs>([this](Events::EventArgs&) {
            if (offered && !offered->GeometricComponent().Intersects(Rect::FromRectangle(arrow->Connector()))) Close();
        }));
        arrow->AddConnectionClosed(Events::Handler<Events::EventArgs>([this](Events::EventArgs&) { Close(); }));
        if (!join) return;
        g->Nodes().Add(arrow);
        arrow->SetSourceNode(a.get());
        arrow->SetTargetNode(b.get());
    }
    void Offer() {
        Close();
        for (auto* n : {a.get(), b.get(), c.get(), r.get()})
            if (n->GeometricComponent().Intersects(Rect::FromRectangle(arrow->Connector())) && arrow->Connect(*n)) {
                n->Connect(*arrow);
                offered = n;
                return;
            }
    }
    void Close() {
        if (!offered) return;
        auto* n = std::exchange(offered, nullptr);
        n->Disconnect(*arrow);
        arrow->Disconnect(*n);
    }
    void Move(double x, double y, MouseButton held = MouseButton::None, KeyModifiers mods = KeyModifiers::None) {
        auto e = At(x, y, held, MouseButton::None, mods);
        arrow->DiagramComponent().OnMouseMove(e);
    }
    bool Press(double x, double y) {
        auto e = At(x, y, MouseButton::Left, MouseButton::Left);
        arrow->DiagramComponent().OnMouseDown(e);
        return e.Handled;
    }
    void Release(double x, double y) {
        auto e = At(x, y, MouseButton::None, MouseButton::Left);
        arrow->DiagramComponent().OnMouseUp(e);
    }
};

using Joined = Connected<>;

TEST(ConnectorTest, ANewArrowIsDrawnFromSourceToTarget) {
    Joined j(false);
    j.g->Prototypes().Add(j.arrow);
    EXPECT_EQ(j.arrow->GetConnectionState(), ConnectionState::Incomplete);
    j.Move(47, 53);
    EXPECT_EQ(j.arrow->GetConnectionState(), ConnectionState::PickingSource);
    EXPECT_EQ(j.arrow->Mark().Center(), (PointD{45, 55}));  // on the grid
    // The source is required: a press on empty space does nothing.
    EXPECT_FALSE(j.Press(45, 55));
    j.Move(9, 11);
    EXPECT_EQ(j.arrow->GetConnectionState(), ConnectionState::SourceOffered);
    EXPECT_EQ(j.arrow->CandidateSource(), j.a.get());
    EXPECT_TRUE(j.Press(10, 10));
    EXPECT_EQ(j.arrow->GetConnectionState(), ConnectionState::PickingTarget);
    EXPECT_TRUE(j.arrow->DiagramComponent().MouseCaptured());
    j.Move(108.5, 11, MouseButton::Left, KeyModifiers::Alt);
    EXPECT_EQ(j.arrow->Mark().Center(), (PointD{108.5, 11}));  // exact with Alt
    EXPECT_EQ(j.arrow->GetConnectionState(), ConnectionState::TargetOffered);
    j.Release(108.5, 11);
    EXPECT_EQ(j.arrow->GetConnectionState(), ConnectionState::Idle);
    EXPECT_EQ(j.arrow->SourceNode(), j.a.get());
    EXPECT_EQ(j.arrow->TargetNode(), j.b.get());
    EXPECT_FALSE(j.arrow->IsPrototype());
    EXPECT_FALSE(j.arrow->DiagramComponent().MouseCaptured());
    EXPECT_THROW(j.arrow->Connector(), InvalidOperationException);
    EXPECT_EQ(j.arrow->GeometricComponent().Z(), 3);  // above frame nodes
}

TEST(ConnectorTest, AnUnfinishedArrowReleasedOnEmptySpaceLeavesTheGraph) {
    Joined j(false);
    j.g->Prototypes().Add(j.arrow);
    j.Move(10, 10);
    j.Press(10, 10);
    j.Move(200, 200, MouseButton::Left);
    j.Release(200, 200);
    EXPECT_FALSE(j.arrow->IsAttached());
}

double Distance(const PointD& p, const PointD& q) { return std::hypot(p.X - q.X, p.Y - q.Y); }

TEST(ConnectorTest, HeadsGrowWithTheWeightAndShortArrowsDrawNothing) {
    struct Case {
        std::int32_t weight;
        double length, base;
    };
    for (const Case& c : {Case{1, 10, 7}, Case{3, 13, 10}}) {
        Joined j;
        j.arrow->GetCurveLayer().SetWeight(c.weight);
        ASSERT_TRUE(j.arrow->HasHead());
        const auto& h = j.arrow->Head();
        const PointD mid{(h[1].X + h[2].X) / 2, (h[1].Y + h[2].Y) / 2};
        EXPECT_NEAR(Distance(h[0], mid), c.length, 1e-9);
        EXPECT_NEAR(Distance(h[1], h[2]), c.base, 1e-9);
        // The tip lies Weight units before the curve's end.
        EXPECT_NEAR(Distance(h[0], j.arrow->Curve()->End()), c.weight, 1e-9);
        EXPECT_EQ(Shown(j.arrow->DiagramComponent().Render()).size(), 2u);
    }
    Joined j;
    j.b->SetLeft(29);  // a gap of 9
    EXPECT_FALSE(j.arrow->IsDrawable());
    EXPECT_FALSE(j.arrow->HasHead());
    EXPECT_TRUE(Shown(j.arrow->DiagramComponent().Render()).empty());
}

TEST(ConnectorTest, MovingAnEndNodeRecomputesTheBoundsAtOnce) {
    Joined j;
    EXPECT_LT(j.arrow->GeometricComponent().Bounds().X + j.arrow->GeometricComponent().Bounds().Width, 110);
    j.b->SetLeft(300);
    EXPECT_GT(j.arrow->GeometricComponent().Bounds().X + j.arrow->GeometricComponent().Bounds().Width, 290);
    EXPECT_GT(j.arrow->updates, 0);
}

TEST(ConnectorTest, TheBodyIsHitWithinHalfTheWeightAndThree) {
    Joined j;
    j.arrow->GetCurveLayer().SetWeight(3);
    EXPECT_EQ(j.arrow->HitHalfWidth(), 4);
    auto& geometric = j.arrow->GeometricComponent();
    EXPECT_TRUE(geometric.Intersects(Diagrams::Geometric::Point{60, 14}));
    EXPECT_FALSE(geometric.Intersects(Diagrams::Geometric::Point{60, 14.5}));
    EXPECT_TRUE(geometric.Intersects(Rect{0, 0, 25, 25}));  // holds the start
    EXPECT_FALSE(geometric.Intersects(Rect{50, 0, 10, 20}));
}

TEST(ConnectorTest, DraggingTheBodyBendsOnTheGridOrExactlyWithAlt) {
    Joined j;
    const int steps = j.chain.log.Count();
    j.Move(60, 10);
    EXPECT_EQ(j.arrow->GetConnectionState(), ConnectionState::OverCurve);
    EXPECT_TRUE(j.Press(60, 10));
    EXPECT_EQ(j.arrow->GetConnectionState(), ConnectionState::DraggingCurve);
    j.Move(60, 22, MouseButton::Left);
    const PointD bent = j.arrow->GetCurveLayer().GetAlpha();
    // The middle point moved 10 units off the chord of length 100.
    EXPECT_NEAR(bent.Y * 100, 10, 1e-9);
    EXPECT_NEAR(bent.X, 0.5, 1e-9);
    EXPECT_EQ(j.arrow->Kind(), Nodes::CurveNode::CurveKind::Arc);
    j.Move(60, 27, MouseButton::Left, KeyModifiers::Alt);
    EXPECT_TRUE(j.arrow->Arc().IsPointInNeighbourhood({60, 27}, 1e-6));
    j.Release(60, 27);
    EXPECT_EQ(j.arrow->GetConnectionState(), ConnectionState::Idle);
    EXPECT_GT(j.chain.log.Count(), steps);
    j.chain.log.Undo();
    EXPECT_EQ(j.arrow->GetCurveLayer().GetAlpha(), (PointD{0.5, 0}));
    EXPECT_EQ(j.arrow->Kind(), Nodes::CurveNode::CurveKind::Segment);
}

TEST(ConnectorTest, DraggingABentBodyAcrossTheChordStraightensIt) {
    Joined j;
    j.arrow->GetCurveLayer().SetAlpha({0.5, -0.2});  // bowed upwards, through (60, -10)
    j.Move(60, -10);
    j.Press(60, -10);
    j.Move(60, 15, MouseButton::Left);
    EXPECT_EQ(j.arrow->GetCurveLayer().GetAlpha(), (PointD{0.5, 0}));
}

TEST(ConnectorTest, AnEndDroppedBackOnItsNodeRecordsNothing) {
    Joined j;
    const int steps = j.chain.log.Count();
    const PointD end = j.arrow->Curve()->End();
    j.Move(end.X, end.Y);
    EXPECT_EQ(j.arrow->GetConnectionState(), ConnectionState::OverEnd);
    j.Press(end.X, end.Y);
    EXPECT_EQ(j.arrow->GetConnectionState(), ConnectionState::MovingTarget);
    EXPECT_TRUE(j.arrow->IsSelfActing());
    j.Move(200, 60, MouseButton::Left);
    j.Move(108, 12, MouseButton::Left);
    EXPECT_EQ(j.arrow->GetConnectionState(), ConnectionState::MovingTargetOffered);
    j.Release(108, 12);
    EXPECT_EQ(j.arrow->GetConnectionState(), ConnectionState::Idle);
    EXPECT_EQ(j.arrow->TargetNode(), j.b.get());
    EXPECT_EQ(j.arrow->Curve()->End(), end);  // back on the node's outline
    EXPECT_EQ(j.chain.log.Count(), steps);
    EXPECT_FALSE(j.arrow->IsSelfActing());

    // A refused candidate is never offered; another node takes the end in one step.
    j.Move(end.X, end.Y);
    j.Press(end.X, end.Y);
    j.Move(210, 10, MouseButton::Left);
    EXPECT_EQ(j.arrow->GetConnectionState(), ConnectionState::MovingTarget);
    j.Move(110, 110, MouseButton::Left);
    j.Release(110, 110);
    EXPECT_EQ(j.arrow->TargetNode(), j.c.get());
    const auto records = j.chain.Records();
    EXPECT_NE(std::find(records.begin(), records.end(), "Changing the target..."), records.end());
    j.chain.log.Undo();
    EXPECT_EQ(j.arrow->TargetNode(), j.b.get());
}

TEST(ConnectorTest, TheCurveElementHoldsOnlyWhatDiffers) {
    Layers::CurveLayerBuilder builder;
    auto layer = std::static_pointer_cast<Layers::CurveLayer>(builder.CreateLayer());
    EXPECT_EQ(Write(*layer), "<node />");
    layer->SetHead(false);
    EXPECT_EQ(Write(*layer), "<node>\n\t<curve>\n\t\t<head>false</head>\n\t</curve>\n</node>");
    layer->SetAlpha({0.25, -1.5});
    layer->SetWeight(3);
    auto read = std::static_pointer_cast<Layers::CurveLayer>(builder.CreateLayer());
    EXPECT_EQ(Read(*read, Write(*layer)), 1);
    EXPECT_EQ(read->GetAlpha(), (PointD{0.25, -1.5}));
    EXPECT_EQ(read->GetWeight(), 3);
    EXPECT_FALSE(read->GetHead());
    EXPECT_THROW(Read(*read, "<node><curve><weight>x</weight></curve></node>"), std::exception);
}

TEST(PolarizedNodeTest, ASignKeepsItsPlaceAlongTheArrowUntilMovedByHand) {
    Connected<TestPolar> j;
    for (auto* n : {j.a.get(), j.b.get()}) n->GetShapeLayer().SetBordered(false);
    j.b->SetLeft(40);
    ASSERT_NEAR(j.arrow->Curve()->Length(), 20, 1e-9);
    j.arrow->RequirePolarityNode();
    Nodes::RectangleNode* sign = j.arrow->PolarityNode();
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->GetGraph(), j.g.get());
    // Half way along, 17 off on the side of the normal.
    EXPECT_EQ(sign->GetCenter(), (Nodes::Point{30, 27}));
    EXPECT_TRUE(j.arrow->IsCalibrated());
    EXPECT_NEAR(j.arrow->PolarityFraction(), 0.5, 1e-9);
    EXPECT_NEAR(j.arrow->PolarityDistance(), 17, 1e-9);
    j.arrow->RequirePolarityNode();  // one sign only
    EXPECT_EQ(j.arrow->PolarityNode(), sign);

    j.b->SetLeft(60);  // length 40
    EXPECT_EQ(sign->GetCenter(), (Nodes::Point{40, 27}));
    EXPECT_NEAR(j.arrow->PolarityFraction(), 0.5, 1e-9);
    sign->SetCenter({50, 0});  // by hand: three quarters along, 10 off the other way
    EXPECT_NEAR(j.arrow->PolarityFraction(), 0.75, 1e-9);
    EXPECT_NEAR(j.arrow->PolarityDistance(), -10, 1e-9);
    sign->SetCenter({30, 0});  // and again, along the same arrow
    EXPECT_NEAR(j.arrow->PolarityFraction(), 0.25, 1e-9);
    EXPECT_NEAR(j.arrow->PolarityDistance(), -10, 1e-9);
    j.b->SetLeft(100);  // length 80
    EXPECT_EQ(sign->GetCenter(), (Nodes::Point{40, 0}));
    // The sign's adjustment is appended to the move of the end node: one undo takes both back.
    j.chain.log.Undo();
    EXPECT_EQ(j.b->Left(), 60);
    EXPECT_EQ(sign->GetCenter(), (Nodes::Point{30, 0}));
}

// Drags b to a new place in one operation, raising the phases as the editor does.
template <class Joined>
void DragB(Joined& j, Nodes::Point to) {
    using Diagrams::Geometric::MovingPhase;
    auto& mover = dynamic_cast<Diagrams::Geometric::IMovable&>(j.b->GeometricComponent()).Mover();
    j.g->BeginOperation("Moving");
    mover.SetPhase(MovingPhase::Init);
    mover.SetLocation(to);
    for (MovingPhase p : {MovingPhase::Prepare, MovingPhase::Update, MovingPhase::Commit, MovingPhase::Zero})
        mover.SetPhase(p);
    j.g->EndOperation();
}

// The end of a drag, its undo and its redo each reallocate a moved shape once, so the arrow on
// it redoes its curve once and ends on the moved outline, also when someone watches the
// rectangle without changing it (as a polarity sign's arrow does).
TEST(ConnectorTest, TheEndOfAMoveReallocatesTheShapeOnceUnlessItsRectangleIsWatched) {
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "watched" : "unwatched");
        Connected<> j;
        j.chain.log.Clear();
        int allocations = 0;
        j.b->GeometricComponent().Allocated() += Events::Handler<Diagrams::Components::AllocateEventArgs>(
            [&](Diagrams::Components::AllocateEventArgs&) { ++allocations; });
        if (watched)
            j.b->RectangleNodeChanged() +=
                Events::Handler<Nodes::RectangleNodeEventArgs>([](Nodes::RectangleNodeEventArgs&) {});
        const int once = 1;
        DragB(j, {100, 40});
        EXPECT_EQ(allocations, once);
        // The arrow now aims from a's centre (10, 10) at b's (110, 50) and ends on b's left edge.
        const PointD moved = j.arrow->Curve()->End();
        EXPECT_NEAR(moved.X, 100, 1e-9);
        EXPECT_NEAR(moved.Y, 46, 1e-9);
        const PointD before{100, 10};
        const std::pair<const char*, std::function<void()>> steps[] = {{"undo", [&] { j.chain.log.Undo(); }},
                                                                        {"redo", [&] { j.chain.log.Redo(); }}};
        for (const auto& [name, step] : steps) {
            SCOPED_TRACE(name);
            allocations = 0;
            step();
            EXPECT_EQ(allocations, once);
        }
        EXPECT_EQ(j.arrow->Curve()->End(), moved);
        j.chain.log.Undo();
        EXPECT_NEAR(j.arrow->Curve()->End().X, before.X, 1e-9);
        EXPECT_NEAR(j.arrow->Curve()->End().Y, before.Y, 1e-9);
    }
}

// A watcher that changes the rectangle at the end of a move leaves the shape's bounds and the
// arrow on it following the changed rectangle.
TEST(ConnectorTest, AWatcherChangingTheMovedRectangleIsFollowedByTheBoundsAndTheArrow) {
    Connected<> j;
    bool resized = false;
    j.b->RectangleNodeChanged() += Events::Handler<Nodes::RectangleNodeEventArgs>([&](Nodes::RectangleNodeEventArgs&) {
        if (std::exchange(resized, true)) return;
        j.b->SetWidth(40);
    });
    DragB(j, {100, 40});
    ASSERT_TRUE(resized);
    EXPECT_EQ(j.b->GetRectangle(), (Rect{100, 40, 40, 20}));
    const Rect bounds = j.b->GeometricComponent().Bounds();
    const PointD end = j.arrow->Curve()->End();
    j.b->GeometricComponent().Reallocate();
    EXPECT_EQ(j.b->GeometricComponent().Bounds(), bounds);
    // The arrow aims from a's centre (10, 10) at the widened b's (120, 50), ending on its left edge.
    EXPECT_NEAR(end.X, 100, 1e-9);
    EXPECT_NEAR(end.Y, 10 + 40 * 90.0 / 110, 1e-9);
    EXPECT_EQ(j.arrow->Curve()->End(), end);
}


// A bulk drag places each arrow between two moved shapes once, where moving target by target
// places it once per end: the arrows, signs, bounds, their order and the undo steps come out the
// same, and so do undo and redo.
TEST(ConnectorTest, ABulkDragPlacesAnArrowBetweenMovedShapesOnceWithTheSameOutcome) {
    for (bool resizing : {false, true}) {
        SCOPED_TRACE(resizing ? "resizing" : "plain");
        MovedChain bulk(resizing), byEnd(resizing);
        bulk.Drag(30, 20, Driven::Bulk);
        byEnd.Drag(30, 20, Driven::PhaseByPhase);
        EXPECT_EQ(bulk.State(), byEnd.State());
        EXPECT_EQ(bulk.boundsOrder, byEnd.boundsOrder);
        EXPECT_EQ(bulk.chain.Records(), byEnd.chain.Records());
        // arrow1 and arrow2 end at the shape that grows, which allocates twice more: once for the
        // width, once after its move's report.
        EXPECT_EQ(byEnd.placements["arrow1"], resizing ? 4 : 2);
        EXPECT_EQ(bulk.placements["arrow1"], resizing ? 3 : 1);
        EXPECT_EQ(bulk.placements["arrow0"], byEnd.placements["arrow0"] - 1);
        EXPECT_EQ(bulk.placements["arrow2"], byEnd.placements["arrow2"] - 1);
        // The fifth shape stays: its arrow follows only the first.
        EXPECT_EQ(bulk.placements["arrow3"], byEnd.placements["arrow3"]);
        EXPECT_EQ(bulk.shapes[2]->Width(), resizing ? 40 : 20);
        bulk.chain.log.Undo();
        byEnd.chain.log.Undo();
        EXPECT_EQ(bulk.State(), byEnd.State());
        bulk.chain.log.Redo();
        byEnd.chain.log.Redo();
        EXPECT_EQ(bulk.State(), byEnd.State());
    }
}

}  // namespace
}  // namespace Tarnwell::Testing
