#include <gtest/gtest.h>

#include "Tarnwell.Diagrams/operations/LoggingSupport.h"
#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "model/actions/Action.h"
#include "Tarnwell.Diagrams/project/LoggingGraph.h"
#include "model/variables/TestModel.h"
#include "model/names/INameTranslator.h"
#include "model/variables/results/ResultGraph.h"
#include "model/variables/solutions/Solution.h"
#include "platform/XmlReader.h"

namespace Tarnwell::Diagrams::Testing {
namespace {

// Model graphs without a context.
class ModelBuilder final : public GraphBuilder {
public:
    GraphPtr CreateGraph(const std::string& id) override { return std::make_shared<ModelGraph>(id); }
};

GraphPtr Named(const std::string& id, const std::string& name, bool model = true) {
    GraphPtr g = model ? std::make_shared<ModelGraph>(id) : std::make_shared<Graph>(id);
    g->SetName(Names::Name::FromText(name));
    return g;
}

std::string Names(const GraphCollection& list) {
    std::string s;
    for (const GraphPtr& g : list.Graphs()) s += g->GetName().Text() + " ";
    return s;
}

template <class F>
std::string Written(F write) {
    ::Tarnwell::Xml::XmlWriter writer;
    write(writer);
    return writer.ToString();
}

bool ReadList(GraphCollection& list, const std::string& text, bool legacy = false) {
    ::Tarnwell::Xml::XmlReader reader(text);
    reader.MoveToContent();
    return legacy ? list.ReadLegacyXml(reader) : list.ReadXml(reader);
}

TEST(GraphCollectionTest, WritesTheGraphListAndTheModelSection) {
    GraphCollection list(std::make_shared<GraphBuilder>());
    auto model = [&](auto& w) { list.WriteModel(w); };
    auto graphs = [&](auto& w) { list.WriteXml(w); };
    EXPECT_EQ(Written(model), "");
    EXPECT_EQ(Written(graphs), "");
    list.Add(Named("g1", "Stocks"));
    list.Add(Named("g2", "Notes", false));
    EXPECT_EQ(Written(model),
              "<!-- The following section is auto-generated. Do not edit this! -->\n"
              "<model>\n"
              "\t<module text-id=\"Stocks\" />\n"
              "</model>");
    EXPECT_EQ(Written(graphs),
              "<graphs>\n"
              "\t<graph guid=\"g1\" text-id=\"Stocks\" text=\"Stocks\" presentable=\"true\">\n"
              "\t\t<description />\n"
              "\t</graph>\n"
              "\t<graph guid=\"g2\" text-id=\"Notes\" text=\"Notes\" presentable=\"true\">\n"
              "\t\t<description />\n"
              "\t</graph>\n"
              "</graphs>");
}

TEST(GraphCollectionTest, ReadsTheGraphList) {
    RegisterKinds();
    GraphCollection list(std::make_shared<ModelBuilder>());
    std::vector<std::string> added;
    list.GraphAdded() += GraphEventHandler([&](GraphEventArgs& e) {
        added.push_back(e.Graph->Id() + "@" + std::to_string(e.Index));
    });
    list.Add(Named("old", "Old"));
    // Another element is not the list's: nothing happens.
    EXPECT_FALSE(ReadList(list, "<diagrams/>"));
    EXPECT_FALSE(ReadList(list, "<graphs/>", true));
    EXPECT_EQ(Names(list), "Old ");
    const std::string text =
        "<graphs><graph guid=\"g1\" text=\"A\"/><other/><graph guid=\"g2\" text=\"B\">"
        "<nodes><node guid=\"n\" name=\"Tarnwell.Tests.XmlNode\"/></nodes></graph></graphs>";
    EXPECT_TRUE(ReadList(list, text));
    EXPECT_EQ(Names(list), "A B ");
    EXPECT_EQ(added, (std::vector<std::string>{"old@0", "g1@0", "g2@1"}));
    EXPECT_EQ(list.GraphAt(1)->Nodes().Count(), 1u);
    EXPECT_TRUE(dynamic_cast<ModelGraph*>(list.GraphAt(0)) != nullptr);
    // An empty list element clears the list.
    EXPECT_TRUE(ReadList(list, "<graphs/>"));
    EXPECT_EQ(list.Count(), 0);
    // Two graphs of one name: the first stays.
    EXPECT_EQ(ErrorOf([&] { ReadList(list, "<graphs><graph guid=\"g1\" text=\"A\"/><graph guid=\"g2\" text=\"A\"/></graphs>"); }),
              "The repeated graph name: A");
    EXPECT_EQ(Names(list), "A ");
    // The older form: every graph gets a new id.
    EXPECT_TRUE(ReadList(list, "<diagrams><diagram text=\"C\"/><diagram/></diagrams>", true));
    EXPECT_EQ(Names(list), "C Module ");
    EXPECT_EQ(list.GraphAt(0)->Id().size(), 36u);
}

TEST(GraphCollectionTest, NamesStayUniqueAndChangesAreAnnounced) {
    GraphCollection list(std::make_shared<GraphBuilder>());
    GraphPtr a = Named("a", "A"), b = Named("b", "B");
    list.Add(a);
    list.Add(b);
    EXPECT_THROW(list.Add(Named("c", "A")), std::invalid_argument);
    b->SetName(Names::Name::FromText("A"));
    EXPECT_EQ(b->GetName().Text(), "B");
    std::vector<std::string> seen;
    list.GraphRenamed() += GraphRenameHandler([&](GraphRenameArgs& e) {
        seen.push_back("renamed " + e.OldName.Text() + ">" + e.NewName.Text() + "@" + std::to_string(e.Index));
    });
    list.GraphMoved() += GraphMoveHandler([&](GraphMoveArgs& e) {
        seen.push_back("moved " + e.Graph->Id() + " " + std::to_string(e.OldIndex) + ">" + std::to_string(e.NewIndex));
    });
    list.GraphRemoved() += GraphEventHandler([&](GraphEventArgs& e) { seen.push_back("removed " + e.Graph->Id()); });
    b->SetName(Names::Name::FromText("C"));
    list.Move(1, 0);
    list.Remove(a.get());
    EXPECT_EQ(seen, (std::vector<std::string>{"renamed B>C@1", "moved b 1>0", "removed a"}));
    EXPECT_TRUE(list.Contains(*b));
    EXPECT_EQ(list.IndexOf(*b), 0);
    EXPECT_FALSE(list.Contains(*a));
}

TEST(LoggingGraphCollectionTest, EveryListChangeIsUndoableAndAClearIsOneGroup) {
    LogChain chain;
    LoggingGraphCollection list(std::make_shared<LoggingGraphBuilder>(chain.reg, chain.ctx), &chain.log);
    for (const char* name : {"A", "B", "C"}) {
        GraphPtr g = list.Builder().CreateGraph(name);
        g->SetName(Names::Name::FromText(name));
        list.Add(g);
    }
    list.Move(0, 2);
    EXPECT_EQ(Names(list), "B C A ");
    chain.log.Clear();
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(chain.log.At(0)->ToString(), "Clearing the graphs");
    EXPECT_EQ(chain.Steps(), 1);
    chain.log.Undo();
    EXPECT_EQ(Names(list), "B C A ");
    chain.log.Redo();
    EXPECT_EQ(list.Count(), 0);
    chain.log.Undo();
    list.Move(2, 0);
    chain.log.Undo();
    EXPECT_EQ(Names(list), "B C A ");
}

TEST(LoggingGraphCollectionTest, ARemovedGraphLivesAsLongAsItsRecord) {
    Actions::ActionLogger log;
    LoggingGraphCollection list(std::make_shared<GraphBuilder>(), &log);
    GraphPtr g = Named("a", "A");
    std::weak_ptr<Graph> held = g;
    list.Add(g);
    g.reset();
    list.RemoveAt(0);
    EXPECT_FALSE(held.expired());
    log.Undo();
    EXPECT_EQ(Names(list), "A ");
    log.Redo();
    log.Clear();
    EXPECT_TRUE(held.expired());
}

TEST(ModelGraphTest, AGraphAndItsNamedNodesNeverShareAName) {
    RegisterKinds();
    auto g = std::make_shared<ModelGraph>("m");
    g->SetName(Names::Name::FromText("Stocks"));
    auto level = MakeNamed("l", "Level"), flow = MakeNamed("f", "Flow");
    g->Nodes().AddRange({level, flow, MakeXml("plain")});
    EXPECT_EQ(g->Subnames().Count(), 2);
    g->SetName(Names::Name::FromText("Level"));
    EXPECT_EQ(g->GetName().Text(), "Stocks");
    flow->Rename("Stocks");
    EXPECT_EQ(flow->GetName().Text(), "Flow");
    // A newcomer whose name is taken is renumbered.
    auto copy = MakeNamed("c", "Level");
    g->Nodes().Add(copy);
    EXPECT_EQ(copy->GetName().Text(), "Level 2");
    g->Nodes().Remove(*level);
    EXPECT_EQ(g->Subnames().Count(), 2);
    EXPECT_EQ(g->Subnames().Find(Names::Name::FromText("Level")), nullptr);
    EXPECT_EQ(ErrorOf([] { std::make_shared<Graph>("g")->Subnames(); }), "The modeling diagram is expected");
}

// A solution over the variable system of a small test model; its parts are never made.
class TestSolution final : public Solutions::Solution {
public:
    explicit TestSolution(Names::Variables::VariableSystem& system) : Solution(system.NameSystem()), system_(system) {}
    Names::Variables::VariableSystem& GetVariableSystem() const override { return system_; }

protected:
    std::unique_ptr<Names::Variables::VariableSystem> CreateVariableSystem() override { return nullptr; }
    std::unique_ptr<Names::INameTranslator> CreateTranslator(Names::Variables::VariableSystem&) override { return nullptr; }
    std::unique_ptr<Results::ResultSystem> CreateResultSystem(Names::INameTranslator&) override { return nullptr; }

private:
    Names::Variables::VariableSystem& system_;
};

TEST(ModelGraphTest, TheDiagramSpaceIsCompleteWhileTheGraphIsInASolution) {
    Names::Variables::Testing::Model model;
    auto g = std::make_shared<ModelGraph>("m");
    Names::Variables::VariableSpace& space = model.system->AllocateSpace(*g);
    TestSolution solution(*model.system);
    const int incomplete = space.IncompleteCount();
    g->SetSolutionCSharp(&solution);
    g->TriggerSolutionEnter(EventArgs::Empty());
    EXPECT_EQ(g->CompletedSpace(), &space);
    EXPECT_EQ(space.IncompleteCount(), incomplete - 1);
    g->TriggerSolutionEnter(EventArgs::Empty());
    EXPECT_EQ(space.IncompleteCount(), incomplete - 1);
    g->TriggerSolutionLeave(EventArgs::Empty());
    EXPECT_EQ(g->CompletedSpace(), nullptr);
    EXPECT_EQ(space.IncompleteCount(), incomplete);
    g->SetSolutionCSharp(nullptr);
}

TEST(LoggingGraphTest, ReRaisesTheRecordsOfItsRecorder) {
    LogChain chain;
    auto g = chain.Graph();
    std::vector<std::string> seen;
    Actions::IActionRecorder& recorder = *g;
    recorder.AddRecordStarted(Actions::ActionEventHandler([&](Actions::ActionEventArgs& e) {
        seen.push_back("started " + e.Action->ToString());
    }));
    recorder.AddRecordCompleted(Actions::ActionEventHandler([&](Actions::ActionEventArgs& e) {
        seen.push_back("completed " + e.Action->ToString());
    }));
    g->Recorder().Log(std::make_shared<Actions::OpenAction>("Editing"));
    g->Recorder().Log(std::make_shared<Actions::EmptyPostAction>());
    g->Recorder().Log(std::make_shared<Actions::CloseAction>());
    EXPECT_EQ(seen, (std::vector<std::string>{"started Editing", "completed Closing"}));
    EXPECT_EQ(chain.log.Count(), 3);
    // As a logger the graph is the graph: it logs while its register logs the inner level.
    Actions::IActionLogger& logger = recorder;
    EXPECT_TRUE(logger.IsLogging());
    EXPECT_EQ(logger.RootLogger(), &chain.log);
    EXPECT_EQ(chain.ctx.ActiveElements().count("g"), 1u);
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Testing
