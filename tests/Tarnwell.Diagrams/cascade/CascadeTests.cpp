/*
 * Checks how deleting and copying spread from a node along its relations. Small graphs are built
 * with each relation type, one end is removed or copied, and the nodes and relations that remain
 * or result are compared with the expected ones. Further tests look at the rule functions
 * directly, at the order and bracketing of a removal, and at the node walk itself: which side it
 * stays on, how it cleans up after an exception and how it copes with a very long chain.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Tarnwell.Diagrams/cascade/CopyingManager.h"
#include "Tarnwell.Diagrams/cascade/DeletingManager.h"
#include "Tarnwell.Diagrams/graphs/GraphTestSupport.h"

namespace Tarnwell::Diagrams::Testing {
namespace {

// Each call makes a new descriptor; the copying test relies on two descriptors of the same type
// comparing equal.
RelationDescriptor Of(RelationType type) {
    return RelationDescriptor::ManyToMany(type, "Tests." + ToString(type));
}

// Keeps the order of iteration, so comparisons check the order as well as the membership.
std::vector<std::string> IdsOf(const auto& nodes) {
    std::vector<std::string> ids;
    for (const NodePtr& n : nodes) ids.push_back(n->Id());
    return ids;
}

// What is expected of one relation type: whether an action on the source reaches the target, and
// whether one on the target reaches the source. The deleting and the copying test each have their
// own table of these.
struct RuleRow {
    RelationType type;
    bool followsToTarget;
    bool followsToSource;
};

TEST(CascadeTest, DeletingFollowsTheRelationRules) {
    // In the Additive row, deleting the source takes the target along, while deleting the target
    // leaves the source. Association is the reverse.
    const std::vector<RuleRow> rows = {
        {RelationType::Composition, true, true}, {RelationType::Aggregation, true, true},
        {RelationType::Additive, true, false},   {RelationType::Association, false, true},
        {RelationType::Reference, false, false},
    };
    for (const RuleRow& row : rows) {
        for (bool deleteSource : {true, false}) {
            SCOPED_TRACE(ToString(row.type) + (deleteSource ? ": deleting the source" : ": deleting the target"));
            auto g = std::make_shared<Graph>("g");
            auto s = MakeNode("s"), t = MakeNode("t");
            g->Nodes().AddGraph({s, t}, {Relation(Of(row.type), *s, *t)});
            g->Nodes().Remove(deleteSource ? *s : *t);
            const bool otherGoes = deleteSource ? row.followsToTarget : row.followsToSource;
            EXPECT_EQ(g->Nodes().Count(), otherGoes ? 0u : 1u);
            // The local pointers keep both nodes alive after removal. The other end must lose the
            // relation whether it was deleted or stayed in the graph.
            EXPECT_EQ((deleteSource ? t : s)->Relations().Count(), 0u);
        }
    }
}

TEST(CascadeTest, AnAggregatedTargetGoesWithItsLastSource) {
    const RelationDescriptor d = Of(RelationType::Aggregation);
    auto g = std::make_shared<Graph>("g");
    auto s1 = MakeNode("s1"), s2 = MakeNode("s2"), t = MakeNode("t");
    g->Nodes().AddGraph({s1, s2, t}, {Relation(d, *s1, *t), Relation(d, *s2, *t)});
    // The target survives here because s2 still aggregates it.
    g->Nodes().Remove(*s1);
    EXPECT_EQ(IdsOf(g->Nodes()), (std::vector<std::string>{"s2", "t"}));
    // Removing s1 dropped its relation, so it comes back with a new one. The target then has two
    // sources again, and removing both in one call leaves nothing to hold it.
    g->Nodes().AddGraph({s1}, {Relation(d, *s1, *t)});
    g->Nodes().RemoveRange({s1, s2});
    EXPECT_EQ(g->Nodes().Count(), 0u);
}

TEST(CascadeTest, OneOperationRemovesItsNodesInReverseOrder) {
    TraceLog log;
    auto g = std::make_shared<TraceGraph>("g", &log);
    auto a = MakeNode("a"), b = MakeNode("b"), c = MakeNode("c"), d = MakeNode("d");
    g->Nodes().AddGraph({a, b, c, d}, {Relation(Composite(), *a, *b), Relation(Composite(), *b, *c)});
    // Drops the entries made while building the graph, so that what follows comes from the removal
    // alone.
    log.clear();
    g->Nodes().Remove(*a);
    TraceLog removed;
    for (const auto& s : log)
        if (s.starts_with("G:NodeRangeRemoved") || s.starts_with("Begin RemovingNode")) removed.push_back(s);
    // Removing a reaches b and then c through the compositions. One range removal takes them out,
    // last reached first, and the unrelated d stays.
    EXPECT_EQ(removed, (TraceLog{"Begin RemovingNodeGraph", "Begin RemovingNodeGraph", "Begin RemovingNodeRange",
                                 "G:NodeRangeRemoved[c,b,a]"}));
    EXPECT_EQ(IdsOf(g->Nodes()), (std::vector<std::string>{"d"}));

    // Prototypes are deleted without any operation.
    auto p = MakeNode("p"), q = MakeNode("q");
    g->Prototypes().AddGraph({p, q}, {Relation(Composite(), *p, *q)});
    log.clear();
    g->Prototypes().Remove(*p);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.starts_with("Begin"); }), 0);
    EXPECT_EQ(g->Prototypes().Count(), 0u);
    // Once deleted, q no longer counts as a prototype; the local pointer keeps it alive for this
    // check.
    EXPECT_FALSE(q->IsPrototype());
}

// Records the walk while armed; otherwise it lets every walk through untouched.
class WatchingTracer final : public DeletingTracer {
public:
    using DeletingTracer::Delete;
    bool Delete(IDeletingContext&, const NodeIndicator&, Node& node) override {
        // The suffix would show a node that had already left the graph when the walk reached it.
        if (armed) seen.push_back(node.Id() + (node.IsAttached() ? "" : " (gone)"));
        return true;
    }
    bool armed = false;
    std::vector<std::string> seen;
};

TEST(CascadeTest, ATracerInFrontSeesTheWholeWalkFirst) {
    // Static, so the tracer is put in front once even if the test is repeated. It is not taken out
    // afterwards, hence the flag that keeps it quiet during other deletions.
    static auto watcher = [] {
        auto w = std::make_shared<WatchingTracer>();
        DeletingManager::PrependTracer(w);
        return w;
    }();
    auto g = std::make_shared<Graph>("g");
    auto a = MakeNode("a"), b = MakeNode("b"), c = MakeNode("c");
    g->Nodes().AddGraph({a, b, c}, {Relation(Composite(), *a, *b), Relation(Composite(), *b, *c)});
    watcher->armed = true;
    g->Nodes().Remove(*a);
    watcher->armed = false;
    // No entry carries the "(gone)" suffix, so the walk reached all three nodes before any of them
    // was removed.
    EXPECT_EQ(watcher->seen, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(g->Nodes().Count(), 0u);
}

TEST(CascadeTest, TheRuleForADanglingRelation) {
    struct Row {
        RelationType type;
        bool sourceGoes;
        bool targetGoes;
    };
    auto present = MakeNode("present"), other = MakeNode("other");
    for (const Row& row : std::vector<Row>{{RelationType::Composition, true, true},
                                           {RelationType::Aggregation, true, true},
                                           {RelationType::Additive, false, true},
                                           {RelationType::Association, true, false},
                                           {RelationType::Reference, false, false}}) {
        SCOPED_TRACE(ToString(row.type));
        // A null end stands for the one that is gone. Here the target is missing and the question
        // is whether the source goes too; the next check asks it the other way round.
        EXPECT_EQ(DeletingTracer::Delete(Of(row.type), present.get(), nullptr), row.sourceGoes);
        EXPECT_EQ(DeletingTracer::Delete(Of(row.type), nullptr, present.get()), row.targetGoes);
        // The rule needs exactly one missing end; two present ends or none raise the same error.
        EXPECT_EQ(ErrorOf([&] { DeletingTracer::Delete(Of(row.type), present.get(), other.get()); }),
                  "Illegal relation");
        EXPECT_EQ(ErrorOf([&] { DeletingTracer::Delete(Of(row.type), nullptr, nullptr); }), "Illegal relation");
    }
    // An aggregated target goes only when nothing else holds it.
    present->AddTarget(Composite(), *other);
    EXPECT_FALSE(DeletingTracer::Delete(Of(RelationType::Aggregation), nullptr, other.get()));
}

TEST(CascadeTest, ARelationOfAnotherNodeIsIllegal) {
    class Plain final : public DeletingTracer {
    public:
        using DeletingTracer::Delete;
        // Accepts each node, so the error expected below must come from the overload that takes a
        // relation.
        bool Delete(IDeletingContext&, const NodeIndicator&, Node&) override { return true; }
    } deleting;
    class PlainCopy final : public CopyingTracer {
    public:
        using CopyingTracer::Copy;
        bool Copy(ICopyingContext&, const NodeIndicator&, Node&) override { return true; }
    } copying;
    auto g = std::make_shared<Graph>("g");
    auto a = MakeNode("a"), b = MakeNode("b"), c = MakeNode("c");
    DeletingContext deletingContext(*g, false);
    CopyingContext copyingContext;
    const Relation ab(Composite(), *a, *b);
    NodeIndicator none = [](Node&) { return false; };
    // The relation joins a and b, so c is neither of its ends.
    EXPECT_EQ(ErrorOf([&] { deleting.Delete(deletingContext, none, *c, ab); }), "Illegal relation");
    EXPECT_EQ(ErrorOf([&] { copying.Copy(copyingContext, none, *c, ab); }), "Illegal relation");
}

TEST(CascadeTest, CopyingFollowsTheRelationRules) {
    // Differs from the deleting table in two rows: Additive is followed both ways, and Association
    // from source to target instead of back.
    const std::vector<RuleRow> rows = {
        {RelationType::Composition, true, true}, {RelationType::Aggregation, true, true},
        {RelationType::Additive, true, true},    {RelationType::Association, true, false},
        {RelationType::Reference, false, false},
    };
    for (const RuleRow& row : rows) {
        for (bool copySource : {true, false}) {
            SCOPED_TRACE(ToString(row.type) + (copySource ? ": copying the source" : ": copying the target"));
            auto s = MakeNode("s"), t = MakeNode("t");
            // Copies get new ids, so the text is what identifies the copy of the source later on.
            s->Text = "source";
            s->AddTarget(Of(row.type), *t);
            NodePtr start = copySource ? NodePtr(s) : NodePtr(t);
            // The second argument tells which nodes belong to the copied set; here that is the
            // starting node alone.
            CopyResult copy = CopyingManager::Copy({start}, [&](Node& n) { return &n == start.get(); });
            const bool otherCopied = copySource ? row.followsToTarget : row.followsToSource;
            ASSERT_EQ(copy.Copies.size(), otherCopied ? 2u : 1u);
            EXPECT_EQ(copy.Relations.size(), otherCopied ? 1u : 0u);
            for (const NodePtr& c : copy.Copies) {
                EXPECT_EQ(c->GetGraph(), nullptr);
                EXPECT_NE(c->Id(), "s");
                EXPECT_NE(c->Id(), "t");
            }
            if (otherCopied) {
                const Relation& r = copy.Relations[0];
                EXPECT_EQ(r.Descriptor(), Of(row.type));
                EXPECT_EQ(As(r.Source().shared_from_this())->Text, "source");
                // The relation joins the copies only; the originals keep theirs.
                EXPECT_EQ(r.Source().Relations().Count(), 0u);
                EXPECT_EQ(s->Relations().Count(), 1u);
            }
        }
    }
    // An aggregation is followed to its source only from a node in the set.
    auto s = MakeNode("s"), t = MakeNode("t");
    s->AddTarget(Of(RelationType::Aggregation), *t);
    // In the table above the starting node was in the set and its aggregating source came along.
    // Here no node counts as being in the set, so the target is copied alone.
    EXPECT_EQ(CopyingManager::Copy({t}, [](Node&) { return false; }).Copies.size(), 1u);
}

TEST(CascadeTest, CopiesTakeAlongWhatBelongsToTheNodes) {
    auto g = std::make_shared<Graph>("g");
    auto a = MakeNode("a"), b = MakeNode("b"), c = MakeNode("c"), r = MakeNode("r");
    g->Nodes().AddGraph({a, b, c, r}, {Relation(Composite(), *a, *b), Relation(Of(RelationType::Reference), *b, *r),
                                       Relation(Of(RelationType::Association), *c, *a)});
    a->SetSelected(true);
    CopyResult copy = g->SelectedNodes().Copy();
    // a and its composed b; not r (a reference), not c (the association's source).
    ASSERT_EQ(copy.Copies.size(), 2u);
    ASSERT_EQ(copy.Relations.size(), 1u);
    // Compared by address: the relation must join the very nodes that were returned, the copy of a
    // first and that of b second.
    EXPECT_EQ(&copy.Relations[0].Source(), copy.Copies[0].get());
    EXPECT_EQ(&copy.Relations[0].Target(), copy.Copies[1].get());
    // All four nodes are starting points here, so r and c are copied without any relation having
    // to lead to them.
    EXPECT_EQ(g->Nodes().Copy().Copies.size(), 4u);
}

// Visits nodes until the given one, where it raises.
class FailingTracer final : public ITracer {
public:
    // A null node matches nothing, which turns the tracer into a plain counter.
    explicit FailingTracer(const Node* at) : at_(at) {}
    bool Trace(Node& node) override {
        // Raised before the count goes up, so the failing node is not included in the visited
        // ones.
        if (&node == at_) throw std::runtime_error("stop");
        ++visited;
        return true;
    }
    // Lets each relation through, so where the walk stops is not this tracer's doing.
    bool Trace(Node&, const Relation&) override { return true; }
    int visited = 0;

private:
    const Node* at_;
};

TEST(CascadeTest, TheWalkStaysOnOneSideAndLeavesNoMarks) {
    auto g = std::make_shared<Graph>("g");
    auto p = MakeNode("p"), q = MakeNode("q"), r = MakeNode("r");
    g->Nodes().Add(r);
    g->Prototypes().AddGraph({p, q}, {Relation(Composite(), *p, *q), Relation(Composite(), *p, *r)});
    FailingTracer all(nullptr);
    Node::Trace({p}, all);
    // Counts p and q. The composition to r is not followed, because r is a regular node and the
    // walk began at a prototype.
    EXPECT_EQ(all.visited, 2);
    FailingTracer regular(nullptr);
    Node::Trace({r}, regular);
    // The same relation seen from the other side: from r the walk does not cross to p.
    EXPECT_EQ(regular.visited, 1);

    FailingTracer failing(q.get());
    EXPECT_THROW(Node::Trace({p}, failing), std::runtime_error);
    // The exception leaves the walk halfway, yet no node may stay marked as traced.
    EXPECT_FALSE(p->IsTraced() || q->IsTraced() || r->IsTraced());
}

TEST(CascadeTest, ALongChainNeedsNoDeepStack) {
    // Long enough that a walk recursing once per node would need 100000 nested calls.
    const std::size_t n = 100000;
    auto g = std::make_shared<Graph>("g");
    NodeRange nodes;
    std::vector<Relation> relations;
    for (std::size_t i = 0; i < n; ++i) nodes.push_back(MakeNode(std::to_string(i)));
    // Writing the bound as i + 1 < n stops one short of the last node, which gives 99999 relations
    // for 100000 nodes.
    for (std::size_t i = 0; i + 1 < n; ++i) relations.emplace_back(Composite(), *nodes[i], *nodes[i + 1]);
    g->Nodes().AddGraph(nodes, relations);
    ASSERT_EQ(g->Nodes().Count(), n);

    CopyResult copy = g->Nodes().Copy();
    EXPECT_EQ(copy.Copies.size(), n);
    EXPECT_EQ(copy.Relations.size(), n - 1);

    FailingTracer failing(nodes[n / 2].get());
    EXPECT_THROW(Node::Trace({nodes.front()}, failing), std::runtime_error);
    // Nodes 0 to 49999 are counted, and node 50000 raises before it is.
    EXPECT_EQ(failing.visited, static_cast<int>(n / 2));
    EXPECT_TRUE(std::none_of(nodes.begin(), nodes.end(), [](const NodePtr& x) { return x->IsTraced(); }));

    // Deletion follows a composition both ways, so starting in the middle still empties the whole
    // chain.
    g->Nodes().Remove(*nodes[n / 2]);
    EXPECT_EQ(g->Nodes().Count(), 0u);
    EXPECT_EQ(nodes.back()->Relations().Count(), 0u);
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Testing
