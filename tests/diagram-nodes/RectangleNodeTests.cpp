/*
 * Checks the geometry of rectangle nodes: change events, rounding, dragging, undo records,
 * orientation and the XML form. Most tests put a node into a logging graph, clear the log so that
 * the setup leaves no records, change the node and then compare the record names and the state
 * after undo and redo. Drags go through a mover, which is taken through its phases in the order
 * Init, Prepare, Update, Commit, Zero, with the target set after Init. The last tests feed invalid
 * members and damaged text and expect an exception, for damaged text with the graph left as it
 * was.
 */
#include <gtest/gtest.h>

#include "Tarnwell.Diagrams.Controls/Diagram.h"
#include "Tarnwell.Diagrams/relations/Relation.h"
#include "platform/InvalidOperationException.h"
#include "support/NodeKinds.h"

namespace Tarnwell::Testing {
namespace {

using Nodes::RectangleNodeMember;
using Member = RectangleNodeMember;

// The members of the node's RectangleNodeChanged events.
struct Changes {
    // The handler captures this, so the object must stay where it was built and must outlive the
    // last change made to the node.
    explicit Changes(Nodes::RectangleNode& node) {
        node.RectangleNodeChanged() += Events::Handler<Nodes::RectangleNodeEventArgs>(
            [this](Nodes::RectangleNodeEventArgs& e) { members.push_back(e.Member); });
    }
    std::vector<Member> members;
};

TEST(RectangleNodeTest, EachSetterIsOneChangeOfItsMember) {
    auto node = PlainKind().Make();
    Changes changes(*node);
    // A new node already has its left edge at 0, so this assignment changes nothing and must raise
    // no event.
    node->SetLeft(0);
    EXPECT_TRUE(changes.members.empty());
    node->SetLocation({0, 7});
    node->SetSize({10, 20});
    node->SetRectangle({1, 2, 3, 4});
    node->SetWidth(5);
    // Setters of several coordinates report one combined member: SetRectangle gives Rectangle, not
    // Location followed by Size.
    EXPECT_EQ(changes.members, (std::vector<Member>{Member::Location, Member::Size, Member::Rectangle, Member::Width}));
    EXPECT_EQ(node->GetRectangle(), (Diagrams::Geometric::Rect{1, 2, 5, 4}));
}

TEST(RectangleNodeTest, TheCentreRoundsHalvesToEven) {
    auto node = PlainKind().Make();
    node->SetSize({9, 11});
    // Half of 9 is 4.5, which goes to 4, and half of 11 is 5.5, which goes to 6.
    EXPECT_EQ(node->GetCenter(), (Nodes::Point{4, 6}));
    node->SetWidth(11);
    EXPECT_EQ(node->GetCenter().X, 6);
    node->SetCenter({50, 50});
    // The size is now 11 by 11, so the corner would lie at 50 - 5.5 = 44.5. The exact centre is
    // then 44 + 5.5 = 49.5, not the 50 that was asked for.
    EXPECT_EQ(node->GetLocation(), (Nodes::Point{44, 44}));  // 44.5 rounds to 44
    // A plain node's connectors meet its exact centre.
    EXPECT_EQ(node->Entry().Center(), (Utils::PointD{49.5, 49.5}));
}

TEST(RectangleNodeTest, ChangesOfOneMemberMergeAndAChangeBackVanishes) {
    LogChain chain;
    auto g = chain.Graph();
    auto node = PlainKind().Make();
    g->Nodes().Add(node);
    chain.log.Clear();
    g->BeginOperation("Resizing");
    node->SetWidth(10);
    node->SetWidth(20);
    node->SetHeight(5);
    g->EndOperation();
    // The widths 10 and 20 share one record, while the height gets its own. The operation itself
    // adds the first and the last entry.
    EXPECT_EQ(chain.Records(), (std::vector<std::string>{"Resizing", "WidthChanging", "HeightChanging", "Closing"}));
    chain.log.Undo();
    EXPECT_EQ(node->GetSize(), (Diagrams::Geometric::Size{0, 0}));
    chain.log.Redo();
    EXPECT_EQ(node->GetSize(), (Diagrams::Geometric::Size{20, 5}));

    g->BeginOperation("Back and forth");
    node->SetWidth(30);
    node->SetWidth(20);
    g->EndOperation();
    // The width goes from 20 to 30 and back, so nothing is left to record. The count stays at the
    // four earlier records, which means the operation's own opening and closing entries vanish
    // too.
    EXPECT_EQ(chain.log.Count(), 4);
}

TEST(RectangleNodeTest, UndoOfADragRestoresTheLocationOnceAndKeepsLoggingBalanced) {
    LogChain chain;
    auto g = chain.Graph();
    auto node = PlainKind().Make();
    node->SetRectangle({10, 10, 20, 20});
    g->Nodes().Add(node);
    chain.log.Clear();
    // The cast is to a reference, so a component that is not movable would throw here instead of
    // giving null.
    auto& mover = dynamic_cast<Diagrams::Geometric::IMovable&>(node->GeometricComponent()).Mover();
    Changes changes(*node);
    g->BeginOperation("Moving");
    mover.SetPhase(Diagrams::Geometric::MovingPhase::Init);
    // The target is set between Init and Prepare; the node's location is checked only after
    // Update.
    mover.SetLocation({40, 25});
    mover.SetPhase(Diagrams::Geometric::MovingPhase::Prepare);
    mover.SetPhase(Diagrams::Geometric::MovingPhase::Update);
    EXPECT_EQ(node->GetLocation(), (Nodes::Point{40, 25}));
    EXPECT_TRUE(changes.members.empty());  // deferred to the commit half
    mover.SetPhase(Diagrams::Geometric::MovingPhase::Commit);
    mover.SetPhase(Diagrams::Geometric::MovingPhase::Zero);
    g->EndOperation();
    EXPECT_EQ(changes.members, (std::vector<Member>{Member::Location}));
    // The bounds reach one unit beyond the rectangle on each side: 40 - 1 = 39 and 20 + 2 = 22.
    EXPECT_EQ(node->GeometricComponent().Bounds(), (Diagrams::Geometric::Rect{39, 24, 22, 22}));
    EXPECT_EQ(chain.Records(), (std::vector<std::string>{"Moving", "MoveUpdate", "MoveCommit", "Closing"}));

    changes.members.clear();
    chain.log.Undo();
    EXPECT_EQ(node->GetLocation(), (Nodes::Point{10, 10}));
    EXPECT_EQ(node->GeometricComponent().Bounds(), (Diagrams::Geometric::Rect{9, 9, 22, 22}));
    // The drag left two records, MoveUpdate and MoveCommit, yet undoing both must raise a single
    // event.
    EXPECT_EQ(changes.members, (std::vector<Member>{Member::Location}));
    // Replaying must leave inner-level logging switched on again; otherwise later changes of the
    // node would go unrecorded.
    EXPECT_TRUE(node->IsLogging(Diagrams::Operations::OperationLevel::InnerLevel));
    chain.log.Redo();
    EXPECT_EQ(node->GetLocation(), (Nodes::Point{40, 25}));
    EXPECT_TRUE(node->IsLogging(Diagrams::Operations::OperationLevel::InnerLevel));
    // Logging still works after the replay.
    node->SetLeft(0);
    // The redo put the left edge at 40, so setting it to 0 is a real change and has to appear as
    // the newest record.
    EXPECT_EQ(chain.Records().back(), "LeftChanging");
}

// Nodes shown in a diagram get their movers from their first drag. A drag of two of them out
// of any batch still holds the diagram's bounds back until the last commit; a drag of one inside
// an operation undoes and redoes exactly, the bounds with it.
TEST(RectangleNodeTest, ADiagramFollowsTheFirstDragOfItsNodes) {
    using Diagrams::Geometric::IMovable;
    using Diagrams::Geometric::MovingPhase;
    using Diagrams::Geometric::Rect;
    LogChain chain;
    auto g = chain.Graph();
    auto a = PlainKind().Make("a"), b = PlainKind().Make("b"), c = PlainKind().Make("c");
    a->SetRectangle({0, 0, 20, 20});
    b->SetRectangle({100, 100, 20, 20});
    c->SetRectangle({50, 50, 20, 20});
    g->Nodes().AddRange({a, b, c});
    auto diagram = std::make_shared<Diagrams::Controls::Diagram>();
    diagram->SetGraph(g);
    chain.log.Clear();
    auto movable = [](const std::shared_ptr<PlainBox>& n) -> IMovable& {
        return dynamic_cast<IMovable&>(n->GeometricComponent());
    };
    // ExistingMover asks without creating one, so null shows that being displayed has not yet
    // given the nodes a mover.
    for (const auto& n : {a, b, c}) EXPECT_EQ(movable(n).ExistingMover(), nullptr);
    auto& bounding = diagram->DiagramBounding();
    int changes = 0;
    bounding.BasicBoundsChanged() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++changes; });
    const Rect start = bounding.Bounds();
    // The nodes together span 0 to 120 both ways; one more unit on each side gives -1 and a size
    // of 122.
    EXPECT_EQ(start, (Rect{-1, -1, 122, 122}));

