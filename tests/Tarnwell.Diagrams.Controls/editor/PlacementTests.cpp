/*
 * Checks how a tool chosen in the toolbox becomes a node in the graph. The next pointer event
 * creates a prototype inside an operation named Prototyping; it follows the pointer until a left
 * press turns it into a normal node, or until Escape, a right button, leaving the view or ending
 * the placement cancels it. Most tests run over a fake panel and read the toolbox, the graph's
 * prototypes and its recorded operations. The last one uses a real editor and an undo log to show
 * that a placed node is a single step.
 */
#include <gtest/gtest.h>

#include <regex>

#include "Tarnwell.Diagrams.Controls/DiagramBroadcasting.h"
#include "Tarnwell.Diagrams.Controls/editor/DiagramToolbox.h"
#include "Tarnwell.Diagrams.Controls/support/EditorSupport.h"
#include "Tarnwell.Diagrams/graphs/NodeInitializator.h"

namespace Tarnwell::Diagrams::Controls {
namespace {

using namespace Testing;

// The box is a temporary that dies with this call, so the returned reference relies on the factory
// outliving it. Repeated calls must also give the same object, as one test compares its address.
Graphs::NodeFactory& BoxKind() { return MakeBox("k", {})->Factory(); }

// The placement over a panel without the platform; X is a node of the graph under (0..50).
struct PlacementFixture : ::testing::Test {
    PlacementFixture() {
        d.SetGraph(g);
        g->Nodes().Add(x);
        // Drops whatever adding X has recorded, so that the first entry a test sees comes from the
        // placement.
        g->brackets.clear();
        toolbox.FactoryApplied() += Events::Handler<Events::EventArgs>([this](Events::EventArgs&) { ++applied; });
        placement = DiagramBroadcasting::broadcastWithToolbox(toolbox, panel);
        Enter();
    }
    void Enter() { panel.Enter(); }
    void Exit() { panel.Exit(); }
    DiagramMouseEventArgs Move(Point p) { return panel.Pointer(panel.DiagramView().PointerMoved(), p); }
    DiagramMouseEventArgs Press(Point p) {
        return panel.Pointer(panel.DiagramView().PointerPressed(), p, 1, MouseButton::Left, KeyModifiers::None,
                             MouseButton::Left);
    }
    // Here changed is the button that came up and still holds those that remain down.
    DiagramMouseEventArgs Release(Point p, MouseButton changed, MouseButton still = MouseButton::None) {
        return panel.Pointer(panel.DiagramView().PointerReleased(), p, 1, still, KeyModifiers::None, changed);
    }
    DiagramKeyEventArgs Key(DiagramKey key, bool down) {
        DiagramKeyEventArgs e(key, KeyModifiers::None);
        (down ? panel.DiagramView().KeyDown() : panel.DiagramView().KeyUp()).Raise(e);
        return e;
    }
    // The first prototype, or null when there is none. The cast is unchecked, so call it only
    // while the chosen tool makes boxes.
    std::shared_ptr<BoxNode> Candidate() const {
        auto all = g->InternalPrototypes().ToVector();
        return all.empty() ? nullptr : std::static_pointer_cast<BoxNode>(all.front());
    }

