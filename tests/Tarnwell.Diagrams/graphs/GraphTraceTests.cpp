/*
 * Runs range operations on a graph and compares, entry by entry, the trace that the graph, its
 * nodes and the context leave in one log. Cases() is a table whose rows hold a setup, an act and
 * the expected trace; the loop gives each row a new Fixture, clears the log after the setup and
 * compares what the act wrote. Expand turns the shorthand of the expected entries into one entry
 * per node. The tests after the table compare two calls with each other and check the state left
 * in the context and on removed nodes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Tarnwell.Diagrams/graphs/GraphTestSupport.h"

namespace Tarnwell::Diagrams::Testing {
namespace {

// A graph "g" with a solution stand-in optional, a recording context, and two nodes "a", "b".
struct Fixture {
    // Declared first because ctx, g, a and b all hold its address: members are destroyed in
    // reverse order, so the log goes last. For the same reason ctx stands before g, which is given
    // a pointer to it in many rows.
    TraceLog log;
    FakeContext ctx{&log};
    std::shared_ptr<TraceGraph> g = std::make_shared<TraceGraph>("g", &log);
    std::shared_ptr<TestNode> a = MakeNode("a", &log);
    std::shared_ptr<TestNode> b = MakeNode("b", &log);
    NodeRange ab() const { return {a, b}; }
};

struct TraceCase {
    std::string name;
    std::function<void(Fixture&)> setup;
    std::function<void(Fixture&)> act;
    // Written in the shorthand of Expand. With a filter in keep it must list only entries that
    // pass, since the filter is applied to the actual trace alone.
    std::vector<std::string> expected;
    // Only the entries it keeps are compared; all when empty.
    std::function<bool(const std::string&)> keep = nullptr;
};

// An entry with '#' stands for the same entry for "a", then for "b"; parts joined by '|' are
// repeated together per node ("#:X|#.Y" is a:X, a.Y, b:X, b.Y).
TraceLog Expand(const std::vector<std::string>& entries) {
    TraceLog out;
    for (const std::string& e : entries) {
        if (e.find('#') == std::string::npos) {
            out.push_back(e);
            continue;
        }
        std::vector<std::string> parts;
        // For "#:X|#.Y" the first bar is at 3, giving "#:X" and from = 4. The next find returns
        // npos; npos - 4 is still far beyond the length, so substr takes the rest, "#.Y", and the
        // loop ends.
        for (std::size_t from = 0;;) {
            std::size_t bar = e.find('|', from);
            parts.push_back(e.substr(from, bar - from));
            if (bar == std::string::npos) break;
            from = bar + 1;
        }
        // The node is the outer loop, so all parts of one entry come for a before b. Separate
        // entries go the other way: "#.X", "#.Y" gives a.X, b.X, a.Y, b.Y.
        for (const char* id : {"a", "b"})
            for (std::string p : parts) {
                // p is a copy, so the placeholders are still in parts for the second node. The
                // loop ends because neither id contains '#'.
                for (std::size_t i; (i = p.find('#')) != std::string::npos;) p.replace(i, 1, id);
                out.push_back(p);
            }
    }
    return out;
}

// Rows that set no solution expect no OnSolution entries, and rows without a context expect no ctx
// or Loaded entries.
void WithSolutionAndContext(Fixture& f) {
    f.g->SetSolutionCSharp(FakeSolution());
    f.g->SetActiveContext(&f.ctx);
}

// The changing steps run event before hook and the changed steps hook before event, with the
// graph's event between them. The graph's own hook comes after End, outside the bracket. kRelating
// has the same shape.
const std::vector<std::string> kUnrelating = {
    "Begin UnrelatingNodeRange", "#:RelatedChanging|#.OnRelatedChanging", "G:NodeRangeUnrelated[a,b]",
    "#.OnRelatedChanged|#:RelatedChanged", "End", "G.OnNodeRangeUnrelated[a,b]"};
const std::vector<std::string> kRelating = {
    "Begin RelatingNodeRange", "#:RelatedChanging|#.OnRelatedChanging", "G:NodeRangeRelated[a,b]",
    "#.OnRelatedChanged|#:RelatedChanged", "End", "G.OnNodeRangeRelated[a,b]"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<TraceCase> Cases() {
    return {
        {"adding a range in which b was selected before",
         [](Fixture& f) {
             WithSolutionAndContext(f);
             f.g->Nodes().AddRange(f.ab());
             // Removing keeps b's selected flag, so the second adding, in act, puts b back into
             // the selection: hence "G:SelectedNodeRangeAdded[b]" within the inner bracket.
             // Loading into the context comes before that bracket opens, and the inner level is
             // resumed only just before the last End.
             f.b->SetSelected(true);
             f.g->Nodes().RemoveGraph(f.ab());
         },
         [](Fixture& f) { f.g->Nodes().AddRange(f.ab()); },
         {"Begin AddingNodeRange", "Suspend InnerLevel", "ctx.AddReference a", "ctx.AddActivity a", "a:Loaded",
          "ctx.AddReference b", "ctx.AddActivity b", "b:Loaded", "G:NodeRangeLoaded[a,b]", "G.OnNodeRangeLoaded[a,b]",
          "Begin AddingNodeRange", "#.OnSolutionChanging", "#:GraphChanging", "#.Activate",
          "#:AttachedChanging|#.OnAttachedChanging", "G.OnNodeRangeAdding[a,b]", "G:NodeRangeAdded[a,b]",
          "G:SelectedNodeRangeAdded[b]", "#.OnAttachedChanged|#:AttachedChanged", "#:GraphChanged",
          "#.OnSolutionChanged", "#.OnSolutionEnter", "End", "G.SetModified", "G.OnNodeRangeAdded[a,b]",
          "Resume InnerLevel", "End"}},
        {"removing a range in which b is selected",
         [](Fixture& f) {
             WithSolutionAndContext(f);
             f.g->Nodes().AddRange(f.ab());
             // Only b is selected, so the selection event names [b] while the others name the
             // whole range. Unloading comes last, after the nodes have left the graph and are
             // related again.
             f.b->SetSelected(true);
         },
         [](Fixture& f) { f.g->Nodes().RemoveGraph(f.ab()); },
         Join({{"Begin RemovingNodeGraph", "Suspend InnerLevel"},
               kUnrelating,
               {"Begin RemovingNodeRange", "#.OnSolutionLeave", "#.OnSolutionChanging", "#:GraphChanging",
                "#.Deactivate", "#:AttachedChanging|#.OnAttachedChanging", "G.OnNodeRangeRemoving[a,b]",
                "G:SelectedNodeRangeRemoved[b]", "G:NodeRangeRemoved[a,b]", "#.OnAttachedChanged|#:AttachedChanged",
                "#:GraphChanged", "#.OnSolutionChanged", "End", "G.SetModified", "G.OnNodeRangeRemoved[a,b]"},
               kRelating,
               {"G:NodeRangeUnloaded[a,b]", "ctx.RemoveActivity a", "ctx.RemoveReference a", "a:Unloaded",
                "ctx.RemoveActivity b", "ctx.RemoveReference b", "b:Unloaded", "G.OnNodeRangeUnloaded[a,b]",
                "Resume InnerLevel", "End"}})},
        {"adding a range with an inner and a crossing relation",
         [](Fixture& f) { f.g->Nodes().AddRange({MakeNode("c")}); },
         [](Fixture& f) {
             NodePtr c = *f.g->Nodes().begin();
             // The relation a>b has both ends in the new range and raises no RelationAdded. b>c
             // reaches a node already in the graph and does raise it, once the new nodes are in.
             f.g->Nodes().AddGraph(f.ab(), {Relation(Composite(), *f.a, *f.b), Relation(Composite(), *f.b, *c)});
         },
         Join({{"Begin AddingNodeGraph", "Suspend InnerLevel"},
               kUnrelating,
               {"Begin AddingNodeRange", "#:GraphChanging", "#.Activate", "#:AttachedChanging|#.OnAttachedChanging",
                "G.OnNodeRangeAdding[a,b]", "G:NodeRangeAdded[a,b]", "#.OnAttachedChanged|#:AttachedChanged",
                "#:GraphChanged", "End", "G.SetModified", "G.OnNodeRangeAdded[a,b]", "G:RelationAdded b>c"},
               kRelating,
               {"Resume InnerLevel", "End"}})},
        {"relating a range outside any graph", nullptr,
         [](Fixture& f) {
             NodeRangeEventArgs args(f.ab());
             f.g->TriggerNodeRangeRelated(args);
         },
         kRelating},
        {"prototyping a range",
         [](Fixture& f) { f.g->SetActiveContext(&f.ctx); },
         [](Fixture& f) { f.g->Prototypes().AddRange(f.ab()); },
         {"#:PrototypeChanging|#.OnPrototypeChanging", "#.OnPrototypeChanged|#:PrototypeChanged",
          "G.OnNodeRangePrototyped[a,b]", "ctx.AddReference a", "ctx.AddActivity a", "a:Loaded",
          "ctx.AddReference b", "ctx.AddActivity b", "b:Loaded", "G:PrototypeRangeLoaded[a,b]",
          "G.OnPrototypeRangeLoaded[a,b]", "QuasiBegin", "#:GraphChanging", "#.Activate",
          "#:AttachedChanging|#.OnAttachedChanging", "G.OnPrototypeRangeAdding[a,b]", "G:PrototypeRangeAdded[a,b]",
          "#.OnAttachedChanged|#:AttachedChanged", "#:GraphChanged", "QuasiEnd", "G.OnPrototypeRangeAdded[a,b]"}},
        {"normalizing one prototype takes the related one along",
         [](Fixture& f) {
             f.g->Prototypes().AddRange(f.ab());
             // Only a is passed to AddPrototypeRange, but b is its target in a composition, so
             // both are normalized and moved.
             f.a->AddTarget(Composite(), *f.b);
         },
         [](Fixture& f) { f.g->Nodes().AddPrototypeRange({f.a}); },
         {"Begin NormalizingNodeRange", "#:Normalizing", "#:Normalized", "G:PrototypeRangeUnrelated[b,a]",
          "G:PrototypeRangeRemoved[b,a]", "G:PrototypeRangeRelated[b,a]", "Begin AddingNodeGraph",
          "Begin UnrelatingNodeRange", "G:NodeRangeUnrelated[a,b]", "End", "Begin AddingNodeRange",
          "G:NodeRangeAdded[a,b]", "End", "Begin RelatingNodeRange", "G:NodeRangeRelated[a,b]", "End", "End", "End"},
         [](const std::string& s) {
             // Keeps brackets, graph events and normalizing events; hooks and the remaining node
             // events are dropped, which leaves the order of the large steps.
             return s.starts_with("Begin") || s.starts_with("End") || s.starts_with("G:") ||
                    s.find(":Normaliz") != std::string::npos;
         }},
        {"selecting a range",
         [](Fixture& f) { f.g->Nodes().AddRange(f.ab()); },
         [](Fixture& f) { f.g->SelectedNodes().AddRange(f.ab()); },
         {"QuasiBegin", "#:SelectedChanging|#.OnSelectedChanging", "G:SelectedNodeRangeAdded[a,b]",
          "#.OnSelectedChanged|#:SelectedChanged", "QuasiEnd", "G.OnSelectedNodeRangeAdded[a,b]"}},
        {"deselecting a range of prototypes",
         [](Fixture& f) {
             f.g->Prototypes().AddRange(f.ab());
             f.g->SelectedPrototypes().AddRange(f.ab());
         },
         [](Fixture& f) { f.g->SelectedPrototypes().RemoveSeq(f.ab()); },
         {"QuasiBegin", "#:SelectedChanging|#.OnSelectedChanging", "G:SelectedPrototypeRangeRemoved[a,b]",
          "#.OnSelectedChanged|#:SelectedChanged", "QuasiEnd", "G.OnSelectedPrototypeRangeRemoved[a,b]"}},
        {"loading a graph with a node and a prototype",
         [](Fixture& f) {
             // Added before there is a context, so nothing is loaded until act sets one: then the
             // nodes, the prototypes and last the graph itself.
             f.g->Nodes().AddRange({f.a});
             f.g->Prototypes().AddRange({f.b});
         },
         [](Fixture& f) { f.g->SetActiveContext(&f.ctx); },
         {"ctx.AddReference a", "ctx.AddActivity a", "a:Loaded", "G:NodeRangeLoaded[a]", "G.OnNodeRangeLoaded[a]",
          "ctx.AddReference b", "ctx.AddActivity b", "b:Loaded", "G:PrototypeRangeLoaded[b]",
          "G.OnPrototypeRangeLoaded[b]", "ctx.AddReference g", "ctx.AddActivity g", "G:Loaded"}},
        {"unloading it",
         [](Fixture& f) {
             f.g->SetActiveContext(&f.ctx);
             // Unloading takes the graph first, then the nodes, then the prototypes, so only the
             // graph changes its place compared with loading. For each element the activity is
             // removed before the reference, the reverse of adding.
             f.g->Nodes().AddRange({f.a});
             f.g->Prototypes().AddRange({f.b});
         },
         [](Fixture& f) { f.g->SetActiveContext(nullptr); },
         {"ctx.RemoveActivity g", "ctx.RemoveReference g", "G:Unloaded", "G:NodeRangeUnloaded[a]",
          "ctx.RemoveActivity a", "ctx.RemoveReference a", "a:Unloaded", "G.OnNodeRangeUnloaded[a]",
          "G:PrototypeRangeUnloaded[b]", "ctx.RemoveActivity b", "ctx.RemoveReference b", "b:Unloaded",
          "G.OnPrototypeRangeUnloaded[b]"}},
        {"SetId in a context",
         [](Fixture& f) {
             f.g->SetActiveContext(&f.ctx);
             // The context keeps entries by id, so a new id means a full unload under g and a
             // reload under h. There are no prototypes, yet their events still run with an empty
             // range, written as [].
             f.g->Nodes().AddRange({f.a});
         },
         [](Fixture& f) { f.g->SetId("h"); },
         {"ctx.RemoveActivity g", "ctx.RemoveReference g", "G:Unloaded", "G:NodeRangeUnloaded[a]",
          "ctx.RemoveActivity a", "ctx.RemoveReference a", "a:Unloaded", "G.OnNodeRangeUnloaded[a]",
          "G:PrototypeRangeUnloaded[]", "G.OnPrototypeRangeUnloaded[]", "ctx.AddReference a", "ctx.AddActivity a",
          "a:Loaded", "G:NodeRangeLoaded[a]", "G.OnNodeRangeLoaded[a]", "G:PrototypeRangeLoaded[]",
          "G.OnPrototypeRangeLoaded[]", "ctx.AddReference h", "ctx.AddActivity h", "G:Loaded"}},
        {"loading a range without a context", nullptr,
         [](Fixture& f) {
             NodeRangeEventArgs args(f.ab());
             f.g->TriggerNodeRangeLoaded(args);
             f.g->TriggerNodeRangeUnloaded(args);
             f.g->TriggerPrototypeRangeLoaded(args);
         },
         {}},
        {"no context, or the same context or id", nullptr,
         [](Fixture& f) {
             f.g->SetActiveContext(nullptr);
             f.g->SetId("g");
             // A real change of id, but without a context there is no entry to move.
             f.g->SetId("h");
         },
         {}},
        {"the same context again", [](Fixture& f) { f.g->SetActiveContext(&f.ctx); },
         [](Fixture& f) {
             // Must not register again: FakeContext throws on a second activity with the same id.
             f.g->SetActiveContext(&f.ctx);
             f.g->SetId("g");
         },
         {}},
    };
}

TEST(GraphTraceTest, RangeOperationsRunTheirStepsInOrder) {
    for (const TraceCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A new fixture per row, so flags, relations and context entries of one row cannot reach
        // the next.
        Fixture f;
        if (c.setup) c.setup(f);
        f.log.clear();
        c.act(f);
        TraceLog actual;
        for (const std::string& s : f.log)
            if (!c.keep || c.keep(s)) actual.push_back(s);
        EXPECT_EQ(actual, Expand(c.expected));
    }
}

TEST(GraphTraceTest, AddGraphWithoutRelationsIsAddRange) {
    Fixture byGraph, byRange;
    byGraph.g->Nodes().AddGraph(byGraph.ab(), {});
    byRange.g->Nodes().AddRange(byRange.ab());
    EXPECT_EQ(byGraph.log, byRange.log);
    // Two empty logs would also be equal, and front() needs an entry, so the test stops here if
    // there is none.
    ASSERT_FALSE(byGraph.log.empty());
    EXPECT_EQ(byGraph.log.front(), "Begin AddingNodeRange");
}

TEST(GraphTraceTest, SetIdMovesTheContextEntries) {
    Fixture f;
    f.g->SetActiveContext(&f.ctx);
    f.g->Nodes().AddRange({f.a});
    f.g->SetId("h");
    EXPECT_EQ(f.g->Id(), "h");
    EXPECT_EQ(f.ctx.ActiveElements().count("g"), 0u);
    // The context holds the graph through its IOperationElement base, so the pointer is converted
    // before the comparison.
    EXPECT_EQ(f.ctx.ActiveElements().at("h").get(), static_cast<Operations::IOperationElement*>(f.g.get()));
    EXPECT_EQ(f.ctx.ActiveElements().count("a"), 1u);
    EXPECT_EQ(f.a->ParentElement(), f.g.get());
    EXPECT_EQ(f.a->ActiveContext(), &f.ctx);
}

TEST(GraphTraceTest, RemovedNodesKeepTheirSelectedFlag) {
    Fixture f;
    f.g->Nodes().AddRange(f.ab());
    f.b->SetSelected(true);
    f.g->Nodes().RemoveGraph(f.ab());
    // The flag stays on the node though the graph no longer lists it as selected; the first row of
    // the table depends on this when it adds b again.
    EXPECT_TRUE(f.b->IsSelected());
    EXPECT_FALSE(f.b->IsAttached());
    EXPECT_EQ(f.g->SelectedNodes().Count(), 0u);
    EXPECT_EQ(f.b->ActiveContext(), nullptr);
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Testing