    auto& ma = movable(a).Mover();
    auto& mb = movable(b).Mover();
    // Both movers enter a phase before either goes on to the next, so the two drags overlap and
    // neither has committed when the other updates.
    for (MovingPhase phase : {MovingPhase::Init, MovingPhase::Prepare, MovingPhase::Update}) {
        ma.SetPhase(phase);
        mb.SetPhase(phase);
        if (phase == MovingPhase::Init) {
            ma.SetLocation({30, 30});
            mb.SetLocation({70, 70});
        }
    }
    // Held back until the last mover commits.
    ma.SetPhase(MovingPhase::Commit);
    EXPECT_EQ(changes, 0);
    mb.SetPhase(MovingPhase::Commit);
    EXPECT_GT(changes, 0);
    ma.SetPhase(MovingPhase::Zero);
    mb.SetPhase(MovingPhase::Zero);
    const Rect dragged = bounding.Bounds();
    // The nodes now span 30 to 90, with the unmoved c at 50 to 70 lying inside, so the size is 60
    // + 2.
    EXPECT_EQ(dragged, (Rect{29, 29, 62, 62}));

    auto& mc = movable(c).Mover();
    chain.log.Clear();
    g->BeginOperation("Moving");
    mc.SetPhase(MovingPhase::Init);
    mc.SetLocation({150, 40});
    for (MovingPhase phase : {MovingPhase::Prepare, MovingPhase::Update, MovingPhase::Commit, MovingPhase::Zero})
        mc.SetPhase(phase);
    g->EndOperation();
    const Rect moved = bounding.Bounds();
    // Moving c to x = 150 stretches the span to 30 to 170, a width of 140 + 2. Its y range of 40
    // to 60 stays within 30 to 90, so the height is unchanged.
    EXPECT_EQ(moved, (Rect{29, 29, 142, 62}));
    EXPECT_EQ(chain.Records(), (std::vector<std::string>{"Moving", "MoveUpdate", "MoveCommit", "Closing"}));
    chain.log.Undo();
    EXPECT_EQ(c->GetRectangle(), (Rect{50, 50, 20, 20}));
    EXPECT_EQ(bounding.Bounds(), dragged);
    chain.log.Redo();
    EXPECT_EQ(c->GetRectangle(), (Rect{150, 40, 20, 20}));
    EXPECT_EQ(bounding.Bounds(), moved);
    EXPECT_TRUE(c->IsLogging(Diagrams::Operations::OperationLevel::InnerLevel));
}

