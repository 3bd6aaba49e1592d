#include <gtest/gtest.h>

#include "Tarnwell.Diagrams/operations/LoggingSupport.h"
#include "Tarnwell.Diagrams/project/ModelGraph.h"
#include "Tarnwell.Diagrams/relations/RelationKinds.h"
#include "Tarnwell.Diagrams/serialization/GraphReader.h"
#include "Tarnwell.Diagrams/serialization/GraphWriter.h"
#include "platform/UiCulture.h"
#include "platform/TextError.h"
#include "platform/XmlReader.h"

namespace Tarnwell::Diagrams::Testing {
namespace {

namespace M = Xml::XmlReaderModule;

void Read(Graph& g, const std::string& text, bool legacy = false) {
    ::Tarnwell::Xml::XmlReader reader(text);
    M::Run(reader, legacy ? GraphReader::loadLegacy(g) : GraphReader::load(g));
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t i = text.find(part); i != std::string::npos; i = text.find(part, i + 1)) ++n;
    return n;
}

TEST(GraphXmlTest, AnEmptyGraphWritesItsAttributesAndAnEmptyDescription) {
    auto g = std::make_shared<Graph>("g1");
    g->SetName(Names::Name::FromText("Stocks 2"));
    EXPECT_EQ(Write(*g),
              "<graph guid=\"g1\" text-id=\"Stocks_2\" text=\"Stocks 2\" presentable=\"true\">\n"
              "\t<description />\n"
              "</graph>");
}

// A diagram with every relation element and card form, a relation of a node to itself and an
// empty relation name.
std::shared_ptr<Graph> Sample(std::shared_ptr<Graph> g) {
    g->SetName(Names::Name::FromText("Stocks"));
    g->SetDescription("All the stocks");
    g->SetPresentable(false);
    auto a = MakeXml("a", "A"), b = MakeXml("b", ""), c = MakeXml("c", "C & <c>");
    using D = RelationDescriptor;
    g->Nodes().AddGraph({a, b, c}, {Relation(D::OneToOne(RelationType::Composition, ""), *a, *b),
                                    Relation(D::OneToMany(RelationType::Aggregation, "n1"), *b, *c),
                                    Relation(D::ManyToOne(RelationType::Additive, "n2"), *a, *c),
                                    Relation(D::ManyToMany(RelationType::Association, "n3"), *c, *a),
                                    Relation(D::ManyToMany(RelationType::Reference, "self"), *b, *b)});
    return g;
}

TEST(GraphXmlTest, WrittenReadAndWrittenAgainGivesTheSameBytes) {
    RegisterKinds();
    const std::string text = Write(*Sample(std::make_shared<Graph>("g1")));
    for (const char* element : {"<composite ", "<aggregate ", "<additive ", "<associate ", "<reference "})
        EXPECT_EQ(Occurrences(text, element), 1u) << element;
    for (const char* card : {"card=\"1:1\"", "card=\"1:*\"", "card=\"*:1\"", "card=\"*:*\""})
        EXPECT_NE(text.find(card), std::string::npos) << card;
    EXPECT_NE(text.find("<name />"), std::string::npos);
    // Read into a plain graph and into a logging one.
    auto plain = std::make_shared<Graph>("other");
    Read(*plain, text);
    EXPECT_EQ(Write(*plain), text);
    LogChain chain;
    auto logging = chain.Graph("other");
    Read(*logging, text);
    EXPECT_EQ(Write(*logging), text);
    EXPECT_EQ(logging->Id(), "g1");
    EXPECT_EQ(State(*logging), "Stocks|All the stocks|hidden|a b c |a>b: a>c:n2 b>b:self b>c:n1 c>a:n3 ");
}

TEST(GraphXmlTest, ReadingIsOneOperationThatKeepsPrototypes) {
    RegisterKinds();
    const std::string text = Write(*Sample(std::make_shared<Graph>("g1")));
    LogChain chain;
    auto g = chain.Graph();
    auto x = MakeXml("x"), p = MakeXml("p");
    g->Nodes().Add(x);
    g->Prototypes().Add(p);
    chain.log.Clear();
    const std::string before = State(*g);
    Read(*g, text);
    EXPECT_EQ(chain.Steps(), 1);
    EXPECT_EQ(chain.log.At(0)->ToString(), "Reading Xml");
    EXPECT_EQ(g->Prototypes().Count(), 1u);
    EXPECT_FALSE(g->Nodes().Contains(*x));
    const std::string after = State(*g);
    chain.log.Undo();
    EXPECT_EQ(State(*g), before);
    chain.log.Redo();
    EXPECT_EQ(State(*g), after);
}

TEST(GraphXmlTest, ABadElementLeavesTheGraphUnchanged) {
    RegisterKinds();
    const std::string node = "<node guid=\"a\" name=\"Tarnwell.Tests.XmlNode\"/>";
    const std::string relation = "<relations><associate source-guid=\"a\" target-guid=\"a\" card=\"*:*\"/></relations>";
    const std::string other = "<node guid=\"b\" name=\"Tarnwell.Tests.XmlNode\"/>";
    const std::string third = "<node guid=\"c\" name=\"Tarnwell.Tests.XmlNode\"/>";
    RelationKinds::Add(RelationDescriptor::OneToOne(RelationType::Composition, "Tarnwell.Tests.Owns"),
                       [](const Node& n) { return n.Id() == "a"; }, nullptr);
    auto owns = [](const char* from, const char* to) {
        return std::string("<composite source-guid=\"") + from + "\" target-guid=\"" + to +
               "\" card=\"1:1\"><name>Tarnwell.Tests.Owns</name></composite>";
    };
    struct Case {
        std::string xml;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"<graph guid=\"g\"><nodes><node guid=\"a\" name=\"Unknown.Kind\"/></nodes></graph>",
         "Not found node Unknown.Kind Line 1, position 25."},
        {"<graph guid=\"g\"><nodes>" + node +
             "</nodes><relations><associate source-guid=\"a\" target-guid=\"a\" card=\"2:2\"/></relations></graph>",
         "Illegal relation card 2:2"},
        {"<graph guid=\"g\"><nodes>" + node + node + "</nodes></graph>",
         "The diagram \"Module\" has two nodes with the guid \"a\". Line 1, position 71."},
        {"<graph guid=\"g\">" + relation + "<nodes>" + node + "</nodes></graph>",
         "The relation \"\" refers to the node \"a\", which the diagram \"Module\" does not hold before it. Line 1, "
         "position 29."},
        {"<graph><nodes>" + node + "</nodes></graph>", "Missing attribute guid"},
        // A relation whose ends are not of the kinds its name joins, and one taken twice where
        // its cardinality allows it once.
        {"<graph guid=\"g\" text=\"D\"><nodes>" + node + other + "</nodes><relations>" + owns("b", "a") +
             "</relations></graph>",
         "Illegal relation Tarnwell.Tests.Owns from the node \"b\" (Tarnwell.Tests.XmlNode) to the node \"a\" "
         "(Tarnwell.Tests.XmlNode). Line 1, position 232."},
        {"<graph guid=\"g\"><nodes>" + node + other + third + "</nodes><relations>" + owns("a", "b") + owns("a", "c") +
             "</relations></graph>",
         "Illegal relation Tarnwell.Tests.Owns from the node \"a\" (Tarnwell.Tests.XmlNode) to the node \"c\" "
         "(Tarnwell.Tests.XmlNode): the node \"a\" has one already. Line 1, position 367."},
        {"<graph guid=\"g\"><nodes>" + node + other + "</nodes><relations>" + owns("a", "b") + owns("a", "b") +
             "</relations></graph>",
         "Illegal relation Tarnwell.Tests.Owns from the node \"a\" (Tarnwell.Tests.XmlNode) to the node \"b\" "
         "(Tarnwell.Tests.XmlNode): the node \"a\" has one already. Line 1, position 321."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        LogChain chain;
        auto g = chain.Graph();
        g->Nodes().Add(MakeXml("x"));
        chain.log.Clear();
        const std::string before = Write(*g);
        EXPECT_EQ(ErrorOf([&] { Read(*g, c.xml); }), c.error);
        EXPECT_EQ(Write(*g), before);
        EXPECT_EQ(chain.log.Count(), 0);
    }
}

// Relations of one name under another cardinality or type have other descriptors: each reads as
// its own, an equal one again as the same, and the diagram writes back what it read.
TEST(GraphXmlTest, RelationsOfOneNameKeepTheirOwnCardinalityAndType) {
    RegisterKinds();
    auto relation = [](const char* element, const char* from, const char* to, const char* card) {
        return std::string("<") + element + " source-guid=\"" + from + "\" target-guid=\"" + to + "\" card=\"" + card +
               "\"><name>Tarnwell.Tests.Same</name></" + element + ">";
    };
    const std::string xml = "<graph guid=\"g\"><nodes><node guid=\"a\" name=\"Tarnwell.Tests.XmlNode\"/>"
                            "<node guid=\"b\" name=\"Tarnwell.Tests.XmlNode\"/></nodes><relations>" +
                            relation("associate", "a", "b", "*:*") + relation("associate", "b", "a", "1:*") +
                            relation("aggregate", "a", "b", "*:*") + relation("associate", "a", "a", "*:*") +
                            "</relations></graph>";
    auto g = std::make_shared<Graph>("g");
    Read(*g, xml);
    const std::string written = Write(*g);
    EXPECT_EQ(Occurrences(written, "<associate "), 3u);
    EXPECT_EQ(Occurrences(written, "<aggregate "), 1u);
    EXPECT_EQ(Occurrences(written, "card=\"1:*\""), 1u);
    EXPECT_EQ(Occurrences(written, "<name>Tarnwell.Tests.Same</name>"), 4u);
    auto other = std::make_shared<Graph>("g");
    Read(*other, written);
    EXPECT_EQ(Write(*other), written);
}

// Past the few nodes of the cases above the table of the ids read so far grows several times:
// every node is still found by the relations that follow, and an id met again, or one never met,
// is still refused.
TEST(GraphXmlTest, ManyNodesAreFoundByTheirIdsAndARepeatedOneIsRefused) {
    RegisterKinds();
    constexpr int n = 300;
    auto node = [](int i) {
        return "<node guid=\"n" + std::to_string(i) + "\" name=\"Tarnwell.Tests.XmlNode\"/>";
    };
    auto link = [](int from, const std::string& to) {
        return "<associate source-guid=\"n" + std::to_string(from) + "\" target-guid=\"" + to + "\" card=\"*:*\"/>";
    };
    std::string nodes, relations;
    for (int i = 0; i < n; ++i) nodes += node(i);
    for (int i = n - 1; i > 0; --i) relations += link(i, "n" + std::to_string(i - 1));
    auto graph = [&](const std::string& extraNode, const std::string& extraRelation) {
        return "<graph guid=\"g\"><nodes>" + nodes + extraNode + "</nodes><relations>" + relations + extraRelation +
               "</relations></graph>";
    };
    auto g = std::make_shared<Graph>("g");
    Read(*g, graph("", ""));
    EXPECT_EQ(g->Nodes().Count(), static_cast<std::size_t>(n));
    EXPECT_EQ(Occurrences(Write(*g), "<associate "), static_cast<std::size_t>(n - 1));
    auto starts = [](const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; };
    auto other = std::make_shared<Graph>("g");
    const std::string repeated = ErrorOf([&] { Read(*other, graph(node(150), "")); });
    EXPECT_TRUE(starts(repeated, "The diagram \"Module\" has two nodes with the guid \"n150\".")) << repeated;
    const std::string unknown = ErrorOf([&] { Read(*other, graph("", link(7, "n300"))); });
    EXPECT_TRUE(starts(unknown, "The relation \"\" refers to the node \"n300\", which the diagram \"Module\" does not "
                                "hold before it."))
        << unknown;
}

// Under an undo history that names neither the graph nor the file's node ids, a graph reads as
// under an empty one. A history with steps of the graph under an id the file changes, or of a
// node of another graph under an id the file gives one of its own, could no longer be undone: the
// read is refused with a message saying so, and the graph and the history stay as they were.
TEST(GraphXmlTest, AGraphReadsUnderAHistoryAsUnderAnEmptyOneOrIsRefused) {
    RegisterKinds();
    const std::string text = Write(*Sample(std::make_shared<Graph>("g1")));
    std::string expected;
    {
        LogChain chain;
        auto g = chain.Graph();
        Read(*g, text);
        expected = Write(*g);
    }
    const std::string refused =
        "The diagram cannot be read while the undo history holds steps of it or of its elements under other identifiers "
        "than the file gives them.";
    struct Case {
        const char* name;
        const char* graph;     // the id of the graph read into
        const char* node;      // the id of a node added to it, logged, before the read
        const char* other;     // the id of a node added to another graph and removed, logged, before the read
        bool reads;
    };
    const Case cases[] = {
        {"the graph's own steps, the file's id", "g1", "x", nullptr, true},
        {"another graph's steps", "g", nullptr, "y", true},
        {"the graph's own steps, another id", "g", "x", nullptr, false},
        {"another graph's removed node of a file's node id", "g", nullptr, "a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogChain chain;
        auto g = chain.Graph(c.graph);
        auto h = chain.Graph("h");
        if (c.node) g->Nodes().Add(MakeXml(c.node));
        if (c.other) {
            auto n = MakeXml(c.other);
            h->Nodes().Add(n);
            h->Nodes().Remove(*n);
        }
        const std::string before = Write(*g), state = State(*g);
        const int steps = chain.Steps();
        const std::string error = ErrorOf([&] { Read(*g, text); });
        if (c.reads) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(Write(*g), expected);
            EXPECT_EQ(chain.Steps(), steps + 1);
            // The undo gives back the nodes; the id stays the file's, as under an empty history.
            chain.log.Undo();
            EXPECT_EQ(State(*g), state);
        } else {
            EXPECT_EQ(error, refused);
            EXPECT_EQ(Write(*g), before);
            EXPECT_EQ(chain.Steps(), steps);
        }
        // Every step before the read undoes.
        while (chain.log.CanUndo()) chain.log.Undo();
        EXPECT_EQ(g->Nodes().Count(), 0u);
        EXPECT_EQ(h->Nodes().Count(), 0u);
    }
    // Under a history of nothing but the graph's own record (a project just opened), the file
    // reads as under an empty one, also where one of its nodes has the graph's present id.
    for (const char* id : {"g", "a", "c"}) {
        SCOPED_TRACE(id);
        LogChain chain;
        auto g = chain.Graph(id);
        EXPECT_EQ(ErrorOf([&] { Read(*g, text); }), "");
        EXPECT_EQ(Write(*g), expected);
        EXPECT_EQ(chain.Steps(), 1);
    }
    // The refusal carries its text apart from its language, for the user interface to translate.
    LogChain chain;
    auto g = chain.Graph();
    g->Nodes().Add(MakeXml("x"));
    try {
        Read(*g, text);
        ADD_FAILURE() << "read";
    } catch (const TextError& e) {
        EXPECT_EQ(e.Text().pattern, refused);
        EXPECT_TRUE(e.Text().arguments.empty());
    }
}

TEST(GraphXmlTest, DefaultsAndUnknownElements) {
    RegisterKinds();
    const std::string text =
        "<graph guid=\"g\" text=\"\">\n"
        "  <extra><nodes><node guid=\"hidden\" name=\"Tarnwell.Tests.XmlNode\"/></nodes></extra>\n"
        "  <nodes>\n"
        "    <other/>\n"
        "    <node guid=\"a\" name=\"Tarnwell.Tests.XmlNode\"> <unknown>1</unknown> <label>A</label> <z>4</z> </node>\n"
        "    <node guid=\"b\" name=\"Tarnwell.Tests.XmlNode\"/>\n"
        "  </nodes>\n"
        "  <relations><weird/><associate source-guid=\"a\" target-guid=\"b\" card=\"*:*\"/></relations>\n"
        "</graph>";
    auto g = std::make_shared<Graph>("x");
    Read(*g, text);
    // No text: "Module"; no flag: not presentable; no name element: the empty name.
    EXPECT_EQ(State(*g), "Module||hidden|a b |a>b: ");
    auto a = std::static_pointer_cast<XmlNode>(g->InternalNodes().ToVector()[0]);
    EXPECT_EQ(a->Label, "A");
    EXPECT_EQ(a->Geometric().Z(), 4);
    // What the file does not state keeps its initial value.
    EXPECT_EQ(std::static_pointer_cast<XmlNode>(g->InternalNodes().ToVector()[1])->Label, "initial");
    auto noText = std::make_shared<Graph>("y");
    Read(*noText, "<graph guid=\"g\"/>");
    EXPECT_EQ(noText->GetName().Text(), "Module");
}

TEST(GraphXmlTest, TheOlderDiagramFormGetsNewIds) {
    RegisterKinds();
    const std::string text =
        "<diagram text=\"Old\" guid=\"ignored\">"
        "<nodes><node id=\"1\" name=\"Tarnwell.Tests.XmlNode\"><label>L</label></node>"
        "<node id=\"2\" name=\"Tarnwell.Tests.XmlNode\"/></nodes>"
        "<relations><associate source-id=\"1\" target-id=\"2\" card=\"*:*\"><name>Tarnwell.SFM.AuxWithName</name>"
        "</associate><associate source-id=\"2\" target-id=\"1\" card=\"*:*\"><name>Tarnwell.SFM.Other</name>"
        "</associate></relations></diagram>";
    auto g = std::make_shared<Graph>("old");
    Read(*g, text, true);
    EXPECT_EQ(g->GetName().Text(), "Old");
    EXPECT_EQ(g->Id().size(), 36u);
    EXPECT_NE(g->Id(), "old");
    EXPECT_TRUE(g->IsPresentable());
    const NodeRange nodes = g->InternalNodes().ToVector();
    ASSERT_EQ(nodes.size(), 2u);
    ASSERT_TRUE(nodes[0]->LegacyId() && nodes[1]->LegacyId());
    EXPECT_EQ(*nodes[0]->LegacyId(), "1");
    EXPECT_EQ(*nodes[1]->LegacyId(), "2");
    EXPECT_EQ(nodes[0]->Id().size(), 36u);
    EXPECT_NE(nodes[0]->Id(), nodes[1]->Id());
    EXPECT_EQ(std::static_pointer_cast<XmlNode>(nodes[0])->Label, "L");
    const std::vector<Relation> relations = GraphWriter::RelationsOf(nodes);
    ASSERT_EQ(relations.size(), 2u);
    EXPECT_EQ(relations[0].Descriptor().Name(), "Tarnwell.SFM.AuxiliaryWithName");
    EXPECT_EQ(relations[1].Descriptor().Name(), "Tarnwell.SFM.Other");
}

TEST(GraphXmlTest, OnlyAModelingGraphWritesItsModule) {
    RegisterKinds();
    ::Tarnwell::Xml::XmlWriter plain;
    GraphWriter::WriteModel(plain, *std::make_shared<Graph>("g"));
    EXPECT_EQ(plain.ToString(), "");

    auto g = std::make_shared<ModelGraph>("m");
    g->SetName(Names::Name::FromText("Stocks"));
    ::Tarnwell::Xml::XmlWriter bare;
    GraphWriter::WriteModel(bare, *g);
    EXPECT_EQ(bare.ToString(), "<module text-id=\"Stocks\" />");

    g->SetDescription("d");
    g->Nodes().AddRange({MakeXml("a"), MakeNamed("x", "Level"), MakeNamed("y", "Flow")});
    ::Tarnwell::Xml::XmlWriter full;
    GraphWriter::WriteModel(full, *g);
    EXPECT_EQ(full.ToString(),
              "<module text-id=\"Stocks\">\n"
              "\t<description>d</description>\n"
              "\t<elements>\n"
              "\t\t<variable name=\"Flow\" />\n"
              "\t\t<variable name=\"Level\" />\n"
              "\t</elements>\n"
              "</module>");
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Testing

