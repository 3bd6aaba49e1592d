// Long editing sessions as a user makes them (add, join, select, delete, cut, copy, paste, undo,
// redo): undoing everything gives back the empty diagram and redoing everything the same file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Tarnwell.Diagrams/operations/LoggingSupport.h"

namespace Tarnwell::Diagrams::Testing {
namespace {

const RelationDescriptor& Assoc() {
    static const RelationDescriptor d = RelationDescriptor::ManyToMany(RelationType::Association, "Tests.Assoc");
    return d;
}

// A diagram with a clipboard of its own: a graph in no context, as the program's buffer.
struct Session {
    Session() { RegisterKinds(); }
    LogChain chain;
    std::shared_ptr<LoggingGraph> g = chain.Graph();
    std::shared_ptr<Graph> buffer = std::make_shared<Graph>("buffer");
    int next = 0;

    NodeRange Nodes() { return g->InternalNodes().ToVector(); }

    void Add() {
        auto n = MakeXml("s" + std::to_string(next++));
        g->Nodes().Add(n);
    }
    void Select(Node& n) { n.SetSelected(!n.IsSelected()); }
    void Join(Node& a, Node& b, bool link) {
        if (link && &a == &b) return;  // no connector makes a shape its own part
        try {
            a.AddTarget(link ? Link() : Assoc(), b);
        } catch (const std::exception&) {
            // a relation the rules refuse changes nothing
        }
    }
    void Copy() {
        CopyResult copy = g->SelectedNodes().Copy();
        buffer->Nodes().RemoveGraph(buffer->InternalNodes().ToVector());
        buffer->Nodes().AddGraph(copy.Copies, copy.Relations);
    }
    void Cut() {
        Copy();
        g->SelectedNodes().Delete();
    }
    void Delete() { g->SelectedNodes().Delete(); }
    void Paste() {
        if (buffer->InternalNodes().Count() == 0) return;
        CopyResult copy = buffer->Nodes().Copy();
        g->Nodes().AddGraph(copy.Copies, copy.Relations);
        g->SelectedNodes().Clear();
        NodeRange pasted;
        for (const NodePtr& n : copy.Copies)
            if (g->Nodes().Contains(*n) && !n->IsSelected()) pasted.push_back(n);
        g->SelectedNodes().AddRange(pasted);
    }
    void Undo() {
        if (chain.log.CanUndo()) chain.log.Undo();
    }
    void Redo() {
        if (chain.log.CanRedo()) chain.log.Redo();
    }

    // One random step; its name for the trace.
    std::string Step(std::mt19937& random) {
        NodeRange nodes = Nodes();
        auto pick = [&]() -> Node& { return *nodes[std::uniform_int_distribution<std::size_t>(0, nodes.size() - 1)(random)]; };
        const int kind = std::uniform_int_distribution<int>(0, 11)(random);
        if (nodes.empty() && kind < 8) {
            Add();
            return "add";
        }
        switch (kind) {
            case 0: Add(); return "add";
            case 1:
            case 2: Select(pick()); return "select";
            case 3: Join(pick(), pick(), false); return "join";
            case 4: Join(pick(), pick(), true); return "link";
            case 5: Copy(); return "copy";
            case 6: Cut(); return "cut";
            case 7: Delete(); return "delete";
            case 8: Paste(); return "paste";
            case 9:
            case 10: Undo(); return "undo";
            default: Redo(); return "redo";
        }
    }

    // The file up to the end of its nodes: their order is the drawing order.
    std::string NodesXml() {
        const std::string xml = Write(*g);
        return xml.substr(0, xml.find("</nodes>"));
    }