TEST(RectangleNodeTest, OrientationIsRelativeToTheComposingOwner) {
    LogChain chain;
    auto g = chain.Graph();
    auto owner = PlainKind().Make("owner");
    auto label = PlainKind().Make("label");
    owner->SetRectangle({0, 0, 100, 50});
    const auto link = Diagrams::Graphs::RelationDescriptor::OneToOne(Diagrams::Graphs::RelationType::Composition, "l");
    // The composition relation is what makes owner the node against which the label's orientation
    // is measured.
    g->Nodes().AddGraph({owner, label}, {Diagrams::Graphs::Relation(link, *owner, *label)});
    struct Case {
        Diagrams::Geometric::Rect at;
        std::int32_t flags;
    };
    // The flags add up: 1 for left, 2 for right, 4 for above and 8 for below. Touching edges count
    // as outside, so a label at (100, 50) beside the 100 by 50 owner gives 2 + 8 = 10.
    const Case cases[] = {{{100, 50, 10, 10}, 10}, {{-10, -10, 10, 10}, 5}, {{20, 10, 10, 10}, 0},
                          {{120, 10, 10, 10}, 2},  {{20, -30, 10, 10}, 4},  {{-20, 60, 10, 10}, 9}};
    for (const Case& c : cases) {
        label->SetRectangle(c.at);
        EXPECT_EQ(label->GetOrientation(), c.flags) << c.at.X << "," << c.at.Y;
    }
    // The owner has no composing owner itself, so there is nothing to measure against and the
    // result is 0.
    EXPECT_EQ(owner->GetOrientation(), 0);
}

