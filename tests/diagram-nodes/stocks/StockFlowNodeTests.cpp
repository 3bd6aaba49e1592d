/*
 * Tests stocks, flows, rates and clouds as they work together in a graph, mostly through the
 * compiled form of their equations. A stock adds up the flows at its ends, while its type decides
 * whether it compiles at all and how the rates of its outflows are read. A change at one node
 * therefore shows up at others, and many tests change the stock and look at the flow, or the
 * reverse. Several clear the action log first and then undo once, to show that such follow-up
 * changes belong to the step that caused them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <algorithm>
#include <cmath>

#include "StockFlowTesting.h"
#include "Tarnwell.Diagrams/graphs/NodeRegistry.h"
#include "model/geometry/IMovable.h"

namespace Tarnwell::Testing {
namespace {

TEST(StockNodeTest, AReservoirIntegratesItsInflowsMinusItsOutflows) {
    StockDiagram d;
    auto s = d.Stock("S", "100", 300, 100);
    EXPECT_EQ(StockDiagram::Compiled(*s), "result(integ (0, 100))");
    auto a = d.Flow(nullptr, s.get(), "A", "1");
    auto b = d.Flow(nullptr, s.get(), "B", "2");
    auto c = d.Flow(s.get(), nullptr, "C", "3");
    // Inflows are added in the order they were attached and outflows subtracted after them,
    // starting from 0. The flows appear by name and not by their values 1, 2 and 3.
    EXPECT_EQ(StockDiagram::Compiled(*s), "result(integ ((((0 + A) + B) - C), 100))");
    EXPECT_EQ(s->FlowParameters().Item(1).Count(), 2);
    EXPECT_EQ(s->FlowParameters().Item(2).Count(), 1);
    // The text after the check is evaluated only if the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(d.TaskTexts().empty()) << d.TaskTexts().front();
}

TEST(StockNodeTest, OtherStockTypesAreUndefinedWithTheirOwnProblem) {
    StockDiagram d;
    auto s = d.Stock("S", "100");
    struct Case {
        std::int32_t type;
        const char* text;
    };
    // All three types are set in turn on the same stock. Exactly one task is expected each time,
    // so the former problem must be replaced and not added to.
    for (const Case& c : {Case{2, "0/1 The stock element is not defined (Model.S)"},
                          Case{3, "0/1 The stock element is not defined (Model.S)"},
                          Case{1, "0/1 The stock element of this type is not supported (Model.S)"}}) {
        s->SetStockType(c.type);
        // A dash is what an undefined equation gives here.
        EXPECT_EQ(StockDiagram::Compiled(*s), "-");
        EXPECT_EQ(d.TaskTexts(), std::vector<std::string>{c.text});
    }
    // Back as a reservoir, the stock compiles from the initial value it kept all along, and the
    // problem is withdrawn.
    s->SetStockType(0);
    EXPECT_EQ(StockDiagram::Compiled(*s), "result(integ (0, 100))");
    EXPECT_EQ(s->ModelError(), 0);
    EXPECT_TRUE(d.TaskTexts().empty());
    EXPECT_EQ(static_cast<int>(s->GetVariableType()), 2);
}

// Read from a file, a queue, a conveyer and an oven report their own problem, and keep it through
// every recompile: the same code set again belongs to that compile too.
TEST(StockNodeTest, AStockTypeFromAFileKeepsItsProblemThroughRecompiles) {
    std::string text;
    {
        // The first diagram lives only in this block. Just its text survives, so the second one
        // can take nothing else from it.
        StockDiagram d;
        for (auto [name, type] : {std::pair{"C", 1}, std::pair{"O", 3}, std::pair{"Q", 2}}) d.Stock(name, "100")->SetStockType(type);
        text = WriteGraphText(*d.g);
    }
    StockDiagram e("Other");
    ReadGraphText(*e.g, text);
    const std::vector<std::string> expected = {"0/1 The stock element of this type is not supported (Model.C)",
                                               "0/1 The stock element is not defined (Model.O)",
                                               "0/1 The stock element is not defined (Model.Q)"};
    std::vector<std::shared_ptr<SfmN::StockNodeEntity>> stocks;
    for (const auto& n : e.g->InternalNodes().ToVector())
        if (auto s = std::dynamic_pointer_cast<SfmN::StockNodeEntity>(n)) stocks.push_back(s);
    ASSERT_EQ(stocks.size(), 3u);
    EXPECT_EQ(e.TaskTexts(), expected);
    // Two rounds are needed: a problem could survive the first recompile and be dropped at the
    // second, when the same code is set again.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        for (const auto& s : stocks) s->InvalidateEquation();
        EXPECT_EQ(e.TaskTexts(), expected);
        // The conveyer has a code of its own, 7, while the queue and the oven share 6.
        for (const auto& s : stocks) EXPECT_EQ(s->ModelError(), s->StockType() == 1 ? 7 : 6);
    }
    // A new initial value compiles again, with the same problem.
    for (const auto& s : stocks) s->SetExpressionText("200");
    EXPECT_EQ(e.TaskTexts(), expected);
}

TEST(StockNodeTest, AFlowWithoutANameLeavesTheReservoirUnderdefined) {
    StockDiagram d;
    auto s = d.Stock("S", "100");
    // A flow read without its rate has no name.
    auto f = std::static_pointer_cast<SfmN::FlowNodeEntity>(SfmN::FlowNodeFactory::Instance().Create());
    // The flow is added directly and not by way of the prototypes, so it stays without the rate
    // that would give it a name.
    d.g->Nodes().Add(f);
    f->SetTargetNode(s.get());
    EXPECT_EQ(StockDiagram::Compiled(*s), "-");
    EXPECT_EQ(s->ModelError(), 5);
    EXPECT_EQ(d.TaskTexts(), std::vector<std::string>{"0/1 One of the outflows is underdefined (Model.S)"});
    // Once the flow leaves, the integral is back and the problem goes.
    f->SetTargetNode(nullptr);
    // The initial value was kept while the stock was underdefined, so the integral returns without
    // being entered again.
    EXPECT_EQ(StockDiagram::Compiled(*s), "result(integ (0, 100))");
    EXPECT_EQ(s->ModelError(), 0);
    EXPECT_TRUE(d.TaskTexts().empty());
}

TEST(RateNodeTest, AOneWayFlowIsClippedAtZeroAndTwoWayIsNot) {
    StockDiagram d;
    auto f = d.Flow(nullptr, nullptr, "r", "2 * x");
    d.Aux("x", "1");
    auto* rate = f->GetRateNode();
    ASSERT_NE(rate, nullptr);
    EXPECT_TRUE(f->IsFlowBidirectional());
    EXPECT_EQ(StockDiagram::Compiled(*rate), "result((2 * x))");
    f->SetFlowBidirectional(false);
    // The same equation, now wrapped so that a negative value of 2 * x counts as 0.
    EXPECT_EQ(StockDiagram::Compiled(*rate), "result(max (0, (2 * x)))");
}

// A reservoir's outflow keeps the names of its rate's equation when the stock becomes a queue or
// an oven and recompiles: they are checked again, never dropped.
TEST(StockNodeTest, RecompilingAQueueKeepsTheNamesOfItsOutflowsRates) {
    StockDiagram d;
    auto a = d.Aux("a", "1", 400, 100);
    auto b = d.Aux("b", "2", 400, 200);
    auto s = d.Stock("S", "100");
    auto f = d.Flow(s.get(), nullptr, "r", "a + b");
    auto* rate = f->GetRateNode();
    d.Link(*a, *rate);
    d.Link(*b, *rate);
    // Asks the rate for its equation afresh on every call, as a recompile may have changed what it
    // holds.
    const auto names = [&] {
        std::vector<std::string> out;
        for (const auto& p : rate->BoundEquation()->Parameters().Items())
            out.push_back(Names::NamePath::ToString(p->ParameterName()));
        return out;
    };
    const std::vector<std::string> expected{"a", "b"};
    ASSERT_EQ(names(), expected);
    s->SetStockType(2);
    ASSERT_EQ(f->OutflowSpeciality(), 1);
    EXPECT_EQ(names(), expected);
    // Taken after the change to a queue, so that the cases below are compared with a queue's tasks
    // and not with an empty list.
    const auto tasks = d.TaskTexts();
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Each case makes the stock compile again and leaves it a queue. The last one passes through
    // the oven type on the way, so both changes of type are covered.
    for (const Case& c : {Case{"initial value", [&] { s->SetExpressionText("50"); }},
                          Case{"recompiled", [&] { s->InvalidateEquation(); }},
                          Case{"oven and queue again", [&] { s->SetStockType(3); s->SetStockType(2); }}}) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(names(), expected);
        EXPECT_EQ(d.TaskTexts(), tasks);
    }
    s->SetStockType(0);
    EXPECT_EQ(names(), expected);
    // As a reservoir's outflow the rate compiles from its own equation again, which works only if
    // a and b were kept.
    EXPECT_EQ(StockDiagram::Compiled(*rate), "result((a + b))");
}

TEST(RateNodeTest, AnOutflowOfAConveyerTakesTheStocksTransformAndAlias) {
    StockDiagram d;
    auto s = d.Stock("S", "100");
    // The stock must be a conveyer before the flow is attached, for the flow to take speciality 1
    // at once.
    s->SetStockType(1);
    auto f = d.Flow(s.get(), nullptr, "r", "5");
    auto* rate = f->GetRateNode();
    EXPECT_EQ(f->OutflowSpeciality(), 1);
    EXPECT_EQ(rate->GetExpressionAlias(), std::optional<std::string>("transit_time"));
    // The stock supplies the result, so the rate's own 5 does not appear in it. It is kept under
    // the alias checked above.
    EXPECT_EQ(StockDiagram::Compiled(*rate), "result(outflow (S))");
    f->SetOutflowSpeciality(2);
    EXPECT_EQ(rate->GetExpressionAlias(), std::optional<std::string>("capacity"));
}

TEST(FlowNodeTest, FreeEndsGetCloudsAndTheRateSitsOnTheValve) {
    StockDiagram d;
    // The two ends are asked for only 30 apart, which is too short for a pipe and forces the
    // second cloud to move.
    auto f = d.Flow(nullptr, nullptr, "r", "", {100, 100}, {130, 100});
    auto* from = dynamic_cast<SfmN::BoundaryNode*>(f->SourceNode());
    auto* to = dynamic_cast<SfmN::BoundaryNode*>(f->TargetNode());
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    EXPECT_TRUE(f->HasStartCap());
    EXPECT_TRUE(f->HasEndCap());
    // A short pipe pushes the second cloud 80 away from the first, on whole coordinates.
    const auto a = from->GetCenter(), b = to->GetCenter();
    // Compares the larger of the horizontal and vertical distances, so it does not matter which
    // way the cloud was pushed. The tiny allowance is for rounding.
    EXPECT_GE(std::max(std::abs(a.X - b.X), std::abs(a.Y - b.Y)), 80 - 1e-9);
    // The centre must be a whole number, so rounding it changes nothing.
    EXPECT_EQ(from->Left() + from->Width() / 2, std::nearbyint(from->Left() + from->Width() / 2));
    ASSERT_NE(f->GetRateNode(), nullptr);
    EXPECT_TRUE(f->Relations().ContainsSource(SfmN::FlowNode::RateWithFlow(), *f->GetRateNode()));
}

TEST(FlowNodeTest, OnlyStocksAndCloudsAreEndsAndNeverTheSameNodeTwice) {
    StockDiagram d;
    auto s = d.Stock("S");
    auto a = d.Aux("a");
    auto f = d.Flow(s.get(), nullptr, "r");
    EXPECT_TRUE(f->CanBeSourceNode(*s));
    EXPECT_FALSE(f->CanBeTargetNode(*a));
    EXPECT_FALSE(f->CanBeTargetNode(*f->GetRateNode()));
    // The stock is allowed at either end, but not at both, as the flow would lead back to where it
    // started.
    EXPECT_FALSE(f->CanConnect(s.get(), s.get()));
}

TEST(FlowNodeTest, LinksJoinStocksRatesAndAuxiliariesButNeverAFlowOrACloud) {
    StockDiagram d;
    auto s = d.Stock("S", "10");
    auto a = d.Aux("a", "1");
    auto f = d.Flow(s.get(), nullptr, "r", "a * S");
    auto* rate = f->GetRateNode();
    auto link = d.Link(*a, *rate);
    // The casts give all three ends one common type, which the list in the loop needs.
    for (Diagrams::Graphs::Node* end : {static_cast<Diagrams::Graphs::Node*>(s.get()),
                                        static_cast<Diagrams::Graphs::Node*>(a.get()),
                                        static_cast<Diagrams::Graphs::Node*>(rate)}) {
        EXPECT_TRUE(link->CanBeSourceNode(*end));
        EXPECT_TRUE(link->CanBeTargetNode(*end));
    }
    EXPECT_FALSE(link->CanBeSourceNode(*f));
    EXPECT_FALSE(link->CanBeTargetNode(*f));
    // The rate takes the linked auxiliary as an input of its equation.
    EXPECT_EQ(link->InputParameter(), static_cast<Names::Parameters::IParameter*>(a.get()));
    // The equation names both a and S, but only a is linked, so there is one input.
    EXPECT_EQ(rate->GetInputParameters().Count(), 1);
    // At most one link each way.
    auto second = std::static_pointer_cast<Sfm::LinkNodeEntity>(Sfm::LinkNodeFactory::Instance().Create());
    // The link from a to the rate exists already, so a second one is refused. The opposite
    // direction is still free.
    EXPECT_FALSE(second->CanConnect(a.get(), rate));
    EXPECT_TRUE(second->CanConnect(rate, a.get()));
}

TEST(FlowNodeTest, InvertingAOneWayFlowMovesItsCapAndItsEndToTheOtherList) {
    StockDiagram d;
    auto s = d.Stock("S", "10", 300, 100);
    auto f = d.Flow(nullptr, s.get(), "F", "1");
    f->SetFlowBidirectional(false);
    EXPECT_FALSE(f->HasStartCap());
    EXPECT_TRUE(f->HasEndCap());
    // Listening starts only after the flow is attached and made one-way, so the flags recorded
    // come from the inversion.
    std::vector<int> flags;
    s->FlowParameters().ParameterRestructured() +=
        Events::Handler<Diagrams::SFM::Variables::FlowParameterFlagArgs>([&](Diagrams::SFM::Variables::FlowParameterFlagArgs& a) { flags.push_back(a.Flags); });
    const int direction = f->FlowDirection();
    f->GetFlowLayer().SetInverted(true);
    EXPECT_TRUE(f->HasStartCap());
    EXPECT_FALSE(f->HasEndCap());
    EXPECT_EQ(std::count(flags.begin(), flags.end(), 35), 1);
    // The stock is still the flow's target, but with the flow inverted it is the one being
    // drained, so the end is now listed among the outflows.
    EXPECT_EQ(s->FlowParameters().Item(2).Count(), 1);
    EXPECT_EQ(f->OutflowStockModel(), s.get());
    // The direction is checked only if it was 2 before, when inversion must turn it into 1.
    if (direction == 2) {
        EXPECT_EQ(f->FlowDirection(), 1);
    }
    // What was added is now subtracted: 0 + F has become 0 - F.
    EXPECT_EQ(StockDiagram::Compiled(*s), "result(integ ((0 - F), 10))");
}

TEST(StockNodeTest, ANewStockOnACloudTakesItsFlows) {
    StockDiagram d;
    auto target = d.Stock("T", "1", 400, 100);
    auto f = d.Flow(nullptr, target.get(), "F", "1");
    auto* cloud = f->SourceNode();
    ASSERT_NE(cloud, nullptr);
    auto s = std::static_pointer_cast<SfmN::StockNodeEntity>(SfmN::StockNodeFactory::Instance().Create());
    d.g->Prototypes().Add(s);
    // The stock is offered the cloud while it is still a prototype. The flow's source is checked
    // once the stock has become an ordinary node.
    EXPECT_TRUE(s->Connect(*cloud));
    s->SetPrototype(false);
    EXPECT_EQ(f->SourceNode(), s.get());
    // A cloud with a link, or one that would make a loop, is refused.
    auto a = d.Aux("a");
    auto g2 = d.Flow(target.get(), nullptr, "G");
    // This cloud ends a flow that starts at the same stock, so taking its place would join the
    // stock to itself.
    EXPECT_FALSE(target->Connect(*g2->TargetNode()));
    // S does not touch this flow, so no loop threatens. The link to the cloud is the only reason
    // for the refusal that follows.
    d.Link(*g2->TargetNode(), *a);
    EXPECT_FALSE(s->Connect(*g2->TargetNode()));
}

}  // namespace
}  // namespace Tarnwell::Testing

namespace Tarnwell::Testing {
namespace {

TEST(StockNodeTest, RemovingTheQueuesPictureMakesItAReservoirInTheSameStep) {
    StockDiagram d;
    auto s = d.Stock("S", "1");
    auto picture = std::make_shared<const Environments::Image>(Environments::Image{{1, 2, 3}});
    // The picture is set before the type, to show that becoming a queue does not replace it.
    s->GetImageLayer().SetImage(picture);
    s->SetStockType(2);
    // A picture of the user's own stays when the type changes.
    EXPECT_EQ(s->GetImageLayer().GetImage(), picture);
    d.project.Log().Clear();
    s->GetImageLayer().SetImage(nullptr);
    // Taking the picture away also resets the type. A single undo then has to bring back both.
    EXPECT_EQ(s->StockType(), 0);
    d.project.Log().Undo();
    EXPECT_EQ(s->StockType(), 2);
    EXPECT_EQ(s->GetImageLayer().GetImage(), picture);
    EXPECT_FALSE(d.project.Log().CanUndo());
}

TEST(StockNodeTest, TheLabelSitsCentredAboveTheStock) {
    StockDiagram d;
    auto s = d.Stock("S", "1", 200, 100);
    auto* label = s->GetNamedNode();
    ASSERT_NE(label, nullptr);
    // The label's lower edge plus a gap of 6 meets the stock's top edge. With the stock's top at
    // 100, the label would end at 94.
    EXPECT_DOUBLE_EQ(label->Top() + label->Height() + 6, s->Top());
    EXPECT_DOUBLE_EQ(label->Left() + label->Width() / 2, s->Left() + s->Width() / 2);
}

}  // namespace
}  // namespace Tarnwell::Testing

namespace Tarnwell::Testing {
namespace {

TEST(StockNodeTest, ADraggedStockDroppedOnACloudTakesItsFlowsAndAskedTheDiagramForIt) {
    StockDiagram d;
    auto target = d.Stock("T", "1", 400, 100);
    auto f = d.Flow(nullptr, target.get(), "F", "1");
    auto* cloud = f->SourceNode();
    auto s = d.Stock("S", "1", 100, 300);
    int requested = 0;
    // The handler plays the part of the diagram: when the stock asks for something to connect to,
    // it offers the cloud.
    s->AddConnectionRequested(Events::Handler<Events::EventArgs>([&](Events::EventArgs&) {
        ++requested;
        s->Connect(*cloud);  // as the diagram does for the cloud under the stock
    }));
    auto& mover = dynamic_cast<Diagrams::Geometric::IMovable&>(s->GeometricComponent()).Mover();
    using Ph = Diagrams::Geometric::MovingPhase;
    // The move has to be started before the location changes, as the request is made in the course
    // of a move.
    mover.SetPhase(Ph::Init);
    mover.SetLocation({120, 300});
    EXPECT_GE(requested, 1);
    // During the drag the stock has only noted the cloud. The flow's new source is checked after
    // the closing phases.
    EXPECT_EQ(s->DetectedBoundary(), cloud);
    // The phases are run in the order of a completed drag, ending with the return to rest.
    for (Ph p : {Ph::Prepare, Ph::Update, Ph::Commit, Ph::Zero}) mover.SetPhase(p);
    EXPECT_EQ(f->SourceNode(), s.get());
    EXPECT_EQ(StockDiagram::Compiled(*s), "result(integ ((0 - F), 1))");
}

// A stock dragged over a cloud asks for it unless another stock is dragged along, wherever that
// stock sits in the selection.
TEST(StockNodeTest, ADraggedStockAsksForTheCloudUnlessAnotherStockIsDraggedAlong) {
    // One drag each: what is selected, in which order, and whether the stock should ask for the
    // cloud.
    struct Case {
        const char* name;
        bool selectDragged;
        int flowsBefore;  // selected flows ahead of the other stock
        bool otherStock;
        bool asks;
    };
    const Case cases[] = {
        {"nothing selected", false, 0, false, true},
        {"the stock alone", true, 0, false, true},
        {"the stock and flows", true, 3, false, true},
        {"another stock first", true, 0, true, false},
        {"another stock after flows", true, 3, true, false},
        {"another stock, the dragged one unselected", false, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StockDiagram d;
        auto target = d.Stock("T", "1", 400, 100);
        auto f = d.Flow(nullptr, target.get(), "F", "1");
        auto s = d.Stock("S", "1", 100, 300);
        Diagrams::Graphs::NodeRange selected;
        // The order of these additions is the point of the test: the other stock is put last,
        // behind the flows, so a look at only the first selected node would miss it.
        if (c.selectDragged) selected.push_back(s);
        // The extra flows lie well below the stocks, at heights 500, 540 and 580 when there are
        // three, so they do not get in the way of the drag.
        for (int k = 0; k < c.flowsBefore; ++k)
            selected.push_back(d.Flow(nullptr, nullptr, "G" + std::to_string(k), "1", {600, 500.0 + 40 * k},
                                      {700, 500.0 + 40 * k}));
        if (c.otherStock) selected.push_back(d.Stock("O", "1", 700, 300));
        if (!selected.empty()) d.g->SelectedNodes().AddRange(selected);
        int requested = 0;
        // Only counts the requests and connects nothing, so the flow keeps its cloud whatever the
        // outcome.
        s->AddConnectionRequested(Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++requested; }));
        auto& mover = dynamic_cast<Diagrams::Geometric::IMovable&>(s->GeometricComponent()).Mover();
        mover.SetPhase(Diagrams::Geometric::MovingPhase::Init);
        mover.SetLocation({120, 300});
        EXPECT_EQ(requested > 0, c.asks);
        // Cancels the move, so that the diagram is not taken down in the middle of a drag.
        mover.SetPhase(Diagrams::Geometric::MovingPhase::Rollback);
    }
}

TEST(FlowNodeTest, MovingTheRateSlidesTheValveInAStepAppendedToTheMove) {
    StockDiagram d;
    auto a = d.Stock("A", "1", 100, 100);
    auto b = d.Stock("B", "1", 500, 100);
    auto f = d.Flow(a.get(), b.get(), "F", "1");
    auto* rate = f->GetRateNode();
    ASSERT_NE(rate, nullptr);
    // The rate and the valve share one point from the start, and the comparison is exact.
    EXPECT_EQ(rate->GetCenter(), f->Manipulator().Location());
    const auto before = rate->GetCenter();
    d.project.Log().Clear();
    // Both stocks are at the same height, so a shift of 40 sideways keeps the rate on the pipe and
    // the valve can follow it exactly.
    rate->SetCenter({before.X + 40, before.Y});
    EXPECT_EQ(f->Manipulator().Location(), rate->GetCenter());
    // The move and the valve's follow-up are one step.
    d.project.Log().Undo();
    EXPECT_EQ(rate->GetCenter(), before);
    EXPECT_FALSE(d.project.Log().CanUndo());
}

}  // namespace
}  // namespace Tarnwell::Testing

namespace Tarnwell::Testing {
namespace {

TEST(StockNodeTest, ChangingTheTypeSpecializesTheOutflowsInTheSameStep) {
    StockDiagram d;
    auto s = d.Stock("S", "1");
    auto f = d.Flow(s.get(), nullptr, "F", "1");
    auto g = d.Flow(s.get(), nullptr, "G", "1");
    EXPECT_FALSE(f->IsOutflowSpecialized());
    d.project.Log().Clear();
    s->SetStockType(2);
    EXPECT_TRUE(f->IsOutflowSpecialized());
    // Of two outflows one becomes the outflow (1) and the other the leakage (3). Adding them up
    // leaves open which is which.
    EXPECT_EQ(f->OutflowSpeciality() + g->OutflowSpeciality(), 1 + 3);
    EXPECT_TRUE(g->GetRateNode()->GetExpressionAlias().has_value());
    d.project.Log().Undo();
    EXPECT_EQ(s->StockType(), 0);
    EXPECT_FALSE(f->IsOutflowSpecialized());
    // The type and both flows' specialities came back with one undo, so no separate step was
    // logged for the flows.
    EXPECT_FALSE(d.project.Log().CanUndo());
    d.project.Log().Redo();
    EXPECT_EQ(s->StockType(), 2);
    // Redo has to specialize the flows again, not just restore the type.
    EXPECT_TRUE(g->IsOutflowSpecialized());
}

}  // namespace
}  // namespace Tarnwell::Testing

namespace Tarnwell::Testing {
namespace {

TEST(RateNodeTest, TheValveArrowPointsTheWayTheFlowRuns) {
    StockDiagram d;
    auto a = d.Stock("A", "1", 100, 100);
    auto b = d.Stock("B", "1", 500, 100);
    auto f = d.Flow(a.get(), b.get(), "F", "1");
    auto* rate = f->GetRateNode();
    ASSERT_EQ(f->FlowDirection(), 2);
    const double h = rate->GetShapeLayer().GetBorderWeight() / 2.0;
    // Takes the border off both sides, half its weight each, since the arrow is measured within
    // the inner width. With a border of 2 and a width of 22, the inside starts 1 from the left and
    // is 20 wide.
    const double x0 = rate->Left() + h, w = rate->Width() - 2 * h;
    // Direction 2 puts the tip three quarters of the way across, so at 1 + 15 = 16 in that
    // example.
    EXPECT_DOUBLE_EQ(rate->DirectionArrow().Head[1].X, x0 + 3 * w / 4);
    f->GetFlowLayer().SetInverted(true);
    EXPECT_EQ(f->FlowDirection(), 1);
    // Inverted, the tip moves to one quarter, at 1 + 5 = 6, and so points the other way.
    EXPECT_DOUBLE_EQ(rate->DirectionArrow().Head[1].X, x0 + w / 4);
}

}  // namespace
}  // namespace Tarnwell::Testing