    // Declared before x, which is given its address and records the events it hears here.
    Trace trace;
    std::shared_ptr<BracketGraph> g = std::make_shared<BracketGraph>("g");
    Diagram d;
    FakePanel panel{d};
    std::shared_ptr<BoxNode> x = MakeBox("X", {0, 0, 50, 50}, 5, &trace);
    DiagramToolbox toolbox;
    int applied = 0;
    // Last member, so it is destroyed first, while the toolbox, the panel and the graph it works
    // on are still there.
    Events::Subscription placement;
};

TEST_F(PlacementFixture, AChosenToolMakesOnePrototypeThatTakesEveryPointerEvent) {
    toolbox.SetFactory(&BoxKind());
    EXPECT_EQ(Candidate(), nullptr) << "made by the next pointer event";
    DiagramMouseEventArgs e = Move({20, 20});
    auto candidate = Candidate();
    ASSERT_NE(candidate, nullptr);
    EXPECT_TRUE(std::regex_match(candidate->Id(), std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
    EXPECT_TRUE(e.Handled);
    // The box is 10 x 10 and its far corner sits on the pointer: (10, 10) plus the size gives (20,
    // 20).
    EXPECT_EQ(candidate->box, (Rect{10, 10, 10, 10})) << "it follows the pointer";
    Move({30, 30});
    EXPECT_EQ(g->Prototypes().Count(), 1u);
    EXPECT_TRUE(trace.empty()) << "X under the pointer hears nothing";
    EXPECT_EQ(g->brackets, (Trace{"Begin Prototyping"}));
}

TEST_F(PlacementFixture, ALeftPressPlacesThePrototypeClearsTheToolAndReportsItOnce) {
    x->SetSelected(true);
    toolbox.SetFactory(&BoxKind());
    Move({200, 200});
    auto candidate = Candidate();
    Press({200, 200});
    EXPECT_FALSE(x->IsSelected()) << "the selection is cleared before the candidate sees the press";
    EXPECT_FALSE(candidate->IsPrototype());
    EXPECT_TRUE(g->Nodes().Contains(*candidate));
    EXPECT_EQ(toolbox.Factory(), nullptr);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(g->brackets.front(), "Begin Prototyping");
    // Placing may record further operations, so only the first entry and the absence of a Cancel
    // are checked, not the whole list.
    EXPECT_EQ(std::count(g->brackets.begin(), g->brackets.end(), "Cancel"), 0);
    // The tool was cleared by the press, so a further move must not create a second prototype.
    Move({300, 300});
    EXPECT_EQ(g->Prototypes().Count(), 0u);
}

TEST_F(PlacementFixture, AKindThatIsNoDiagramNodeClearsTheToolAtOnce) {
    toolbox.SetFactory(&MakePlain("p")->Factory());
    // The kind is examined when the pointer event would make the prototype. It is refused before
    // an operation is opened, which is why the list of operations stays empty.
    Move({200, 200});
    EXPECT_EQ(toolbox.Factory(), nullptr);
    EXPECT_EQ(g->Prototypes().Count(), 0u);
    EXPECT_TRUE(g->brackets.empty());
}

TEST_F(PlacementFixture, EscapeIsSwallowedAndItsReleaseCancelsThePlacement) {
    // A focused node would be the natural receiver of key events, so its silence shows that the
    // placement takes Escape first.
    x->drawing.SetFocused(true);
    toolbox.SetFactory(&BoxKind());
    Move({200, 200});
    auto candidate = Candidate();
    // The factory made this box without a sink, so the trace is attached by hand once the
    // candidate exists.
    candidate->sink = &trace;
    EXPECT_TRUE(Key(DiagramKey::Escape, true).Handled);
    EXPECT_TRUE(Key(DiagramKey::Escape, false).Handled);
    EXPECT_TRUE(trace.empty()) << "neither the focused node nor the candidate hears Escape";
    EXPECT_EQ(candidate->GetGraph(), nullptr);
    EXPECT_EQ(toolbox.Factory(), nullptr);
    EXPECT_EQ(g->brackets, (Trace{"Begin Prototyping", "Cancel"}));
    EXPECT_EQ(applied, 0);
}

TEST_F(PlacementFixture, LeavingTheViewTakesThePrototypeAwayAndComingBackMakesANewOne) {
    toolbox.SetFactory(&BoxKind());
    Move({200, 200});
    auto first = Candidate();
    first->sink = &trace;
    Exit();
    EXPECT_EQ(trace, (Trace{first->Id() + ".leave"}));
    EXPECT_EQ(first->GetGraph(), nullptr);
    EXPECT_EQ(toolbox.Factory(), &BoxKind()) << "the tool stays chosen";
    // Entering is itself a pointer event for the placement: the new prototype appears here without
    // any move.
    Enter();
    ASSERT_NE(Candidate(), nullptr);
    EXPECT_NE(Candidate(), first);
    EXPECT_EQ(g->brackets, (Trace{"Begin Prototyping", "Cancel", "Begin Prototyping"}));
    // Another tool takes the candidate away too; the next event makes one of the new kind.
    toolbox.SetFactory(&MakeLink("l", {})->Factory());
    EXPECT_EQ(g->Prototypes().Count(), 0u);
    // This prototype is a LinkNode, so Candidate() with its cast to a box must not be used on it.
    Move({100, 100});
    EXPECT_NE(dynamic_cast<LinkNode*>(g->InternalPrototypes().ToVector().at(0).get()), nullptr);
}

// A release does not report its own button as held: a plain right click never cancelled.
TEST_F(PlacementFixture, ARightButtonReleaseCancelsThePlacement) {
    struct Case {
        MouseButton changed, still;
        bool cancels;
    };
    // The right button counts whether it is the one released or is still held while the left comes
    // up. A left release with nothing else held keeps the prototype and the tool.
    for (Case c : {Case{MouseButton::Right, MouseButton::None, true}, Case{MouseButton::Left, MouseButton::Right, true},
                   Case{MouseButton::Left, MouseButton::None, false}}) {
        toolbox.SetFactory(&BoxKind());
        Move({200, 200});
        Release({200, 200}, c.changed, c.still);
        EXPECT_EQ(g->Prototypes().Count(), c.cancels ? 0u : 1u);
        EXPECT_EQ(toolbox.Factory() == nullptr, c.cancels);
        // The last case leaves its prototype alive; clearing the tool takes such a leftover away,
        // so that each round could be followed by another.
        toolbox.SetFactory(nullptr);
    }
}

// Disposing the placement used to leave the prototype and "Prototyping" open.
TEST_F(PlacementFixture, DisposingThePlacementCancelsALivePrototype) {
    toolbox.SetFactory(&BoxKind());
    Move({200, 200});
    placement.Reset();
    EXPECT_EQ(g->Prototypes().Count(), 0u);
    EXPECT_EQ(g->brackets, (Trace{"Begin Prototyping", "Cancel"}));
    toolbox.SetFactory(nullptr);
    Move({100, 100});
    EXPECT_EQ(g->Prototypes().Count(), 0u);
}

// Keeps the ids in the order of the calls, so that a node initialized twice, or one that should
// have been skipped, shows up in the list.
class CountingInitializator final : public Graphs::NodeInitializator {
public:
    void Initialize(Graphs::Node& node) override { initialized.push_back(node.Id()); }
    std::vector<std::string> initialized;
};

TEST(Placement, APlacedNodeIsOneUndoStepAndIsInitializedOnceACancelledOneNever) {
    LogChain chain;
    EditorHarness h;
    auto g = chain.Graph();
    h.editor->Diagram().SetGraph(g);
    DiagramToolbox toolbox;
    CountingInitializator initializator;
    initializator.Graphs().Add(g);
    Events::Subscription placement = DiagramBroadcasting::broadcastWithToolbox(toolbox, *h.editor);
    // Setting the graph may have logged steps of its own, so the later counts are compared with
    // this value.
    int steps = chain.Steps();

    toolbox.SetFactory(&BoxKind());
    h.Enter();
    h.Move({200, 200}, Qt::NoButton);
    h.Key(Qt::Key_Escape, true);
    h.Key(Qt::Key_Escape, false);
    EXPECT_EQ(chain.Steps(), steps);

    toolbox.SetFactory(&BoxKind());
    h.Move({200, 200}, Qt::NoButton);
    ASSERT_EQ(g->Prototypes().Count(), 1u);
    // Read while the node is still a prototype. Finding the same id in the list below shows that
    // the prototype itself became the node, and that the cancelled one before it was not
    // initialized.
    std::string id = g->InternalPrototypes().ToVector()[0]->Id();
    h.Press({200, 200});
    h.Release({200, 200});
    EXPECT_EQ(g->Nodes().Count(), 1u);
    EXPECT_EQ(initializator.initialized, (std::vector<std::string>{id}));
    EXPECT_EQ(chain.Steps(), steps + 1);
    chain.log.Undo();
    EXPECT_EQ(g->Nodes().Count(), 0u);
    // The placement ends before the graph is taken from the editor, so it does not see the graph
    // change.
    placement.Reset();
    h.editor->Diagram().SetGraph(nullptr);
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Controls
