/*
 * Checks how a flow's valve, its rate and its stocks keep in step through drags, undo, files and
 * placement. Pipe supplies a horizontal flow between two stocks with an empty undo log, and drags
 * the rate through the movers' phases. The valve tests compare the rate's centre with the
 * manipulator's location, live and after a round trip through text. The later tests count event
 * handlers and raised events to show when a stock takes up a flow, recompiles, or lets a flow go.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "StockFlowTesting.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "model/geometry/IMovable.h"
#include "model/utils/DataConvert.h"
#include "diagram-nodes/support/Drawing.h"

namespace Tarnwell::Diagrams::Geometric {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to live in the namespace of
// Point. Without it a failed comparison would not show readable coordinates.
inline void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.X << ", " << p.Y << ")"; }
}  // namespace Tarnwell::Diagrams::Geometric

namespace Tarnwell::Testing {
namespace {

namespace SV = Diagrams::SFM::Variables;
using Ph = Diagrams::Geometric::MovingPhase;
using Diagrams::Geometric::Point;

// Both casts are to references, so a node that is no rectangle, or whose component cannot be
// moved, throws std::bad_cast instead of giving null.
Diagrams::Geometric::IMovingTarget& MoverOf(Diagrams::Graphs::Node& node) {
    auto& rectangle = dynamic_cast<Diagrams::Nodes::RectangleNode&>(node);
    return dynamic_cast<Diagrams::Geometric::IMovable&>(rectangle.GeometricComponent()).Mover();
}

// The flow of a diagram read from a file, or null.
template <typename G>
std::shared_ptr<SfmN::FlowNodeEntity> FlowIn(G& graph) {
    std::shared_ptr<SfmN::FlowNodeEntity> flow;
    // If the graph held several flows, the last one would be returned; the tests here read files
    // with one.
    for (const auto& n : graph.InternalNodes().ToVector())
        if (auto f = std::dynamic_pointer_cast<SfmN::FlowNodeEntity>(n)) flow = f;
    return flow;
}

// A flow A → B between two stocks on one row, its rate named F.
struct Pipe {
    // Members are initialised in this order and depend on it: the diagram before its stocks, the
    // stocks before the flow, and the flow before the references to its rate and label.
    StockDiagram d;
    std::shared_ptr<SfmN::StockNodeEntity> a = d.Stock("A", "1", 100, 100);
    std::shared_ptr<SfmN::StockNodeEntity> b = d.Stock("B", "1", 500, 100);
    std::shared_ptr<SfmN::FlowNodeEntity> f = d.Flow(a.get(), b.get(), "F", "1");
    SfmN::RateNode& rate = *f->GetRateNode();
    Diagrams::Nodes::RectangleNode& label = *rate.GetNamedNode();

    // Forgets the steps that built the pipe, so that Undo and CanUndo in the tests concern the
    // test's own changes alone.
    Pipe() { d.project.Log().Clear(); }
    Point Valve() { return f->Manipulator().Location(); }
    Point Rate() { return {rate.Left() + rate.Width() / 2, rate.Top() + rate.Height() / 2}; }
    // Drags the rate and its label by (dx, dy) as the diagram drags a selection: label first.
    void DragRate(double dx, double dy) {
        auto& r = MoverOf(rate);
        auto& l = MoverOf(label);
        // The operation groups the moves and the adjustments they cause into one undo step.
        d.g->BeginOperation("Moving");
        // Both movers enter Init before either location changes, so both start from the undragged
        // state.
        l.SetPhase(Ph::Init);
        r.SetPhase(Ph::Init);
        l.SetLocation({label.Left() + dx, label.Top() + dy});
        r.SetLocation({rate.Left() + dx, rate.Top() + dy});
        // The two movers go through the phases side by side: the label and then the rate reach
        // Prepare before either goes on to Update, and so on to Zero.
        for (Ph p : {Ph::Prepare, Ph::Update, Ph::Commit, Ph::Zero}) {
            l.SetPhase(p);
            r.SetPhase(p);
        }
        d.g->EndOperation();
    }
};

TEST(ValveCouplingTest, DraggingTheRateDrivesTheValveAndTheRateSettlesOnItInOneStep) {
    Pipe p;
    const Point rate0 = p.Rate(), label0 = p.label.GetLocation(), valve0 = p.Valve();
    p.d.g->SelectedNodes().Clear();
    p.rate.SetSelected(true);
    p.label.SetSelected(true);
    p.DragRate(40, 0);
    const Point valve1 = p.Valve();
    EXPECT_EQ(valve1.Y, valve0.Y);
    // The pipe is horizontal, so the valve follows the drag along X to within 1 and keeps its Y
    // exactly.
    EXPECT_NEAR(valve1.X, valve0.X + 40, 1);
    // Exact, unlike the check on X above: wherever the valve ended, the rate has settled on that
    // point.
    EXPECT_EQ(p.Rate(), valve1);
    // The label is compared with the distance the rate really moved, which may differ slightly
    // from the 40 asked for.
    EXPECT_EQ(p.label.Left() - label0.X, p.Rate().X - rate0.X);
    EXPECT_EQ(p.f->FlowDirection(), 2);
    p.d.project.Log().Undo();
    EXPECT_EQ(p.Rate(), rate0);
    EXPECT_EQ(p.label.GetLocation(), label0);
    EXPECT_EQ(p.Valve(), valve0);
    // Nothing is left to undo, so the drag, the valve's move and the settling made up one step.
    EXPECT_FALSE(p.d.project.Log().CanUndo());
    p.d.project.Log().Redo();
    EXPECT_EQ(p.Valve(), valve1);
    EXPECT_EQ(p.Rate(), valve1);
}

// Each of the flow's own adjustments is one step with the change that caused it, and undo gives
// back the rate and the valve point together.
TEST(ValveCouplingTest, UndoGivesBackTheRateAndTheValveTogether) {
    struct Case {
        const char* what;
        std::function<void(Pipe&)> change;
        // The record the adjustment is expected to leave in the project's log.
        const char* group;
    };
    const std::vector<Case> cases = {
        {"the rate moved alone", [](Pipe& p) { p.rate.SetCenter({p.rate.GetCenter().X + 40, p.rate.GetCenter().Y}); },
         "Adjusting the polygon to rate... (append)"},
        {"both stocks moved down",
         [](Pipe& p) {
             // Both stocks move inside one operation, so a single Undo later has to take back the
             // two moves and the rate's adjustment.
             p.d.g->BeginOperation("Moving");
             p.a->SetLocation({p.a->Left(), p.a->Top() + 60});
             p.b->SetLocation({p.b->Left(), p.b->Top() + 60});
             p.d.g->EndOperation();
         },
         "Adjusting the rate to polygon... (append)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pipe p;
        const Point rate0 = p.Rate(), label0 = p.label.GetLocation(), valve0 = p.Valve();
        c.change(p);
        const auto records = p.d.project.Records();
        EXPECT_NE(std::find(records.begin(), records.end(), c.group), records.end());
        EXPECT_EQ(p.Rate(), p.Valve());
        // The equality above would also hold if nothing had moved, so this makes sure that
        // something did.
        EXPECT_FALSE(p.Rate() == rate0 && p.Valve() == valve0);
        p.d.project.Log().Undo();
        EXPECT_EQ(p.Rate(), rate0);
        EXPECT_EQ(p.Valve(), valve0);
        EXPECT_EQ(p.label.GetLocation(), label0);
        EXPECT_FALSE(p.d.project.Log().CanUndo());
    }
}

TEST(ValveCouplingTest, NoAdjustmentStartsWhileTheValveIsDragged) {
    Pipe p;
    const Point rate0 = p.rate.GetCenter(), valve0 = p.Valve();
    auto& valve = p.f->Manipulator();
    valve.SetMode(1);
    // Starts a drag of the valve and leaves it open, without moving the valve itself.
    valve.SetPhase(Ph::Init);
    // The same change made outside a valve drag would pull the valve along, as the case of the
    // rate moved alone shows.
    p.rate.SetCenter({rate0.X + 40, rate0.Y});
    EXPECT_EQ(p.Valve(), valve0);  // left where it was
    // Ends the open drag without committing it, so the manipulator is not left in the middle of a
    // phase when the pipe is destroyed.
    valve.SetPhase(Ph::Rollback);
    valve.SetPhase(Ph::Zero);
}

// A valve moved off the middle of its pipe is written with the route and read back in place.
TEST(ValveCouplingTest, AMovedValveKeepsItsPlaceThroughTheFile) {
    struct Case {
        const char* what;
        std::function<void(Pipe&)> move;
    };
    const std::vector<Case> cases = {
        {"the rate dragged",
         [](Pipe& p) {
             p.d.g->SelectedNodes().Clear();
             p.rate.SetSelected(true);
             p.label.SetSelected(true);
             p.DragRate(60, 0);
         }},
        {"the valve dragged",
         [](Pipe& p) {
             auto& valve = p.f->Manipulator();
             valve.SetMode(1);
             p.d.g->BeginOperation("Moving");
             valve.SetPhase(Ph::Init);
             valve.SetLocation({p.Valve().X - 50, p.Valve().Y});
             for (Ph ph : {Ph::Prepare, Ph::Update, Ph::Commit, Ph::Zero}) valve.SetPhase(ph);
             p.d.g->EndOperation();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pipe p;
        const Point middle = p.Valve();
        c.move(p);
        const Point moved = p.Valve();
        // The cases move the valve by about 60 and 50, so 40 leaves room for small adjustments and
        // still proves it is off the middle.
        ASSERT_GT(std::abs(moved.X - middle.X), 40);
        const std::string text = WriteGraphText(*p.d.g);
        EXPECT_NE(text.find("<manipulator>"), std::string::npos);

        // Read into a separate diagram, so the place can come from nothing but the text.
        StockDiagram e("Other");
        ReadGraphText(*e.g, text);
        std::shared_ptr<SfmN::FlowNodeEntity> flow = FlowIn(*e.g);
        ASSERT_NE(flow, nullptr);
        EXPECT_EQ(flow->Manipulator().Location(), moved);
        // The committed state has to carry the valve's place too, not just the live flow.
        EXPECT_EQ(flow->Committed()->Manipulator().Location().X, moved.X);
        EXPECT_EQ(flow->GetRateNode()->GetCenter(), p.rate.GetCenter());
        // Writing what was read gives the same text, so the round trip loses and adds nothing.
        EXPECT_EQ(WriteGraphText(*e.g), text);
    }
}

// An older file keeps no valve place: the valve goes under the rate (its centre projected on the
// pipe), the rate stays where the file put it, and the next save writes the valve's place.
TEST(ValveCouplingTest, AFileWithoutAValvePlacePutsTheValveUnderTheRate) {
    struct Case {
        const char* what;
        double dx, dy;  // the file's rate, moved from where the pipe put it (the pipe runs along x)
    };
    const std::vector<Case> cases = {
        {"the rate on the pipe", 0, 0},
        {"the rate beside the pipe", 0, 30},
        {"the rate beside and along the pipe", 25, -40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pipe p;
        p.d.g->SelectedNodes().Clear();
        p.rate.SetSelected(true);
        p.label.SetSelected(true);
        p.DragRate(60, 0);
        const Point placed = p.Rate();
        // The cases below are offsets from a rate that sits exactly on the valve, so this must
        // hold first.
        ASSERT_EQ(p.Valve(), placed);
        std::string text = WriteGraphText(*p.d.g);
        const auto from = text.find("<manipulator>");
        const std::string end = "</manipulator>";
        ASSERT_NE(from, std::string::npos);
        // Cuts out the whole element with both of its tags: the length runs from the opening tag
        // to the end of the closing one.
        text.erase(from, text.find(end, from) + end.size() - from);
        // Finds the first position element after the rate's type name, which is taken as the
        // rate's own.
        const auto at = text.find("<p>", text.find("name=\"Tarnwell.SFM.Rate\""));
        ASSERT_NE(at, std::string::npos);
        // Replaces just the text between the tags; the 3 is the length of the opening tag. The
        // position is the top left corner, so shifting it by (dx, dy) shifts the centre by the
        // same amount.
        text.replace(at + 3, text.find("</p>", at) - at - 3,
                     Utils::DataConvert::ToString(Utils::PointD{p.rate.Left() + c.dx, p.rate.Top() + c.dy}));

        StockDiagram e("Other");
        ReadGraphText(*e.g, text);
        std::shared_ptr<SfmN::FlowNodeEntity> flow = FlowIn(*e.g);
        ASSERT_NE(flow, nullptr);
        ASSERT_NE(flow->GetRateNode(), nullptr);
        // Projection on the horizontal pipe keeps X and drops the offset in Y. For (25, -40) the
        // valve is expected 25 to the right on the pipe, and the rate 25 to the right and 40 above
        // it.
        const Point valve{placed.X + c.dx, placed.Y}, rate{placed.X + c.dx, placed.Y + c.dy};
        EXPECT_EQ(flow->Manipulator().Location(), valve);
        EXPECT_EQ(flow->Committed()->Manipulator().Location().X, valve.X);
        EXPECT_EQ(flow->GetRateNode()->GetCenter(), rate);

        const std::string again = WriteGraphText(*e.g);
        EXPECT_NE(again.find("<manipulator>"), std::string::npos);
        // In the second round the valve's place is in the text, and reading it must give the same
        // result as deriving it from the rate did.
        StockDiagram r("Again");
        ReadGraphText(*r.g, again);
        flow = FlowIn(*r.g);
        ASSERT_NE(flow, nullptr);
        EXPECT_EQ(flow->Manipulator().Location(), valve);
        EXPECT_EQ(flow->GetRateNode()->GetCenter(), rate);
        EXPECT_EQ(WriteGraphText(*r.g), again);
    }
}

// A non-reservoir stock follows the rates of its outflows; its notifier's handlers are tokens.
TEST(RateModelNotifierTest, AQueueFollowsItsOutflowsRatesAndLeavesNoHandlerWhenDeleted) {
    StockDiagram d;
    auto s = d.Stock("S", "1");
    auto f = d.Flow(s.get(), nullptr, "F", "1");
    auto g = d.Flow(s.get(), nullptr, "G", "1");
    auto* rate = f->GetRateNode();
    using K = Names::Variables::VariableModelEvent;
    // Handlers may already be attached by the diagram itself, so later checks compare with these
    // starting counts instead of with zero.
    const auto flowHandlers = f->RateModelChanged().Count();
    const auto rateHandlers = rate->ModelEvent(K::ExpressionRecompiled).Count();
    // A stock starts as a reservoir, which has no notifier.
    EXPECT_EQ(s->Notifier(), nullptr);

    s->SetStockType(2);
    ASSERT_NE(s->Notifier(), nullptr);
    EXPECT_EQ(f->RateModelChanged().Count(), flowHandlers + 1);
    EXPECT_EQ(rate->ModelEvent(K::ExpressionRecompiled).Count(), rateHandlers + 1);
    int recompiled = 0;
    // Kept in a variable because the same handler object is needed again to remove it at the end.
    Events::Handler<Events::EventArgs> count([&](Events::EventArgs&) { ++recompiled; });
    s->ModelEvent(K::ExpressionRecompiled) += count;
    rate->SetExpressionText("2");
    // The test requires that the rate's change reaches the stock, not how many times it
    // recompiles.
    EXPECT_GE(recompiled, 1);

    // Back to a reservoir the notifier lets go; a queue again takes the outflows once more.
    s->SetStockType(0);
    EXPECT_EQ(f->RateModelChanged().Count(), flowHandlers);
    s->SetStockType(2);
    // One more than at the start, not two: the earlier subscription was really gone.
    EXPECT_EQ(f->RateModelChanged().Count(), flowHandlers + 1);

    d.g->SelectedNodes().Clear();
    s->SetSelected(true);
    d.g->SelectedNodes().Delete();
    EXPECT_EQ(f->RateModelChanged().Count(), flowHandlers);
    // The two flows are built alike, so the starting count of the first serves for the second as
    // well.
    EXPECT_EQ(g->RateModelChanged().Count(), flowHandlers);
    EXPECT_EQ(rate->ModelEvent(K::ExpressionRecompiled).Count(), rateHandlers);
    // The stock outlives the counter that the handler refers to, so the handler is removed before
    // the locals go.
    s->ModelEvent(K::ExpressionRecompiled) -= count;
}

TEST(RateModelNotifierTest, ReportsEachRateAndAReplacedRateWithTheFlag) {
    StockDiagram d;
    auto s = d.Stock("S", "1");
    auto f = d.Flow(s.get(), nullptr, "F", "1");
    auto g = d.Flow(s.get(), nullptr, "G", "1");
    std::vector<std::string> seen;
    SV::RateModelNotifier notifier;
    // Makes a handler that notes the event, the rate's name and the flag as one string, such as
    // "added F false". A model that is no rate, or has no name, is noted as "?".
    auto record = [&](const char* what) {
        return Events::Handler<SV::RateModelEventArgs>([&seen, what](SV::RateModelEventArgs& e) {
            auto* rate = dynamic_cast<SfmN::RateNode*>(e.Model);
            seen.push_back(std::string(what) + " " + (rate && rate->ParameterName() ? rate->ParameterName()->ToString() : "?") + " " +
                           (e.Replaced ? "true" : "false"));
        });
    };
    notifier.RateModelAdded() += record("added");
    notifier.RateModelRemoved() += record("removed");
    // Item 2 holds the stock's outflows. Setting the list reports the rates already there, in
    // order and not as replacements.
    notifier.SetFlowParameters(&s->FlowParameters().Item(2));
    EXPECT_EQ(seen, (std::vector<std::string>{"added F false", "added G false"}));

    seen.clear();
    auto* old = f->GetRateNode();
    // Detaching the rate while its flow stays in the list counts as half of a replacement, so the
    // removal is reported with the flag set.
    old->RemoveTarget(SfmN::FlowNode::RateWithFlow(), *f);
    auto fresh = SfmN::RateNodeFactory::Instance().Create();
    d.g->Nodes().Add(fresh);
    fresh->AddTarget(SfmN::FlowNode::RateWithFlow(), *f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "removed F true");
    // The new rate's name is not set by this test, so just the flag at the end of the string is
    // compared.
    EXPECT_EQ(seen[1].substr(seen[1].size() - 4), "true");

    seen.clear();
    notifier.SetFlowParameters(nullptr);
    // Dropping the list reports the removal of both rates, the replaced one included.
    EXPECT_EQ(seen.size(), 2u);
    // The flow whose rate was replaced must end with no more handlers than the untouched one.
    EXPECT_EQ(f->RateModelChanged().Count(), g->RateModelChanged().Count());
}

// A flow being drawn is no flow of the stock yet; placing it recompiles the stock once, with the
// default name its rate gets, and naming the rate once more.
TEST(StockNodeTest, AFlowJoinsItsStockWhenPlacedWithOneRecompile) {
    StockDiagram d;
    auto s = d.Stock("S", "1");
    d.Flow(nullptr, s.get(), "A", "1");
    using K = Names::Variables::VariableModelEvent;
    int recompiled = 0;
    Events::Handler<Events::EventArgs> count([&](Events::EventArgs&) { ++recompiled; });
    s->ModelEvent(K::ExpressionRecompiled) += count;
    const std::string before = StockDiagram::Compiled(*s);

    // Takes the same steps as StockDiagram::Flow, but by hand, so the state between attaching the
    // ends and placing the flow can be checked.
    auto f = std::static_pointer_cast<SfmN::FlowNodeEntity>(SfmN::FlowNodeFactory::Instance().Create());
    d.g->Prototypes().Add(f);
    f->SetTargetNode(s.get());
    f->SkipSourceAt({0, 100});
    EXPECT_EQ(recompiled, 0);
    // Item 1 holds the inflows. The end is attached to the stock, yet the list still has A alone.
    EXPECT_EQ(s->FlowParameters().Item(1).Count(), 1);
    EXPECT_EQ(StockDiagram::Compiled(*s), before);

    f->SetPrototype(false);
    EXPECT_EQ(recompiled, 1);
    EXPECT_EQ(s->FlowParameters().Item(1).Count(), 2);
    ASSERT_NE(f->ParameterName(), nullptr);
    // The inflows are summed from 0 in the order they joined, so the new rate follows A.
    EXPECT_EQ(StockDiagram::Compiled(*s), "result(integ (((0 + A) + " + f->ParameterName()->ToString() + "), 1))");

    f->GetRateNode()->GetNamedNode()->SetName(Names::Name::FromText("B"));
    EXPECT_EQ(recompiled, 2);
    EXPECT_EQ(StockDiagram::Compiled(*s), "result(integ (((0 + A) + B), 1))");
    // Undoing the placement takes the flow out of the stock's list again.
    while (d.project.Log().CanUndo() && s->FlowParameters().Item(1).Count() > 1) d.project.Log().Undo();
    // Undo ran until the list was back to one inflow, and the compiled text must then match the
    // one from before.
    EXPECT_EQ(StockDiagram::Compiled(*s), before);
    s->ModelEvent(K::ExpressionRecompiled) -= count;
}

// A new stock that follows the pointer asks the diagram for a cloud under it, has it checked on
// the next move, lets it go when the pointer leaves and still takes it when placed.
TEST(StockNodeTest, AStockBeingPlacedAsksForTheCloudUnderThePointer) {
    StockDiagram d;
    auto target = d.Stock("T", "1", 400, 100);
    auto f = d.Flow(nullptr, target.get(), "F", "1");
    auto* cloud = f->SourceNode();
    auto s = std::static_pointer_cast<SfmN::StockNodeEntity>(SfmN::StockNodeFactory::Instance().Create());
    d.g->Prototypes().Add(s);
    int requested = 0, verified = 0, closed = 0;
    // Plays the diagram's part: when the stock asks for a connection, it is given the cloud.
    s->AddConnectionRequested(Events::Handler<Events::EventArgs>([&](Events::EventArgs&) {
        ++requested;
        s->Connect(*cloud);
    }));
    s->AddConnectionVerified(Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++verified; }));
    s->AddConnectionClosed(Events::Handler<Events::EventArgs>([&](Events::EventArgs&) {
        ++closed;
        s->Disconnect();
    }));
    auto& component = s->DiagramComponent();
    // The first move makes the request; the second finds a connection already there and just has
    // it verified, so each count ends at 1.
    for (double x : {200.0, 210.0}) {
        auto e = Pointer(x, 120);
        component.OnMouseMove(e);
        EXPECT_TRUE(e.Handled);
    }
    EXPECT_EQ(requested, 1);
    EXPECT_EQ(verified, 1);
    Controls::DiagramEventArgs leave;
    component.OnMouseLeave(leave);
    EXPECT_EQ(closed, 1);
    // Closing the connection does not make the stock forget the cloud it detected, and placement
    // relies on that.
    EXPECT_EQ(s->DetectedBoundary(), cloud);
    s->SetPrototype(false);
    // The placed stock has taken the cloud's place as the source of the flow.
    EXPECT_EQ(f->SourceNode(), s.get());
}

// The flow's inflow side is announced as its outflow side is.
TEST(FlowNodeTest, TheInflowSideRaisesItsEvents) {
    struct Case {
        const char* what;
        // Has to give a reference, so that += and -= act on the flow's own event.
        std::function<Events::Multicast<Events::EventArgs>&(SfmN::FlowNode&)> event;
        std::function<void(StockDiagram&, SfmN::FlowNode&, SfmN::StockNode& into)> change;
    };
    // In the second case the flow is made one-way and then inverted, which swaps its ends and
    // makes the other stock the inflow stock. In the third the ends stay and the stock at the
    // target changes type.
    const std::vector<Case> cases = {
        {"a new stock at the inflow end", [](SfmN::FlowNode& f) -> auto& { return f.InflowStockModelChanged(); },
         [](StockDiagram& d, SfmN::FlowNode& f, SfmN::StockNode&) { f.SetTargetNode(d.Stock("C", "1", 400, 400).get()); }},
        {"inverting between two stocks", [](SfmN::FlowNode& f) -> auto& { return f.InflowStockModelChanged(); },
         [](StockDiagram&, SfmN::FlowNode& f, SfmN::StockNode&) { f.SetFlowBidirectional(false), f.GetFlowLayer().SetInverted(true); }},
        {"the inflow stock becomes a queue", [](SfmN::FlowNode& f) -> auto& { return f.InflowPrioritizedChanged(); },
         [](StockDiagram&, SfmN::FlowNode&, SfmN::StockNode& into) { into.SetStockType(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StockDiagram d;
        auto a = d.Stock("A", "1", 100, 100);
        auto b = d.Stock("B", "1", 500, 100);
        auto f = d.Flow(a.get(), b.get(), "F", "1");
        int raised = 0;
        Events::Handler<Events::EventArgs> h([&](Events::EventArgs&) { ++raised; });
        // Subscribed after the diagram is built, so events raised while building it are not
        // counted.
        c.event(*f) += h;
        c.change(d, *f, *b);
        EXPECT_GE(raised, 1);
        // The flow is destroyed after the handler and the counter, so it must not keep the
        // subscription.
        c.event(*f) -= h;
    }
}

}  // namespace
}  // namespace Tarnwell::Testing
