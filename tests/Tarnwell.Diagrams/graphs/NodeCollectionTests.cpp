/*
 * Exercises the views a graph gives of its nodes: plain nodes, prototypes, and the selected ones
 * of each. The tests build a Fixture whose graph writes its events into a TraceLog, and most clear
 * that log after the set-up so that only the step under test is seen. They then compare the trace
 * with the state left behind: ids in collection order, relations, tags and the graph a node
 * belongs to. Several tests show that a refused or empty call leaves the trace empty.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Tarnwell.Diagrams/graphs/GraphTestSupport.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Diagrams::Testing {
namespace {

// A many-to-many relation kind that, unlike Composite, does not stand for a part of its source;
// the static keeps one descriptor alive for all relations made from it.
const RelationDescriptor& Reference() {
    static const RelationDescriptor d = RelationDescriptor::ManyToMany(RelationType::Reference, "Tests.Reference");
    return d;
}

// Keeps the iteration order, so comparing the result checks the order of a collection as well as
// its members.
std::vector<std::string> IdsOf(const auto& collection) {
    std::vector<std::string> ids;
    for (const NodePtr& n : collection) ids.push_back(n->Id());
    return ids;
}

// Used after an operation, successful or refused, to see that no tag stays behind on the nodes.
// True for an empty range.
bool NoTags(const NodeRange& nodes) {
    for (const NodePtr& n : nodes)
        if (!n->Tags().empty()) return false;
    return true;
}

// The graph keeps a pointer to the log, so log is declared first and is destroyed after g releases
// its reference.
struct Fixture {
    TraceLog log;
    std::shared_ptr<TraceGraph> g = std::make_shared<TraceGraph>("g", &log);
};

TEST(NodeCollectionTest, EmptySequencesOpenNothing) {
    Fixture f;
    f.g->Nodes().Add(MakeNode("a"));
    // Drops what adding a has traced; an entry found at the end must come from one of the empty
    // calls.
    f.log.clear();
    f.g->Nodes().AddRange({});
    f.g->Nodes().AddGraph({}, {});
    f.g->Nodes().RemoveGraph({});
    f.g->Nodes().RemoveRange({});
    f.g->SelectedNodes().AddRange({});
    f.g->SelectedNodes().RemoveSeq({});
    f.g->Prototypes().AddRange({});
    f.g->Prototypes().RemoveGraph({});
    f.g->SelectedPrototypes().AddRange({});
    f.g->SelectedPrototypes().RemoveSeq({});
    EXPECT_TRUE(f.log.empty());
}

TEST(NodeCollectionTest, MembershipFollowsTheFlags) {
    Fixture f;
    auto other = std::make_shared<Graph>("o");
    // n is a plain node, s a selected node, p a prototype, sp a selected prototype, and o belongs
    // to another graph.
    auto n = MakeNode("n"), s = MakeNode("s"), p = MakeNode("p"), sp = MakeNode("sp"), o = MakeNode("o");
    f.g->Nodes().AddRange({n, s});
    f.g->Prototypes().AddRange({p, sp});
    other->Nodes().Add(o);
    // Selection is set on the nodes themselves, not through a collection, so the selected views
    // have to follow the flag.
    s->SetSelected(true);
    sp->SetSelected(true);
    struct Row {
        NodePtr node;
        bool nodes, selected, prototypes, selectedPrototypes;
    };
    // Nodes and Prototypes exclude each other, and each selected view is a part of its own side:
    // sp is found in both prototype views and in neither node view, while o is found in none.
    for (const Row& r : std::vector<Row>{{n, true, false, false, false},
                                         {s, true, true, false, false},
                                         {p, false, false, true, false},
                                         {sp, false, false, true, true},
                                         {o, false, false, false, false}}) {
        SCOPED_TRACE(r.node->Id());
        EXPECT_EQ(f.g->Nodes().Contains(*r.node), r.nodes);
        EXPECT_EQ(f.g->SelectedNodes().Contains(*r.node), r.selected);
        EXPECT_EQ(f.g->Prototypes().Contains(*r.node), r.prototypes);
        EXPECT_EQ(f.g->SelectedPrototypes().Contains(*r.node), r.selectedPrototypes);
    }
    f.log.clear();
    // Remove answers false for a node outside the view it is called on, even if the graph holds it
    // elsewhere: p is only a prototype, o is in another graph, and n is present but not selected.
    // The empty log shows that nothing was started.
    EXPECT_FALSE(f.g->Nodes().Remove(*p));
    EXPECT_FALSE(f.g->Nodes().Remove(*o));
    EXPECT_FALSE(f.g->SelectedNodes().Remove(*n));
    EXPECT_FALSE(f.g->Prototypes().Remove(*n));
    EXPECT_TRUE(f.log.empty());
    EXPECT_EQ(IdsOf(f.g->Nodes()), (std::vector<std::string>{"n", "s"}));
    EXPECT_EQ(IdsOf(f.g->Prototypes()), (std::vector<std::string>{"p", "sp"}));
}

TEST(NodeCollectionTest, AddGraphChecksItsRelationsBeforeAnyChange) {
    Fixture f;
    auto a = MakeNode("a"), b = MakeNode("b"), x = MakeNode("x"), y = MakeNode("y");
    f.log.clear();
    // A relation is refused when neither of its ends is among the added nodes; with an empty node
    // list that holds for every relation. One end is enough, as the crossing relation of the next
    // test shows.
    EXPECT_THROW(f.g->Nodes().AddGraph({}, {Relation(Composite(), *a, *b)}), InvalidOperationException);
    // The first relation is valid and the second is not, so this call fails only if all relations
    // are checked before the first is wired.
    EXPECT_THROW(f.g->Nodes().AddGraph({a, b}, {Relation(Composite(), *a, *b), Relation(Composite(), *x, *y)}),
                 InvalidOperationException);
    EXPECT_THROW(f.g->Prototypes().AddGraph({a, b}, {Relation(Composite(), *x, *y)}), InvalidOperationException);
    EXPECT_TRUE(f.log.empty());
    EXPECT_EQ(f.g->Nodes().Count(), 0u);
    // Would be 1 if the valid relation a>b had been wired before the check of x>y failed.
    EXPECT_EQ(a->Relations().Count(), 0u);
    EXPECT_TRUE(NoTags({a, b, x, y}));
}

TEST(NodeCollectionTest, EachRelationReachesTheGraphOnce) {
    Fixture f;
    auto c = MakeNode("c");
    f.g->Nodes().Add(c);
    auto a = MakeNode("a"), b = MakeNode("b");
    f.log.clear();
    // Both ends of the first relation are new, while the second joins the new a to c, which is
    // already in the graph.
    f.g->Nodes().AddGraph({a, b}, {Relation(Composite(), *a, *b), Relation(Reference(), *c, *a)});
    // Keeps only the relation events seen by the graph, in their order, and leaves out the other
    // entries of the trace.
    auto relationEvents = [&] {
        TraceLog out;
        for (const auto& s : f.log)
            if (s.starts_with("G:Relation")) out.push_back(s);
        return out;
    };
    // The inner relation is wired outside the graph; the crossing one reaches it once.
    EXPECT_EQ(relationEvents(), (TraceLog{"G:RelationAdded c>a"}));
    EXPECT_TRUE(a->Relations().Contains(Relation(Composite(), *a, *b)));
    EXPECT_TRUE(c->Relations().Contains(Relation(Reference(), *c, *a)));
    EXPECT_TRUE(a->IsRelated() && b->IsRelated());

    // Removing: the crossing relation goes while a is in the graph, the inner one after.
    f.log.clear();
    f.g->Nodes().RemoveGraph({a, b});
    EXPECT_EQ(relationEvents(), (TraceLog{"G:RelationRemoved c>a"}));
    EXPECT_EQ(a->Relations().Count(), 0u);
    EXPECT_EQ(c->Relations().Count(), 0u);
    // Still set with no relation left, so the flag must not be read as a count of the present
    // relations.
    EXPECT_TRUE(a->IsRelated());
    EXPECT_EQ(a->GetGraph(), nullptr);
    EXPECT_TRUE(NoTags({a, b, c}));
}

TEST(NodeCollectionTest, NormalizingOnePrototypeTakesItsRelatedPrototypesAlong) {
    Fixture f;
    auto a = MakeNode("a"), b = MakeNode("b"), c = MakeNode("c"), r = MakeNode("r");
    f.g->Nodes().Add(r);
    f.g->Prototypes().AddRange({a, b, c});
    // The three prototypes hang together: b is reached from a by composition, and a from c by
    // reference. r is already a plain node and only points at a.
    a->AddTarget(Composite(), *b);
    c->AddTarget(Reference(), *a);
    r->AddTarget(Reference(), *a);
    f.log.clear();
    // Clearing the flag on b alone normalizes its whole group, inside one Begin and End pair.
    b->SetPrototype(false);
    EXPECT_EQ(f.log.front(), "Begin NormalizingNodeRange");
    EXPECT_EQ(f.log.back(), "End");
    EXPECT_EQ(f.g->Prototypes().Count(), 0u);
    // r was there before; then come b, which started it, its neighbour a, and c, which is reached
    // through a.
    EXPECT_EQ(IdsOf(f.g->Nodes()), (std::vector<std::string>{"r", "b", "a", "c"}));
    EXPECT_TRUE(Relation::IsContained(Relation(Composite(), *a, *b)));
    EXPECT_TRUE(Relation::IsContained(Relation(Reference(), *c, *a)));
    EXPECT_TRUE(Relation::IsContained(Relation(Reference(), *r, *a)));
    // a>b, c>a and r>a all survive the move from prototypes to nodes.
    EXPECT_EQ(a->Relations().Count(), 3u);

    auto q = MakeNode("q");
    // q was never added as a prototype, so the call must fail. The lambda returns the error text,
    // and a call that does not throw fails the comparison too.
    EXPECT_EQ([&] {
        try {
            f.g->Nodes().AddPrototypeRange({q});
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string();
    }(),
              "Prototype required");
}

TEST(NodeCollectionTest, ClearRemovesEverythingInOneOperation) {
    Fixture f;
    auto a = MakeNode("a"), b = MakeNode("b"), c = MakeNode("c");
    // b takes part in both relations, so its relation count alone tells later whether both have
    // gone.
    f.g->Nodes().AddGraph({a, b, c}, {Relation(Composite(), *a, *b), Relation(Reference(), *b, *c)});
    f.log.clear();
    f.g->Nodes().Clear();
    EXPECT_EQ(f.log.front(), "Begin RemovingNodeGraph");
    EXPECT_EQ(f.log.back(), "End");
    EXPECT_EQ(f.g->Nodes().Count(), 0u);
    EXPECT_EQ(b->Relations().Count(), 0u);
}

TEST(NodeCollectionTest, SelectAndDeleteTheSelection) {
    Fixture f;
    auto a = MakeNode("a"), b = MakeNode("b"), c = MakeNode("c"), d = MakeNode("d");
    f.g->Nodes().AddGraph({a, b, c, d}, {Relation(Composite(), *a, *b)});
    c->SetSelected(true);
    f.g->Nodes().Select();
    // c was selected first and keeps its place; Select appends the others in graph order.
    EXPECT_EQ(IdsOf(f.g->SelectedNodes()), (std::vector<std::string>{"c", "a", "b", "d"}));
    // Clearing the selection only deselects: c is still in the graph at the end of the test,
    // whereas Delete takes nodes out.
    f.g->SelectedNodes().Clear();
    EXPECT_EQ(f.g->SelectedNodes().Count(), 0u);
    a->SetSelected(true);
    d->SetSelected(true);
    // Only a and d are selected, but b is removed as well, which leaves c.
    f.g->SelectedNodes().Delete();
    // The composition target goes with its source.
    EXPECT_EQ(IdsOf(f.g->Nodes()), (std::vector<std::string>{"c"}));
}

TEST(NodeCollectionTest, DanglingRelationsDropTheEndsTheyOwn) {
    const RelationDescriptor additive = RelationDescriptor::ManyToMany(RelationType::Additive, "Tests.Additive");
    Fixture f;
    auto a = MakeNode("a"), b = MakeNode("b"), c = MakeNode("c");
    // a lost its composition source, b lost the target of its additive relation; c stays.
    f.g->Nodes().AddGraph({a, b, c}, {Relation(Composite(), *b, *c)},
                          {{Composite(), nullptr, a}, {additive, b, nullptr}});
    // Only a is dropped, as the target of a composition without a source. b is the source of the
    // additive relation and stays, and so does its composition with c.
    EXPECT_EQ(IdsOf(f.g->Nodes()), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(a->GetGraph(), nullptr);
    // The dropped node is not left behind as a prototype either.
    EXPECT_FALSE(a->IsPrototype());
    EXPECT_TRUE(Relation::IsContained(Relation(Composite(), *b, *c)));

    // A dangling relation must lack exactly one end; both ends present and both missing are
    // refused alike.
    for (bool bothEnds : {false, true}) {
        Fixture g;
        auto x = MakeNode("x"), y = MakeNode("y");
        DanglingRelation bad = bothEnds ? DanglingRelation{Composite(), x, y} : DanglingRelation{Composite(), nullptr, nullptr};
        try {
            g.g->Nodes().AddGraph({x}, {}, {bad});
            // Needed because a call that does not throw would skip the catch block and let the
            // pass succeed unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Invalid relation.");
        }
    }
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Testing