TEST(RectangleNodeTest, TheRectangleElementHoldsLocationAndSize) {
    LogChain chain;
    auto g = chain.Graph();
    auto node = PlainKind().Make("p1");
    node->SetRectangle({1.5, -2, 30, 0.1});
    g->Nodes().Add(node);
    const std::string text = WriteGraph(*g);
    EXPECT_NE(text.find("<rectangle>\n\t\t\t\t<p>1.5; -2</p>\n\t\t\t\t<dp>30; 0.1</dp>"), std::string::npos) << text;
    LogChain other;
    auto copy = other.Graph("h");
    ReadGraph(*copy, text);
    auto read = std::static_pointer_cast<PlainBox>(copy->InternalNodes().ToVector().front());
    EXPECT_EQ(read->GetRectangle(), node->GetRectangle());
    // Only "p": the size stays; "(x; y)" is accepted.
    auto only = PlainKind().Make("p2");
    only->SetSize({7, 8});
    ::Tarnwell::Xml::XmlReader reader("<rectangle><p>(3; 4)</p><p>9; 9</p></rectangle>");
    reader.MoveToContent();
    // The second "p" is neither taken as the size nor allowed to replace the first location.
    EXPECT_TRUE(only->ReadInnerContents(reader));
    EXPECT_EQ(only->GetRectangle(), (Diagrams::Geometric::Rect{3, 4, 7, 8}));
}

TEST(RectangleNodeTest, AnInvalidMemberIsRefusedWhileRecording) {
    LogChain chain;
    auto g = chain.Graph();
    auto node = PlainKind().Make();
    g->Nodes().Add(node);
    try {
        node->LogRectangleNodeChanging(static_cast<Member>(5));
        // Reached only if the call did not throw. The try block is used so that the message can be
        // compared too.
        ADD_FAILURE();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Invalid rectangle member: 5");
    }
}

TEST(RectangleNodeTest, ADamagedNodeElementFailsAndLeavesTheGraphUnchanged) {
    LogChain chain;
    auto source = chain.Graph("g1");
    auto node = PictureKind().Make("pic");
    node->SetRectangle({1, 2, 3, 4});
    node->GetShapeLayer().SetBorderWeight(2);
    node->GetImageLayer().SetImage(Layers::Own(Layers::Image{{1, 2, 3}}));
    source->Nodes().Add(node);
    const std::string good = WriteGraph(*source);
    // Works on a copy of the good text and replaces the first match. If the searched text is
    // absent, the expectation reports it and replace then throws, so an undamaged text cannot slip
    // into the list.
    const auto damage = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // In order: a number too large for 32 bits, a bad character in the image data, a list
    // reference in place of the image itself, and a comma where the point needs a semicolon.
    const std::string damaged[] = {
        damage("<weight>2</weight>", "<weight>99999999999</weight>"),
        damage("AQID", "AQ*D"),
        damage("<image name=\"\">AQID</image>", "<ref-image list-id=\"1\"/>"),
        damage("<p>1; 2</p>", "<p>1, 2</p>"),
    };
    for (const std::string& text : damaged) {
        LogChain other;
        auto target = other.Graph("g2");
        auto kept = PlainKind().Make("kept");
        target->Nodes().Add(kept);
        // Drops the record of adding the kept node, so that CanUndo below tells whether the failed
        // read left records behind.
        other.log.Clear();
        EXPECT_ANY_THROW(ReadGraph(*target, text)) << text;
        const auto nodes = target->InternalNodes().ToVector();
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_EQ(nodes.front(), kept);
        // The text came from a graph called "g1", so a read that took over the id before failing
        // would show here.
        EXPECT_EQ(target->Id(), "g2");
        EXPECT_FALSE(other.log.CanUndo());
    }
}

}  // namespace
}  // namespace Tarnwell::Testing
