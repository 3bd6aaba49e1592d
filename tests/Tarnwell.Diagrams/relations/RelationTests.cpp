/*
 * Pins down how relations between nodes are added, replaced, found and removed, and what that does
 * to the graphs the nodes belong to. A relation sits in the lists of both its ends, so the tests
 * change it through one end, through AddTarget and RemoveTarget, or through Relation::Add, which
 * picks the end, and then look at both lists. Cardinality is enforced only on the side the change
 * goes through. Events and trace logs show how often and in what order changes are reported; logs
 * are cleared after the setup so that they start with the step under test.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Tarnwell.Diagrams/graphs/GraphTestSupport.h"

namespace Tarnwell::Diagrams::Graphs {

// Changes the list of one end and leaves the other end alone, which the public calls do not do.
// This is how a test gets a relation that only one of its two nodes knows.
struct RelationCollectionTestAccess {
    static void PutIntoOneList(Node& owner, const Relation& r) { owner.Relations().list_.push_back(r); }
    static void TakeOutOfOneList(Node& owner, const Relation& r) { owner.Relations().Forget(r); }
};

}  // namespace Tarnwell::Diagrams::Graphs

namespace Tarnwell::Diagrams::Testing {
namespace {

using Case = RelationDescriptor::Case;

// Gives the relations of a node in list order as "source>target". The descriptor is left out, so
// two relations between the same nodes under different descriptors look alike.
std::vector<std::string> Texts(const Node& n) {
    std::vector<std::string> out;
    for (const Relation& r : n.Relations()) out.push_back(r.Source().Id() + ">" + r.Target().Id());
    return out;
}

TEST(RelationTest, DescriptorsCompareByCaseTypeAndName) {
    auto d = [](Case c, RelationType t, const char* n) { return RelationDescriptor(c, t, n); };
    EXPECT_EQ(d(Case::OneToMany, RelationType::Composition, "x"), d(Case::OneToMany, RelationType::Composition, "x"));
    EXPECT_NE(d(Case::OneToMany, RelationType::Composition, "x"), d(Case::OneToMany, RelationType::Composition, "X"));
    // The case decides before the type and the type before the name: here "z" sorts before "a"
    // because OneToOne comes before OneToMany.
    EXPECT_LT(d(Case::OneToOne, RelationType::Reference, "z"), d(Case::OneToMany, RelationType::Composition, "a"));
    EXPECT_LT(d(Case::OneToMany, RelationType::Composition, "z"), d(Case::OneToMany, RelationType::Aggregation, "a"));
    // Names compare by character code, not alphabetically: 'B' is 66 and 'a' is 97, so "B" comes
    // first.
    EXPECT_LT(d(Case::OneToMany, RelationType::Aggregation, "B"), d(Case::OneToMany, RelationType::Aggregation, "a"));
}

TEST(RelationTest, CardinalityIsKeptOnTheSideOfTheCollection) {
    // A node o gets a second relation of one descriptor through its own collection: from the
    // source side a second target, from the target side a second source.
    struct Row {
        Case cardinality;
        bool ownerIsSource;
        bool replaces;
    };
    const std::vector<Row> rows = {
        {Case::OneToOne, true, true},    {Case::OneToMany, true, false}, {Case::ManyToOne, true, true},
        {Case::ManyToMany, true, false}, {Case::OneToOne, false, true},  {Case::OneToMany, false, true},
        {Case::ManyToOne, false, false}, {Case::ManyToMany, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(static_cast<int>(row.cardinality)) + (row.ownerIsSource ? " source" : " target"));
        RelationDescriptor d(row.cardinality, RelationType::Association, "Tests.Card");
        auto o = MakeNode("o"), x = MakeNode("x"), y = MakeNode("y");
        auto make = [&](Node& other) { return row.ownerIsSource ? Relation(d, *o, other) : Relation(d, other, *o); };
        o->Relations().Add(make(*x));
        o->Relations().Add(make(*y));
        EXPECT_EQ(o->Relations().Count(), row.replaces ? 1u : 2u);
        // A replaced relation must leave the list of its far end as well, so x drops to 0 along
        // with it.
        EXPECT_EQ(x->Relations().Count(), row.replaces ? 0u : 1u);
        EXPECT_TRUE(o->Relations().Contains(make(*y)));
    }
}

TEST(RelationTest, AddingAnEqualRelationChangesNothing) {
    auto a = MakeNode("a"), b = MakeNode("b");
    int added = 0;
    a->Relations().RelationAdded() += RelationEventHandler([&](RelationEventArgs&) { ++added; });
    // The name and type stay the same, but the case is part of the descriptor, so the loop makes
    // four different relations. Each is added three times, twice through Relation::Add and once
    // through b, and counts once.
    for (Case c : {Case::OneToOne, Case::OneToMany, Case::ManyToOne, Case::ManyToMany}) {
        RelationDescriptor d(c, RelationType::Composition, "Tests.Equal");
        Relation::Add(Relation(d, *a, *b));
        Relation::Add(Relation(d, *a, *b));
        b->Relations().Add(Relation(d, *a, *b));
    }
    EXPECT_EQ(added, 4);
    EXPECT_EQ(a->Relations().Count(), 4u);
    EXPECT_EQ(b->Relations().Count(), 4u);
}

// A target given a second source through the source's side holds two one-to-many relations;
// adding the second again through the target's side found the first as the conflict and
// replaced it with a duplicate of the second.
TEST(RelationTest, AnEqualRelationBehindTheFirstConflictChangesNothing) {
    const RelationDescriptor d = RelationDescriptor::OneToMany(RelationType::Association, "Tests.Part");
    const RelationDescriptor self = RelationDescriptor::ManyToMany(RelationType::Association, "Tests.Self");
    auto a = MakeNode("a"), b = MakeNode("b"), t = MakeNode("t");
    Relation::Add(Relation(d, *a, *t));
    Relation::Add(Relation(d, *b, *t));  // through b: t keeps a as well
    ASSERT_EQ(Texts(*t), (std::vector<std::string>{"a>t", "b>t"}));
    // A self relation takes two entries, so b now holds three against two in t. That makes the
    // next Relation::Add go through t instead of b.
    Relation::Add(Relation(self, *b, *b));
    int added = 0, removed = 0;
    t->Relations().RelationAdded() += RelationEventHandler([&](RelationEventArgs&) { ++added; });
    t->Relations().RelationRemoved() += RelationEventHandler([&](RelationEventArgs&) { ++removed; });
    Relation::Add(Relation(d, *b, *t));  // now through t, the end with fewer relations
    t->Relations().Add(Relation(d, *b, *t));
    EXPECT_EQ(Texts(*t), (std::vector<std::string>{"a>t", "b>t"}));
    EXPECT_EQ(Texts(*b), (std::vector<std::string>{"b>t", "b>b", "b>b"}));
    EXPECT_EQ(added + removed, 0);
}

TEST(RelationTest, ReplacingTheLastAggregationOfATargetRemovesIt) {
    TraceLog log;
    auto g = std::make_shared<TraceGraph>("g", &log);
    const RelationDescriptor d = RelationDescriptor::OneToMany(RelationType::Aggregation, "Tests.Aggregate");
    auto s1 = MakeNode("s1"), s2 = MakeNode("s2"), t = MakeNode("t");
    g->Nodes().AddGraph({s1, t}, {Relation(d, *s1, *t)});
    log.clear();
    // t may have one source of d: the relation from the detached s2 replaces the one from s1,
    // which was t's last, so t leaves the graph inside an appended operation.
    t->Relations().Add(Relation(d, *s2, *t));
    // Stops the test here if the log is too short, since the next lines index its first three
    // entries.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "Begin ReplaceRelation");
    EXPECT_EQ(log[1], "G:RelationRemoved s1>t");
    EXPECT_EQ(log[2], "Begin Removing the orphan node (append)");
    EXPECT_EQ(log.back(), "End");
    EXPECT_FALSE(g->Nodes().Contains(*t));
    // s2 stays detached because t has left g and brings no graph for s2 to join. The new relation
    // s2>t survives outside of any graph.
    EXPECT_EQ(s2->GetGraph(), nullptr);
    EXPECT_EQ(Texts(*t), (std::vector<std::string>{"s2>t"}));
    EXPECT_EQ(s1->Relations().Count(), 0u);

    // Clearing the relations of an aggregated node orphans it too.
    auto u = MakeNode("u");
    g->Nodes().AddGraph({u}, {Relation(d, *s1, *u)});
    log.clear();
    u->Relations().Clear();
    EXPECT_EQ(log.front(), "Begin ClearRelations");
    EXPECT_FALSE(g->Nodes().Contains(*u));
}

TEST(RelationTest, RemovingTheLastCompositionRemovesTheTargetFromItsGraph) {
    auto g = std::make_shared<Graph>("g");
    auto a = MakeNode("a"), b = MakeNode("b");
    g->Nodes().AddGraph({a, b}, {Relation(Composite(), *a, *b)});
    EXPECT_TRUE(a->RemoveTarget(Composite(), *b));
    EXPECT_FALSE(g->Nodes().Contains(*b));
    // Only the target is orphaned by losing its composition; the source stays in the graph.
    EXPECT_TRUE(g->Nodes().Contains(*a));
    // With the relation gone there is nothing to remove, which is reported by false and not by an
    // error.
    EXPECT_FALSE(a->RemoveTarget(Composite(), *b));

    auto c = MakeNode("c"), e = MakeNode("e");
    // Neither node is in a graph here, so the removal only has to clear the two lists.
    c->AddTarget(Composite(), *e);
    EXPECT_TRUE(c->RemoveTarget(Composite(), *e));
    EXPECT_EQ(e->Relations().Count(), 0u);
}

TEST(RelationTest, ADetachedEndJoinsTheGraphOfTheOtherEnd) {
    for (bool prototype : {false, true}) {
        SCOPED_TRACE(prototype ? "prototype" : "regular");
        auto g = std::make_shared<Graph>("g");
        auto a = MakeNode("a"), b = MakeNode("b"), c = MakeNode("c");
        if (prototype) g->Prototypes().Add(a);
        else g->Nodes().Add(a);
        // A node with no graph and no relation already counts as related; the loop below checks
        // that joining keeps it so.
        EXPECT_TRUE(b->IsRelated());
        // a is the source for b and the target for c, so the graph and the prototype flag are seen
        // to pass in both directions.
        a->AddTarget(Composite(), *b);
        c->AddTarget(Composite(), *a);
        for (const auto& n : {b, c}) {
            EXPECT_EQ(n->GetGraph(), g.get());
            EXPECT_EQ(n->IsPrototype(), prototype);
            EXPECT_TRUE(n->IsRelated());
        }
        EXPECT_EQ(a->Relations().Count(), 2u);
    }
}

TEST(RelationTest, FindAndGetFollowInsertionOrder) {
    auto o = MakeNode("o"), s1 = MakeNode("s1"), s2 = MakeNode("s2"), t1 = MakeNode("t1"), t2 = MakeNode("t2");
    const RelationDescriptor d = RelationDescriptor::ManyToMany(RelationType::Association, "Tests.Many");
    o->AddTarget(d, *t1);
    s1->AddTarget(d, *o);
    o->AddTarget(d, *t2);
    s2->AddTarget(d, *o);
    o->AddTarget(Composite(), *s1);
    EXPECT_EQ(o->Relations().FindSource(d), s1.get());
    EXPECT_EQ(o->Relations().FindTarget(d), t1.get());
    // o has a composition only as its source, and a search for sources must not return the target
    // s1.
    EXPECT_EQ(o->Relations().FindSourceCSharp(Composite()), nullptr);
    // The range is evaluated when it is read, not here: s2, added on the next line, still appears
    // in ToVector. s1 does not, as o reaches it under another descriptor.
    auto targets = o->Relations().GetTargets(d);
    o->AddTarget(d, *s2);
    EXPECT_EQ(targets.ToVector(), (std::vector<Node*>{t1.get(), t2.get(), s2.get()}));
    EXPECT_EQ(o->Relations().GetSources(d).ToVector(), (std::vector<Node*>{s1.get(), s2.get()}));
    EXPECT_TRUE(o->Relations().ContainsSource(d, *s2));
    EXPECT_FALSE(o->Relations().ContainsSource(d, *t1));
    EXPECT_TRUE(o->Relations().ContainsTarget(d, *t2));
    EXPECT_TRUE(o->Relations().ContainsTarget(Composite()));
    EXPECT_FALSE(s1->Relations().ContainsTarget(Composite()));
}

TEST(RelationTest, ASelfRelationSitsTwiceAndIsReportedOnce) {
    TraceLog log;
    auto g = std::make_shared<TraceGraph>("g", &log);
    auto a = MakeNode("a");
    g->Nodes().Add(a);
    int raised = 0;
    a->Relations().RelationAdded() += RelationEventHandler([&](RelationEventArgs&) { ++raised; });
    log.clear();
    a->AddTarget(Composite(), *a);
    EXPECT_EQ(Texts(*a), (std::vector<std::string>{"a>a", "a>a"}));
    // The node raises the event once for each of the two entries, while the graph reports the
    // relation a single time.
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(log, (TraceLog{"G:RelationAdded a>a"}));
    log.clear();
    EXPECT_TRUE(a->RemoveTarget(Composite(), *a));
    EXPECT_EQ(a->Relations().Count(), 0u);
    // The node is its own composition target; left without relations it leaves the graph.
    EXPECT_EQ(log.front(), "G:RelationRemoved a>a");
    EXPECT_FALSE(g->Nodes().Contains(*a));

    // Copies and normalization carry a self relation once.
    auto p = MakeNode("p");
    g->Prototypes().Add(p);
    p->AddTarget(Composite(), *p);
    p->SetPrototype(false);
    // Leaving the prototypes must keep exactly two entries: handling the relation once per entry
    // could drop one or double them.
    EXPECT_EQ(Texts(*p), (std::vector<std::string>{"p>p", "p>p"}));
    CopyResult copy = g->Nodes().Copy();
    // a has left g above, so p is the only node to copy, and its relation comes out once although
    // it is listed twice.
    ASSERT_EQ(copy.Copies.size(), 1u);
    EXPECT_EQ(copy.Relations.size(), 1u);
}

TEST(RelationTest, FailedChecksLeaveTheListsUnchanged) {
    auto g = std::make_shared<Graph>("g"), h = std::make_shared<Graph>("h");
    auto a = MakeNode("a"), b = MakeNode("b"), c = MakeNode("c"), x = MakeNode("x");
    g->Nodes().AddRange({a, c});
    h->Nodes().Add(b);
    const Relation ab(Composite(), *a, *b);
    EXPECT_EQ(ErrorOf([&] { a->AddTarget(Composite(), *b); }), "Graph mismatch");
    // AddUnchecked still refuses ends in different graphs and, below, a collection whose node is
    // neither end of the relation.
    EXPECT_EQ(ErrorOf([&] { a->Relations().AddUnchecked(ab); }), "Graph mismatch");
    EXPECT_EQ(ErrorOf([&] { x->Relations().Add(ab); }), "Invalid relation");
    EXPECT_EQ(ErrorOf([&] { x->Relations().Remove(ab); }), "Invalid relation");
    EXPECT_EQ(ErrorOf([&] { x->Relations().AddUnchecked(ab); }), "Invalid relation");
    EXPECT_EQ(a->Relations().Count() + b->Relations().Count(), 0u);

    // A relation found in one end list only: the removal checks both lists before either changes.
    a->AddTarget(Composite(), *c);
    const Relation ca(Composite(), *c, *a);
    // c>a is now in a's list only. The removal is tried from a, which has the entry, and from c,
    // which lacks it, and both must refuse.
    RelationCollectionTestAccess::PutIntoOneList(*a, ca);
    EXPECT_EQ(ErrorOf([&] { a->Relations().Remove(ca); }), "Inconsistent relation");
    EXPECT_EQ(ErrorOf([&] { c->Relations().RemoveUnchecked(ca); }), "Inconsistent relation");
    EXPECT_EQ(Texts(*a), (std::vector<std::string>{"a>c", "c>a"}));
    EXPECT_EQ(Texts(*c), (std::vector<std::string>{"a>c"}));
    // c>a is a composition with a as its target, so a removal that went through could have
    // orphaned a and taken it out of g.
    EXPECT_TRUE(g->Nodes().Contains(*a));
    // Makes the lists agree again before the nodes are destroyed, since a dying node also takes
    // its relations out of the other ends.
    RelationCollectionTestAccess::TakeOutOfOneList(*a, ca);
}

TEST(RelationTest, ThroughTheEndWithFewerRelations) {
    const RelationDescriptor one = RelationDescriptor::OneToOne(RelationType::Association, "Tests.One");
    // c holds more relations than a: the one-to-one rule is checked on a's side, as source.
    auto a = MakeNode("a"), b = MakeNode("b"), c = MakeNode("c"), x = MakeNode("x"), y = MakeNode("y");
    c->AddTarget(Composite(), *x);
    c->AddTarget(Composite(), *y);
    Relation::Add(Relation(one, *a, *b));
    // a holds one relation and c two, so this goes through a. As a source, a may have one target
    // under this descriptor, so a>c replaces a>b.
    Relation::Add(Relation(one, *a, *c));
    EXPECT_EQ(Texts(*a), (std::vector<std::string>{"a>c"}));
    EXPECT_TRUE(Relation::IsContained(Relation(one, *a, *c)));
    EXPECT_FALSE(Relation::IsContained(Relation(one, *a, *b)));

    // Through targets with fewer relations, the source's side is never examined.
    auto p = MakeNode("p"), q1 = MakeNode("q1"), q2 = MakeNode("q2"), z = MakeNode("z");
    p->AddTarget(Composite(), *z);
    Relation::Add(Relation(one, *p, *q1));
    Relation::Add(Relation(one, *p, *q2));
    // q1 and q2 were empty when added, against one and then two relations in p, so both adds went
    // through the target, where nothing conflicts. p keeps z, q1 and q2, even though the last two
    // share a one-to-one descriptor.
    EXPECT_EQ(p->Relations().Count(), 3u);
}

TEST(RelationTest, ADestroyedNodeLeavesNoRelationBehind) {
    auto a = MakeNode("a");
    {
        // b dies at the closing brace although a still lists it: relations do not keep their nodes
        // alive. Its destruction has to clear both a>b and b>a from a, or a would refer to a node
        // that no longer exists.
        auto b = MakeNode("b");
        a->AddTarget(Composite(), *b);
        b->AddTarget(Composite(), *a);
    }
    EXPECT_EQ(a->Relations().Count(), 0u);
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Testing