    // Undoes everything; the graph must be empty. Redoes everything; the file must be the same.
    void CheckUndoAllRedoAll(const std::string& trace) {
        const std::string file = Write(*g);
        int undone = 0;
        while (chain.log.CanUndo()) {
            chain.log.Undo();
            ++undone;
        }
        EXPECT_EQ(State(*g), "||shown||") << trace;
        for (int i = 0; i < undone; ++i) chain.log.Redo();
        EXPECT_EQ(Write(*g), file) << trace;
    }
};

// Undoing a join of a part to a shape removed the part: the replayed unjoin orphaned it.
TEST(UndoSession, UndoingAJoinKeepsBothShapes) {
    Session s;
    s.Add();
    s.Add();
    NodeRange nodes = s.Nodes();
    s.Join(*nodes[1], *nodes[0], true);
    s.chain.log.Undo();
    EXPECT_EQ(State(*s.g), "||shown|s0 s1 |");
    s.chain.log.Redo();
    EXPECT_EQ(State(*s.g), "||shown|s0 s1 |s1>s0:Tests.Link ");
    s.CheckUndoAllRedoAll("add; add; link s1 s0");
}

// An undone deletion puts the nodes back where they stood; a paste still appends.
TEST(UndoSession, UndoingADeletionRestoresTheOrderOfTheNodes) {
    const std::string order = "<node guid=\"s0\".*<node guid=\"s1\".*<node guid=\"s2\"";
    for (const char* how : {"delete", "cut"}) {
        SCOPED_TRACE(how);
        Session s;
        for (int i = 0; i < 3; ++i) s.Add();
        for (int first : {0, 1, 2}) {
            s.Select(*s.Nodes()[static_cast<std::size_t>(first)]);
            std::string(how) == "cut" ? s.Cut() : s.Delete();
            s.chain.log.Undo();
            EXPECT_THAT(s.NodesXml(), ::testing::ContainsRegex(order)) << first;
            s.g->SelectedNodes().Clear();
        }
        s.Select(*s.Nodes()[0]);
        s.Select(*s.Nodes()[2]);
        s.Cut();
        s.Paste();
        NodeRange after = s.Nodes();
        ASSERT_EQ(after.size(), 3u);
        EXPECT_EQ(after[0]->Id(), "s1");
        s.chain.log.Undo();
        s.chain.log.Undo();
        EXPECT_THAT(s.NodesXml(), ::testing::ContainsRegex(order));
    }
}

// A node's list holds the relations it is the target of among its own: an undone removal puts a
// relation back in both end lists, or a later removal's recorded place lands elsewhere.
TEST(UndoSession, UndoingARemovalRestoresTheRelationListsOfBothEnds) {
    Session s;
    for (int i = 0; i < 3; ++i) s.Add();
    NodeRange n = s.Nodes();
    Node &s0 = *n[0], &s1 = *n[1], &s2 = *n[2];
    s.Join(s0, s0, false);
    s.Join(s1, s0, false);
    s.Join(s0, s2, false);
    s.Join(s2, s0, false);
    auto lists = [&] {
        std::string out;
        for (const NodePtr& node : n) {
            out += node->Id() + ":";
            for (const Relation& r : node->Relations()) out += " " + r.Source().Id() + ">" + r.Target().Id();
            out += "; ";
        }
        return out;
    };
    const std::string before = lists();
    ASSERT_EQ(before, "s0: s0>s0 s0>s0 s1>s0 s0>s2 s2>s0; s1: s1>s0; s2: s0>s2 s2>s0; ");
    struct Case {
        const char* name;
        std::function<void()> remove;
    };
    const Case cases[] = {
        {"delete s1", [&] { s.Select(s1); s.Delete(); }},
        {"cut s2", [&] { s.Select(s2); s.Cut(); }},
        {"delete s0", [&] { s.Select(s0); s.Delete(); }},
        {"unjoin s1>s0", [&] { s1.RemoveTarget(Assoc(), s0); }},
        {"unjoin s0>s2", [&] { s0.RemoveTarget(Assoc(), s2); }},
        {"unjoin s0>s0", [&] { s0.RemoveTarget(Assoc(), s0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.remove();
        s.g->SelectedNodes().Clear();
        s.chain.log.Undo();
        EXPECT_EQ(lists(), before);
        // Undone twice over, as a redo branch makes it.
        s.chain.log.Redo();
        s.chain.log.Undo();
        EXPECT_EQ(lists(), before);
    }
}

// Steps random sessions from the seed; every hundred steps and at the end, undo all and redo all.
void RunSession(unsigned seed, int steps) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    Session s;
    std::string trace;
    for (int step = 0; step < steps; ++step) {
        trace += s.Step(random) + "; ";
        // Redoing what is left on the way keeps the redo branch of the history in play.
        if (step % 100 == 99) s.CheckUndoAllRedoAll(trace);
        if (::testing::Test::HasFailure()) return;
    }
    s.CheckUndoAllRedoAll(trace);
}

TEST(UndoSession, RandomSessionsUndoToTheEmptyDiagramAndRedoToTheSameFile) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        RunSession(seed, 300);
        if (HasFailure()) return;
    }
    // A shape that took a second parent through the parent's side was then given that parent
    // again through its own side: the first parent was replaced by a duplicate relation.
    RunSession(139, 400);
    // An undone deletion put a node's relations back only in their sources' lists: a later
    // replaced parent went back before or after the wrong neighbours.
    RunSession(250, 400);
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Testing
