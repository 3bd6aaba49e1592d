/*
 * Checks how a partition is written to XML and read back. The writer nests an activation element
 * for each space that is only activated and ends in a selection element wherever a name is
 * selected, since everything below that is implied. The reader matches names by their text-id,
 * replaces the previous content and records the result as one undo step. Input that is not well
 * formed throws and must leave both the partition and the log as they were.
 */
#include <gtest/gtest.h>

#include "TestTree.h"
#include "model/actions/ActionLogger.h"
#include "model/names/LoggingNamePartition.h"
#include "model/names/NamePartitionXml.h"

using namespace Tarnwell::Names;
using namespace Tarnwell::Names::Testing;
using namespace Tarnwell::Xml;

namespace {

// "Model 1" and "Stock 2" contain a space on purpose, because the written text-id has an
// underscore in its place.
struct Model {
    Tree tree;
    TestSpace* root = tree.Space("Model 1");
    TestSpace* a = tree.Space("A", root);
    TestSpace* b = tree.Space("B", a);
    TestItem* x = tree.Item("Stock 2", b);
    TestItem* y = tree.Item("Y", b);
    TestItem* c = tree.Item("C", root);
    NameStorage storage;
    Tarnwell::Actions::ActionLogger log;
    LoggingNamePartition p{root, &storage, &log};
};

std::string Write(NamePartition& p) {
    XmlWriter w;
    NamePartitionWriter::WriteXml(w, p);
    return w.ToString();
}

bool Read(NamePartition& p, const std::string& xml) {
    XmlReader r(xml);
    return NamePartitionReader::ReadXml(r, p);
}

// Gives one character per name, in the order passed in. A selected name is also activated, so S is
// tested first; A means activated only, and a dash means neither. Inclusion is not shown.
std::string State(NamePartition& p, std::initializer_list<INamed*> names) {
    std::string s;
    for (INamed* n : names) {
        auto r = p.Contains(n);
        s += r.IsSelected ? 'S' : (r.IsActivated ? 'A' : '-');
    }
    return s;
}

TEST(NamePartitionXml, WritesTheActivatedNames) {
    Model m;
    EXPECT_EQ(Write(m.p), "<partition />");
    m.p.Select(m.x, nullptr);
    EXPECT_EQ(Write(m.p), "<partition>\n\t<activation text-id=\"Model_1\">\n\t\t<activation text-id=\"A\">\n"
                          "\t\t\t<activation text-id=\"B\">\n\t\t\t\t<selection text-id=\"Stock_2\" />\n"
                          "\t\t\t</activation>\n\t\t</activation>\n\t</activation>\n</partition>");
    // Selecting the root absorbs the single selection below it, and the whole nested output
    // shrinks to one element.
    m.p.Select(m.root, m.p.AgentOf(m.root));
    EXPECT_EQ(Write(m.p), "<partition>\n\t<selection text-id=\"Model_1\" />\n</partition>");
}

TEST(NamePartitionXml, RoundTrips) {
    Model m;
    m.p.Select(m.x, nullptr);
    m.p.Select(m.c, nullptr);
    std::string xml = Write(m.p);
    // A second tree with equal names but other objects, so the read can succeed only by matching
    // texts.
    Model n;
    ASSERT_TRUE(Read(n.p, xml));
    EXPECT_EQ(State(n.p, {n.root, n.a, n.b, n.x, n.y, n.c}), "AAAS-S");
    EXPECT_EQ(Write(n.p), xml);
    // The whole read is one undo step.
    n.log.Undo();
    EXPECT_EQ(State(n.p, {n.root, n.a, n.b, n.x, n.y, n.c}), "------");
}

TEST(NamePartitionXml, ReadingReplacesTheContentAndSkipsWhatIsNotThere) {
    Model m;
    m.p.Select(m.y, nullptr);
    // Only "Stock 2" takes effect, written here with a space instead of an underscore. "Gone"
    // matches no name, elements without a text-id are skipped together with their content, and an
    // unknown element is ignored. C is an item with no X below it, so it isn't activated either.
    // The earlier selection of Y is replaced.
    ASSERT_TRUE(Read(m.p, "<partition><activation text-id=\"Model_1\">"
                          "<activation text-id=\"A\"><activation text-id=\"B\">"
                          "<selection text-id=\"Gone\"/><selection/><selection text-id=\"Stock 2\"/>"
                          "</activation></activation>"
                          "<activation text-id=\"C\"><selection text-id=\"X\"/></activation>"
                          "<activation><selection text-id=\"C\"/></activation>"
                          "<other text-id=\"C\"/></activation></partition>"));
    EXPECT_EQ(State(m.p, {m.root, m.a, m.b, m.x, m.y, m.c}), "AAAS--");
    // A root element that names another root selects nothing.
    ASSERT_TRUE(Read(m.p, "<partition><selection text-id=\"Other\"/></partition>"));
    EXPECT_EQ(State(m.p, {m.root, m.x}), "--");
    ASSERT_TRUE(Read(m.p, "<partition><selection text-id=\"Model 1\"/></partition>"));
    EXPECT_EQ(State(m.p, {m.root, m.a, m.b, m.x, m.y, m.c}), "SSSSSS");
    ASSERT_TRUE(Read(m.p, "<partition/>"));
    EXPECT_EQ(State(m.p, {m.root, m.x}), "--");
}

TEST(NamePartitionXml, StopsAtTheEndOfTheElement) {
    Model m;
    XmlReader r("<subdomain><partition><selection text-id=\"Model_1\"/></partition><next/></subdomain>");
    r.ReadStartElement("subdomain");
    ASSERT_TRUE(NamePartitionReader::ReadXml(r, m.p));
    // The reader stops on the end tag of the partition without stepping past it, so the caller's
    // next Read lands on the following element.
    EXPECT_EQ(r.NodeType(), XmlNodeType::EndElement);
    EXPECT_EQ(r.LocalName(), "partition");
    r.Read();
    EXPECT_TRUE(r.IsStartElement("next"));
    // An element other than a partition is answered with false, not with an exception.
    EXPECT_FALSE(NamePartitionReader::ReadXml(r, m.p));
}

TEST(NamePartitionXml, MalformedXmlLeavesThePartitionAsItWas) {
    Model m;
    m.p.Select(m.x, nullptr);
    int logged = m.log.Count();
    // A missing end, a mismatched end tag, a repeated attribute and a document type with an
    // entity. The first one holds a valid selection of A before it breaks off, so applying
    // elements while still parsing would show up in the state.
    const char* broken[] = {
        "<partition><activation text-id=\"Model_1\"><selection text-id=\"A\"/>",
        "<partition><activation text-id=\"Model_1\"></partition>",
        "<partition><selection text-id=\"Model_1\" text-id=\"A\"/></partition>",
        "<!DOCTYPE p [<!ENTITY e \"Model_1\">]><partition><selection text-id=\"&e;\"/></partition>",
    };
    for (const char* xml : broken) {
        EXPECT_THROW(Read(m.p, xml), XmlException) << xml;
        EXPECT_EQ(State(m.p, {m.root, m.a, m.b, m.x, m.y, m.c}), "AAAS--") << xml;
        EXPECT_EQ(m.log.Count(), logged);
        EXPECT_EQ(m.log.Depth(), 0);
    }
}

}  // namespace
