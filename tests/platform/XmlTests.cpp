/*
 * Tests of an XML pull reader and a matching writer, run through GoogleTest. A reader is built
 * over a text and stands before the first node; Read steps to the next one, while the helpers that
 * read text or markup move on by themselves, so many checks here are about where the cursor stands
 * after a call. The error tests keep the constructor and the reading loop inside one try block,
 * because a document may be refused at either point. The writer tests compare the finished text
 * exactly, and two of them feed it back to a reader to show that values survive the trip.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "HeapCounter.h"
#include "platform/InvalidOperationException.h"

#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

using namespace Tarnwell::Xml;

namespace {

// Walks one small document with the cursor calls, which depend on each other's end positions:
// IsStartElement moves over the declaration, comments and white space to the next tag, and the
// reading calls leave the cursor behind what they read.
TEST(XmlReader, CursorOperations) {
    XmlReader r("<?xml version=\"1.0\"?>\n<!-- c -->\n<project version=\"5.0\">\n\t<a text-id=\"x&amp;y\"/>\n\t<b>te<!--x-->xt</b>"
                "\n\t<c><d k=\"1\">in</d></c>\n</project>");
    ASSERT_TRUE(r.IsStartElement("project"));
    EXPECT_EQ(r.Depth(), 0);
    EXPECT_EQ(r.GetAttribute("version"), "5.0");
    EXPECT_FALSE(r.GetAttribute("missing").has_value());
    r.ReadStartElement("project");
    ASSERT_TRUE(r.IsStartElement("a"));
    EXPECT_TRUE(r.IsEmptyElement());
    EXPECT_EQ(r.Depth(), 1);
    EXPECT_EQ(r.GetAttribute("text-id"), "x&y");
    // The element is empty, so Skip has no end tag to look for and simply passes it; the white
    // space behind it is crossed by the next IsStartElement.
    r.Skip();
    ASSERT_TRUE(r.IsStartElement("b"));
    // The comment splits the content into "te" and "xt"; both pieces are joined, and the cursor
    // ends behind the end tag of b.
    EXPECT_EQ(r.ReadElementContentAsString(), "text");
    ASSERT_TRUE(r.IsStartElement("c"));
    EXPECT_EQ(r.ReadInnerXml(), "<d k=\"1\">in</d>");
    // ReadInnerXml has consumed the end tag of c as well, so only a line feed lies between the
    // cursor and the end tag of project.
    r.MoveToContent();
    EXPECT_EQ(r.NodeType(), XmlNodeType::EndElement);
    r.ReadEndElement();
    // Nothing follows the root, so looking for content runs to the end of the document and reports
    // None instead of throwing.
    EXPECT_EQ(r.MoveToContent(), XmlNodeType::None);
    EXPECT_TRUE(r.IsEof());
}

// A project's text is large: the reader of a checked text reads it where it is, node for node
// as a reader of its own copy would, and holds no copy of it.
TEST(XmlReader, ReadsACheckedTextInPlace) {
    std::string doc = "<project version=\"5.0\">";
    for (int i = 0; i < 4000; ++i)
        doc += "\n\t<node id=\"n" + std::to_string(i) + "\"><x>" + std::to_string(i) + "</x></node>";
    doc += "\n</project>";
    // One string per node with type, name, depth and id, so that two walks can be compared as a
    // whole; value_or covers the nodes without an id.
    auto walk = [](XmlReader& r) {
        std::vector<std::string> seen;
        while (r.Read())
            seen.push_back(std::to_string(static_cast<int>(r.NodeType())) + " " + r.Name() + " " +
                           std::to_string(r.Depth()) + " " + r.GetAttribute("id").value_or(""));
        return seen;
    };
    const CheckedXml checked = XmlReader::Precheck(doc);
    std::vector<std::string> copied, inPlace;
    // Both measured blocks build the same list of strings, so its memory cancels out in the
    // difference. What remains must be at least the size of the text, which is the copy the second
    // reader does without.
    const std::int64_t copying = Tarnwell::Testing::HeapCounter::PeakOf([&] {
        XmlReader r(checked);
        copied = walk(r);
    });
    const std::int64_t reading = Tarnwell::Testing::HeapCounter::PeakOf([&] {
        XmlReader r(checked, XmlReader::InPlace{});
        inPlace = walk(r);
    });
    // Each of the 4000 rounds gives 6 nodes: white space, node, x, its text, and two end tags. The
    // start of project, the last white space and the end of project add 3, which makes 24003.
    ASSERT_EQ(copied.size(), 4000u * 6 + 3);
    EXPECT_EQ(inPlace, copied);
    EXPECT_GE(copying - reading, static_cast<std::int64_t>(doc.size()));

    const std::string broken = "<r>\n  <a></b>\n</r>";
    // Precheck stands outside the try block, so it has to let the mismatched end tag through; the
    // error must come from reading, with its line counted in the text that is read in place.
    const CheckedXml bad = XmlReader::Precheck(broken);
    XmlReader r(bad, XmlReader::InPlace{});
    try {
        while (r.Read()) {}
        FAIL();
    } catch (const XmlException& e) {
        EXPECT_EQ(e.LineNumber(), 2);
    }
}

// Plain values are read in place and everything else through the parser's own look-up: both give
// what the document says, and a name finds only the attribute of that qualified name.
TEST(XmlReader, AttributesOfEveryFormReadAsTheDocumentGivesThem) {
    // The value of s holds a literal tab, which XML's attribute normalisation turns into a space,
    // hence the three spaces expected below. The references in x must be resolved: x, &, y, A, <.
    XmlReader r("<r xmlns:p=\"urn:p\" a=\"1\" e=\"\" x=\"x&amp;y&#65;&lt;\" s=\" \t \" p:a=\"ns\" "
                "u=\"\xD0\xB6\"><c xmlns=\"urn:d\" p:k=\"2\"/></r>");
    ASSERT_TRUE(r.IsStartElement("r"));
    // The empty value of e and a missing attribute must stay apart: one is an empty string, the
    // other nullopt. The root declares only the prefix p, so plain xmlns is not found there.
    const std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
        {"a", "1"},          {"e", ""},           {"x", "x&yA<"},     {"s", "   "},
        {"p:a", "ns"},       {"u", "\xD0\xB6"},    {"xmlns:p", "urn:p"}, {"xmlns", std::nullopt},
        {"k", std::nullopt}, {"missing", std::nullopt},
    };
    for (const auto& [name, value] : cases) {
        EXPECT_EQ(r.GetAttribute(name), value) << name;
        // The view of the same value, also where the parser puts the value together.
        const std::optional<std::string_view> view = r.GetAttributeView(name);
        // Presence is compared first because the contents may only be looked at when both sides
        // hold a value.
        EXPECT_EQ(view.has_value(), value.has_value()) << name;
        if (view && value) {
            EXPECT_EQ(*view, *value) << name;
        }
    }
    r.Read();
    ASSERT_EQ(r.NodeType(), XmlNodeType::Element);
    ASSERT_EQ(r.LocalName(), "c");
    EXPECT_EQ(r.GetAttribute("xmlns"), "urn:d");
    // The element has p:k but no plain k; a match on the local name alone would wrongly find 2.
    EXPECT_FALSE(r.GetAttribute("k").has_value());
    EXPECT_EQ(r.GetAttribute("p:k"), "2");
    // The empty element c has no end tag node, so this step lands on the end tag of r. The
    // attributes of the start tag must not be seen from there.
    r.Read();
    EXPECT_FALSE(r.GetAttribute("a").has_value());
}

TEST(XmlReader, OuterXmlAndSkippingNestedElements) {
    // The x inside x shows that the end of an element is found by nesting and not by the next tag
    // of the same name.
    XmlReader r("<r><x a=\"1\"><y/><x/></x><z/></r>");
    r.ReadStartElement("r");
    ASSERT_TRUE(r.IsStartElement("x"));
    EXPECT_EQ(r.ReadOuterXml(), "<x a=\"1\"><y/><x/></x>");
    EXPECT_TRUE(r.IsStartElement("z"));
    // After skipping the empty z the cursor is on the end tag of r, and not beyond it.
    r.Skip();
    EXPECT_EQ(r.NodeType(), XmlNodeType::EndElement);
}

// Every node tells its own place: the first character of its name (elements, end tags,
// processing instructions) or of its content, counted in characters; a carriage return alone
// ends a line, one before a line feed does not. Messages about a node give that place.
TEST(XmlReader, NodesTellTheirOwnPlace) {
    const std::string doc =
        "<?xml version=\"1.0\"?>\n<!-- c -->\n<project version=\"5.0\">\n\t<a "
        "text-id=\"x&amp;y\"/>\n\t<b>te<!--x-->xt</b>"
        "\n\t<c><d k=\"1\">in</d></c><?pi x?><![CDATA[cd]]>\r\n\xD0\xB6\xD0\xB6<e/>\r<f/>\n</project>";
    using T = XmlNodeType;
    // The defaulted comparison lets the whole list be checked at once, and a failure show where
    // the two sequences differ.
    struct Place {
        T type;
        std::string name;
        int line, position;
        bool operator==(const Place&) const = default;
    };
    const std::vector<Place> expected = {
        {T::Comment, "#comment", 2, 5},
        {T::Element, "project", 3, 2},
        {T::SignificantWhitespace, "#text", 3, 24},
        {T::Element, "a", 4, 3},
        {T::SignificantWhitespace, "#text", 4, 24},
        {T::Element, "b", 5, 3},
        {T::Text, "#text", 5, 5},
        {T::Comment, "#comment", 5, 11},
        {T::Text, "#text", 5, 15},
        {T::EndElement, "b", 5, 19},
        {T::SignificantWhitespace, "#text", 5, 21},
        {T::Element, "c", 6, 3},
        {T::Element, "d", 6, 6},
        {T::Text, "#text", 6, 14},
        {T::EndElement, "d", 6, 18},
        {T::EndElement, "c", 6, 22},
        {T::ProcessingInstruction, "pi", 6, 26},
        {T::CDATA, "#cdata-section", 6, 41},
        {T::Text, "#text", 6, 46},
        {T::Element, "e", 7, 4},
        {T::SignificantWhitespace, "#text", 7, 7},
        {T::Element, "f", 8, 2},
        {T::SignificantWhitespace, "#text", 8, 5},
        {T::EndElement, "project", 9, 3},
    };
    XmlReader r(doc);
    // Before the first Read there is no current node, and the line is 0.
    EXPECT_EQ(r.LineNumber(), 0);
    std::vector<Place> seen;
    while (r.Read()) seen.push_back({r.NodeType(), r.Name(), r.LineNumber(), r.LinePosition()});
    EXPECT_EQ(seen, expected);
    // After the last node the place is the end of the input: the closing tag of project has 10
    // characters, so the position just behind it is 11.
    EXPECT_EQ(r.LineNumber(), 9);
    EXPECT_EQ(r.LinePosition(), 11);

    XmlReader m("<r>\n\t<a>\n\t\t<b/>\n\t</a>\n</r>");
    m.ReadStartElement("r");
    m.ReadStartElement("a");
    try {
        m.ReadEndElement();
        ADD_FAILURE();
    } catch (const XmlException& e) {
        EXPECT_STREQ(e.what(), "End element expected, found Element. Line 3, position 4.");
    }
}

// Text is read as the document gives it wherever the parser joins it from pieces: around
// references, across the chunks it is parsed in, after a line end it normalises, and in a
// document it converts from another encoding.
TEST(XmlReader, TextReadsAsTheDocumentGivesIt) {
    const std::string longText(1500, 'x');
    // 400 two-byte characters make 800 bytes, so pieces of this text can meet in the middle of a
    // run of multi-byte characters.
    const std::string wide = [] {
        std::string w;
        for (int i = 0; i < 400; ++i) w += "\xD0\xB6";
        return w;
    }();
    // Each pair is a document and the text expected from it. A carriage return, alone or before a
    // line feed, reads as one line feed, and the ISO-8859-1 byte E9 becomes the two UTF-8 bytes C3
    // A9. The first expected text is split in two literals because the hex escape would otherwise
    // take the following e as another digit.
    const std::pair<std::string, std::string> cases[] = {
        {"<r>a&lt;b&gt;c&amp;d&#x436;e&#65;</r>",
         "a<b>c&d\xD0\xB6"
         "eA"},
        {"<r>" + longText + "&amp;" + longText + "</r>", longText + "&" + longText},
        {"<r>" + wide + "\r\n" + wide + "</r>", wide + "\n" + wide},
        {"<r>a\rb\r\nc</r>", "a\nb\nc"},
        {"<r><![CDATA[" + longText + "]]><![CDATA[<&>]]></r>", longText + "<&>"},
        {"<r>" + longText + "<!-- c -->" + wide + "</r>", longText + wide},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>" + longText + "\xE9</r>", longText + "\xC3\xA9"},
    };
    for (const auto& [doc, text] : cases) {
        XmlReader r(doc);
        ASSERT_TRUE(r.IsStartElement("r"));
        EXPECT_EQ(r.ReadElementContentAsString(), text) << doc.substr(0, 60);
    }
    // The same conversion for attributes: a short value that changes its length in UTF-8 and a
    // long one that does not.
    XmlReader a("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xE9\" b=\"" + longText + "\"/>");
    ASSERT_TRUE(a.IsStartElement("r"));
    EXPECT_EQ(a.GetAttribute("a"), "\xC3\xA9");
    EXPECT_EQ(a.GetAttribute("b"), longText);
}

// Values are read where the parser holds them in its input: so every value must read the same
// wherever the document's chunks end and however far the parser has moved its input on.
TEST(XmlReader, ValuesReadTheSameWhereverTheParsersInputEnds) {
    const std::string word(50, 'v');
    // One element mixes values that can be taken as they stand with values that must be put
    // together: references, a CRLF inside an attribute, and text followed by CDATA. It is 319
    // bytes long, so 120 of them give about 38 kB of input.
    std::string element = "<e a=\"" + word + "\" b=\"x&amp;y&#65;\" c=\"\xD0\xB6" + word + "\" d=\"1\r\n2\"> " + word +
                          "\r\n" + word + " &lt; w<![CDATA[" + word + "]]></e>\n\t";
    // The filler in f pushes everything after it along in steps of 7 bytes, from 0 to 595, so the
    // ends of the parser's input fall on different parts of the element.
    for (std::size_t shift = 0; shift < 600; shift += 7) {
        std::string doc = "<project><f>" + std::string(shift, 'f') + "</f>";
        for (int i = 0; i < 120; ++i) doc += element;
        doc += "</project>";
        CheckedXml kept = XmlReader::Precheck(doc);
        // The scan runs over the checked text before the in-place reader is made on it. That
        // reader must still start at the beginning, which the count of 120 elements confirms.
        ASSERT_TRUE(XmlReader::ScanAndKeep(kept, "project", "a", [](const std::optional<std::string>&) {}));
        XmlReader copied(doc);
        XmlReader inPlace(kept, XmlReader::InPlace{});
        for (XmlReader* r : {&copied, &inPlace}) {
            int elements = 0;
            while (r->Read()) {
                if (r->IsAtElement("f")) {
                    // With a shift of 0 the element f has no text node; this step then lands on
                    // its end tag, whose value is empty and equals the empty filler.
                    r->Read();
                    EXPECT_EQ(r->Value(), std::string(shift, 'f'));
                }
                if (!r->IsAtElement("e")) continue;
                ++elements;
                EXPECT_EQ(r->GetAttributeView("a"), word) << shift;
                EXPECT_EQ(r->GetAttribute("b"), "x&yA") << shift;
                EXPECT_EQ(r->GetAttribute("c"), "\xD0\xB6" + word) << shift;
                // The CRLF first becomes one line feed and then, as in any attribute value, a
                // space: one space and not two.
                EXPECT_EQ(r->GetAttribute("d"), "1 2") << shift;
                EXPECT_EQ(r->ReadElementContentAsString(), " " + word + "\n" + word + " < w" + word) << shift;
                // Reading the content has already moved the cursor past the end tag to the white
                // space between elements, so the Read of the loop goes on without missing the next
                // e.
                EXPECT_EQ(r->NodeType(), XmlNodeType::SignificantWhitespace);
                EXPECT_EQ(r->Value(), "\n\t");
            }
            EXPECT_EQ(elements, 120) << shift;
        }
    }
}

// A prefix means what the innermost declaration of it says, on every node of a long document:
// the reader follows the declarations of the open elements however it moves on.
TEST(XmlReader, PrefixesResolveOnEveryNodeOfALongDocument) {
    std::string doc = "<r xmlns:p=\"urn:outer\">";
    for (int i = 0; i < 700; ++i) {
        const std::string k = std::to_string(i);
        // Every third e declares p anew and so hides the outer declaration for itself and its
        // child: in round 3 p:c is in urn:3, in round 4 in urn:outer. The p:e that follows stands
        // outside e and must be back in urn:outer.
        doc += i % 3 == 0 ? "<e xmlns:p=\"urn:" + k + "\" p:a=\"" + k + "\"><p:c/></e>"
                          : "<e p:a=\"" + k + "\"><p:c/></e>";
        doc += "<p:e/>\n";
    }
    doc += "</r>";
    XmlReader r(doc);
    int elements = 0;
    while (r.Read()) {
        if (!r.IsAtElement("e")) continue;
        const int i = elements++;
        const std::string uri = i % 3 == 0 ? "urn:" + std::to_string(i) : "urn:outer";
        EXPECT_EQ(r.GetAttribute("p:a"), std::to_string(i)) << i;
        // A declaration is found as an attribute only on the element that carries it; an inherited
        // one gives nullopt although the prefix resolves.
        EXPECT_EQ(r.GetAttribute("xmlns:p"), i % 3 == 0 ? std::optional(uri) : std::nullopt) << i;
        r.Read();
        EXPECT_EQ(r.NamespaceUri(), uri) << i;
        EXPECT_EQ(r.Name(), "p:c") << i;
        // Two steps: to the end tag of e and on to p:e. The next Read of the loop then reaches the
        // line feed, so p:e itself is not tested by IsAtElement above.
        r.Read();
        r.Read();
        EXPECT_EQ(r.NamespaceUri(), "urn:outer") << i;
    }
    EXPECT_EQ(elements, 700);
}

// The markup of an element is written as libxml2 writes a copy of it: a namespace declared
// outside it is declared on the outermost element that uses it.
TEST(XmlReader, InnerAndOuterXmlDeclareTheNamespacesTheyUse) {
    const std::string doc =
        "<r xmlns:p=\"urn:p\" xmlns=\"urn:d\"><a p:x=\"1&amp;&#9;b\"><p:b/>t&lt;&#13;<c/></a><e>\xD0\xB6</e></r>";
    XmlReader outer(doc);
    outer.ReadStartElement("r");
    ASSERT_EQ(outer.MoveToContent(), XmlNodeType::Element);
    // Both namespaces are declared on r, so the copy of a has to declare them itself. The tab and
    // the carriage return stay references: written literally, they would be read back as a space
    // and a line feed.
    EXPECT_EQ(outer.ReadOuterXml(),
              "<a xmlns=\"urn:d\" xmlns:p=\"urn:p\" p:x=\"1&amp;&#9;b\"><p:b/>t&lt;&#13;<c/></a>");
    EXPECT_EQ(outer.ReadOuterXml(), "<e xmlns=\"urn:d\">\xD0\xB6</e>");
    XmlReader inner(doc);
    inner.ReadStartElement("r");
    ASSERT_EQ(inner.MoveToContent(), XmlNodeType::Element);
    // Without the tag of a there is no common outer element, so p is declared on p:b and the
    // default namespace on c, each where it is first needed.
    EXPECT_EQ(inner.ReadInnerXml(), "<p:b xmlns:p=\"urn:p\"/>t&lt;&#13;<c xmlns=\"urn:d\"/>");
    EXPECT_EQ(inner.LocalName(), "e");
}

TEST(XmlReader, ChildElementInTextContentIsAnError) {
    // The text before y is not returned as a partial result: a child element makes the whole call
    // fail.
    XmlReader r("<r><x>a<y/></x></r>");
    r.ReadStartElement("r");
    EXPECT_THROW(r.ReadElementContentAsString(), XmlException);
}

// Hostile and broken documents give clean exceptions with a message, never expansion or access.
TEST(XmlReader, HostileInputIsRefused) {
    // Each level names the one below ten times, so lol9 would stand for 10^9 copies of "lol",
    // three billion characters.
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
        "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
        "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">"
        "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">"
        "<!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">"
        "<!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">"
        "<!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">"
        "<!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">"
        "<!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">"
        "<!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">]>"
        "<lolz>&lol9;</lolz>";
    const std::string external =
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]><r>&xxe;</r>";
    const std::string undeclared = "<r>&xxe;</r>";
    const std::string truncated = "<project><partition><activation text-id=\"P\">";
    const std::string badUtf8 = "<r a=\"\xC3\x28\">\xFF\xFE</r>";
    const std::string twoRoots = "<a/><b/>";
    const std::string empty;
    for (const std::string* doc : {&laughs, &external, &undeclared, &truncated, &badUtf8, &twoRoots, &empty}) {
        try {
            XmlReader r(*doc);
            while (r.Read()) {
                // Values are asked for as well, so that a document which passes the step to a node
                // is also tried where its contents are put together.
                if (r.NodeType() == XmlNodeType::Element) r.GetAttribute("a");
                if (r.NodeType() == XmlNodeType::Text) r.Value();
            }
            // An empty document may either throw or simply give no nodes; the others must throw.
            if (!doc->empty()) ADD_FAILURE() << "accepted: " << *doc;
        } catch (const XmlException& e) {
            EXPECT_GT(std::string(e.what()).size(), 10u) << *doc;
        }
    }
}

TEST(XmlReader, ElementTextAndChildVisits) {
    XmlReader r("<r>\n\t<a/>\n\t<b>x<!--c-->y</b>\n\t<c><d/></c>\n</r>");
    std::vector<std::string> seen;
    // The callback is called for white space between the children too, so it filters for elements
    // itself. It may consume a child, and the visit goes on from where it left the cursor.
    EXPECT_TRUE(VisitChildren(r, [&](XmlReader& x) {
        if (x.NodeType() != XmlNodeType::Element) return;
        std::string name = x.LocalName();
        if (name == "c") {
            // ReadElementText refuses a child element with InvalidOperationException, where
            // ReadElementContentAsString throws XmlException. The refused call has already moved
            // to d, so the Skip below passes d and not c.
            EXPECT_THROW(x.ReadElementText(), Tarnwell::InvalidOperationException);
            x.Skip();  // on to the end tag of c
            return;
        }
        seen.push_back(name + "=" + x.ReadElementText());
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"a=", "b=xy"}));
    EXPECT_EQ(r.NodeType(), XmlNodeType::EndElement);
    XmlReader empty("<r/>");
    // For an empty element the result is false, the callback is not run and the cursor stays on
    // the element, so the caller has no end tag to read.
    EXPECT_FALSE(VisitChildren(empty, [](XmlReader&) { ADD_FAILURE(); }));
    EXPECT_EQ(empty.NodeType(), XmlNodeType::Element);
    XmlReader start("<r><a/></r>");
    start.ReadStartElement();
    EXPECT_THROW(start.ReadContentAsString(), Tarnwell::InvalidOperationException);
}

// Text, white space and character data are told apart only when asked; asking first whether the
// node is an element or text, or reading its text, gives the same answers as asking at once.
TEST(XmlReader, TellsTextFromWhiteSpaceWhenAsked) {
    const std::string doc =
        "<r>\n\t<a> </a>\n\t<b xml:space=\"preserve\">\n\t\t<c>\t</c> x </b>\n\t<![CDATA[ ]]>t<!--c-->\n</r>";
    using T = XmlNodeType;
    // White space is one kind here: the parser says which of the two.
    auto kind = [](T t) { return t == T::SignificantWhitespace ? T::Whitespace : t; };
    // The list puts both kinds of white space under one name, but CDATA stays CDATA even when it
    // holds a single space.
    const std::vector<T> expected{T::Element,    T::Whitespace, T::Element,    T::Whitespace, T::EndElement,
                                  T::Whitespace, T::Element,    T::Whitespace, T::Element,    T::Whitespace,
                                  T::EndElement, T::Text,       T::EndElement, T::Whitespace, T::CDATA,
                                  T::Text,       T::Comment,    T::Whitespace, T::EndElement};
    std::vector<T> first;
    // Round 0 asks for the type at once, round 1 asks about element and text first, round 2 asks
    // about an element only after IsTextNode. The answers of round 0 are the measure for the other
    // two.
    for (int asking = 0; asking < 3; ++asking) {
        SCOPED_TRACE(asking);
        XmlReader r(doc);
        std::vector<T> seen;
        while (r.Read()) {
            if (asking == 1) {
                EXPECT_FALSE(r.IsAtElement("x"));
                // The right side lists the values of all text-like nodes in this document, white
                // space and CDATA included. The comment c and the tags match none of them.
                EXPECT_EQ(r.IsTextNode(), r.Value() == " " || r.Value() == "\t" || r.Value() == " x " ||
                                              r.Value() == "t" || r.Value().find('\n') != std::string::npos);
            }
            if (asking == 2 && r.IsTextNode()) {
                EXPECT_FALSE(r.IsAtElement());
            }
            seen.push_back(r.NodeType());
            EXPECT_EQ(r.IsAtElement(), seen.back() == T::Element);
        }
        std::vector<T> kinds;
        for (T t : seen) kinds.push_back(kind(t));
        EXPECT_EQ(kinds, expected);
        if (asking == 0) first = seen;
        // This compares the unmapped types, so the choice between the two kinds of white space
        // must not depend on the order of the questions either.
        EXPECT_EQ(seen, first);
    }
    XmlReader r(doc);
    ASSERT_TRUE(r.IsStartElement("r"));
    r.Read();
    EXPECT_EQ(r.MoveToContent(), T::Element);
    EXPECT_EQ(r.ReadElementText(), " ");
    r.Read();
    ASSERT_TRUE(r.IsStartElement("b"));
    r.Read();
    // White space is returned as content when the cursor stands on it, and the call stops in front
    // of c, which the next line reads.
    EXPECT_EQ(r.ReadContentAsString(), "\n\t\t");
    // ReadElementText stops on the end tag of c, unlike ReadElementContentAsString, which passes
    // it. That is why one Read leads to the text " x "; a call that went further would lose it.
    EXPECT_EQ(r.ReadElementText(), "\t");
    r.Read();
    EXPECT_EQ(r.MoveToContent(), T::Text);
    EXPECT_EQ(r.ReadContentAsString(), " x ");
}

TEST(XmlReader, DoctypeMessageAndErrorPosition) {
    try {
        XmlReader r("<!DOCTYPE r><r/>");
        r.MoveToContent();
        FAIL();
    } catch (const XmlException& e) {
        EXPECT_NE(std::string(e.what()).find("DTD is prohibited"), std::string::npos);
    }
    try {
        XmlReader r("<r>\n  <a></b>\n</r>");
        while (r.Read()) {
        }
        FAIL();
    } catch (const XmlException& e) {
        EXPECT_EQ(e.LineNumber(), 2);
        EXPECT_NE(std::string(e.what()).find("Line 2"), std::string::npos) << e.what();
    }
}

// Reads a document to its end and gives the message of the XmlException, or "accepted" if there
// was none. Other exception types pass through and fail the test.
std::string ErrorOf(const std::string& doc) {
    try {
        XmlReader r(doc);
        while (r.Read()) {
        }
    } catch (const XmlException& e) {
        return e.what();
    }
    return "accepted";
}

std::string WithAttributes(std::size_t count) {
    std::string doc = "<project>\n\t<a/>\n\t<node";
    for (std::size_t i = 0; i < count; ++i) doc += " a" + std::to_string(i) + "=\"" + (i % 2 ? ">" : "'") + "\"";
    return doc + "/>\n</project>";
}

// libxml2 checks an element's attributes for duplicates pairwise: a small file with one huge
// element would stall the parser, so the reader refuses it before parsing, in linear time.
TEST(XmlReader, RefusesAnElementWithTooManyAttributes) {
    // 129 is the first count over the limit; 128 is read below, which pins the boundary from both
    // sides.
    for (std::size_t count : {std::size_t{129}, std::size_t{1024}, std::size_t{100000}})
        EXPECT_EQ(ErrorOf(WithAttributes(count)), "An element has more than 128 attributes. Line 3, position 2.");
    XmlReader r(WithAttributes(128));
    while (r.Read() && !r.IsAtElement("node")) {
    }
    ASSERT_TRUE(r.IsAtElement("node"));
    EXPECT_EQ(r.AttributeCount(), 128);
    // Quotes in comments, character data, processing instructions and end tags count for nothing.
    std::string quotes(5000, '"');
    EXPECT_EQ(ErrorOf("<r><!--" + quotes + "--><![CDATA[" + quotes + "]]><?pi " + quotes + "?><x a=\"1\"/></r>"),
              "accepted");
}

// A name given twice in one start tag is refused before parsing, at its second place; names
// that only differ, or that repeat in other tags, are read.
TEST(XmlReader, RefusesANameGivenTwiceInOneStartTag) {
    struct Case {
        std::string doc;
        std::string error;
    };
    // As many attributes as the limit allows, all different and in falling order, so the check for
    // duplicates must neither depend on sorted names nor mistake a1 for a10.
    const std::string many = "<r><e" + [] {
        std::string a;
        for (int i = 0; i < 128; ++i) a += " a" + std::to_string(127 - i) + "='" + std::to_string(i) + "'";
        return a;
    }() + "/></r>";
    // In the first case the bracket is at 2, the first a at 5, b at 11 and the second a at 17. A >
    // inside quotes does not end the tag, prefixes belong to the name, and a long name is cut to
    // 80 characters in the message. With two repeated names the earlier repeat is reported, c7 and
    // not b, and an unfinished tag is still checked.
    const Case cases[] = {
        {"<r>\n <e a=\"1\" b='2' a=\"3\"/></r>", "Attribute a redefined Line 2, position 17."},
        {"<r><e b='>' a='1'\n\ta = '2' b='3'/></r>", "Attribute a redefined Line 2, position 2."},
        {"<r><e x:a='1' a='2' y:a='3' x:a='4'></e></r>", "Attribute x:a redefined Line 1, position 29."},
        {"<r><e " + std::string(200, 'n') + "='1' " + std::string(200, 'n') + "='2'/></r>",
         "Attribute " + std::string(80, 'n') + "... redefined Line 1, position 212."},
        {"<r><e a='1' ab='2' b='3'/><e a='4'/><!-- <e a='1' a='2'/> --></r>", "accepted"},
        {many, "accepted"},
        {"<r><e b='0' a='1'" + [] {
             std::string a;
             for (int i = 0; i < 20; ++i) a += " c" + std::to_string(i) + "='" + std::to_string(i) + "'";
             return a;
         }() + " c7='x' b='y'/></r>",
         "Attribute c7 redefined Line 1, position 179."},
        {"<r><e a='1' a='2'", "Attribute a redefined Line 1, position 13."},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.doc), c.error) << c.doc.substr(0, 60);
}

TEST(XmlReader, RefusesDeepNestingAndForeignEncodings) {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    EXPECT_NE(ErrorOf(deep).find("depth"), std::string::npos);
    // The first two texts are UTF-16 with and without a byte order mark. They need an explicit
    // length because the zero bytes would otherwise end the string. The last two are refused for
    // the encoding they declare.
    for (const std::string& doc : {std::string("\xFF\xFE<\0r\0/\0>\0", 10), std::string("<\0r\0/\0>\0", 8),
                                   std::string("<?xml version=\"1.0\" encoding=\"UTF-7\"?><r/>"),
                                   std::string("<?xml version='1.0' encoding='Shift_JIS'?><r/>")})
        EXPECT_NE(ErrorOf(doc).find("project files are UTF-8"), std::string::npos) << doc;
    EXPECT_EQ(ErrorOf("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xE9</r>"), "accepted");
}

// What the tree builder refused, the reader still refuses in its words: too deep a nesting, an
// xml:id that is no name or is given twice.
TEST(XmlReader, RefusesWhatATreeOfTheDocumentWouldNotHold) {
    std::string deep = "<r>";
    for (int i = 0; i < 300; ++i) deep += "<a>";
    // The depth error is at the bracket closing the 257th a: 3 characters for <r> and 257 times 3
    // give 774. An id may not begin with a digit, and the places of the two id errors are just
    // behind the closing quote of the value.
    const std::pair<std::string, std::string> cases[] = {
        {deep, "Excessive depth in document: 256 use XML_PARSE_HUGE option Line 1, position 774."},
        {"<r xml:id=\"1x\"/>", "xml:id : attribute value 1x is not an NCName Line 1, position 15."},
        {"<r><a xml:id=\"x\"/><b xml:id=\"x\"/></r>", "ID x already defined Line 1, position 32."},
        {"<r><a xml:id=\"x\"/><b xml:id=\"y\"/></r>", "accepted"},
    };
    for (const auto& [doc, error] : cases) EXPECT_EQ(ErrorOf(doc), error) << doc.substr(0, 40);
}

// The parser's limits on one text, name or value speak of its internals ("Huge input lookup"):
// the message says what the document holds, and where, and comes as a text to translate.
TEST(XmlReader, ATooLongTextNameOrValueIsRefusedInWordsOfTheDocument) {
    // libxml2's usual limits are 10,000,000 for a text or value and 50,000 for a name, so this is
    // one character over and the name of 60,000 below is over as well.
    const std::string huge(10'000'001, 'x');
    const std::string docs[] = {"<r>\n<a>" + huge + "</a></r>", "<r>\n<a b=\"" + huge + "\"/></r>",
                                "<r>\n<" + std::string(60000, 'n') + "/></r>", "<r>\n<!--" + huge + "--></r>",
                                "<r>\n<?pi " + huge + "?></r>", "<r>\n<![CDATA[" + huge + "]]></r>"};
    for (const auto& doc : docs) {
        try {
            XmlReader r(doc);
            while (r.Read()) {
            }
            ADD_FAILURE() << "accepted";
        } catch (const XmlException& e) {
            // The pattern is the message without its place, as a translation needs it; what() adds
            // the line and position.
            EXPECT_EQ(e.Text().pattern, "The XML document holds a text, a name or a value too long to be read.");
            EXPECT_EQ(e.LineNumber(), 2);
            EXPECT_EQ(std::string(e.what()).rfind("The XML document holds a text, a name or a value too long to be read. Line 2, position ", 0), 0u) << e.what();
        }
    }
}

// Encoding errors used to reach standard error and leave only "not well-formed" in the exception.
TEST(XmlReader, ParserMessagesGoIntoTheExceptionNotToStandardError) {
    // Byte 81 has no character in windows-1252, and C3 must be followed by a continuation byte,
    // which 28 is not. The 3000 letters put the first error well behind the start of the document.
    const std::string docs[] = {
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<r>" + std::string(3000, 'a') + "\x81</r>",
        "<r>\n<a b=\"\xC3\x28\"/></r>",
        "<r>\n\n<a>\xFF</a></r>",
    };
    for (const auto& doc : docs) {
        // The capture surrounds just the parsing, and its result is fetched in the next check,
        // before the loop starts another capture.
        testing::internal::CaptureStderr();
        std::string message = ErrorOf(doc);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(message.find("not well-formed"), std::string::npos) << message;
        EXPECT_NE(message.find(" Line "), std::string::npos) << message;
    }
    EXPECT_NE(ErrorOf(docs[0]).find("input conversion failed"), std::string::npos);
    EXPECT_NE(ErrorOf(docs[2]).find("Line 3"), std::string::npos);
}

TEST(XmlWriter, WritesTabIndentedXml) {
    XmlWriter w;
    w.WriteStartElement("partition");
    w.WriteStartElement("activation");
    w.WriteAttributeString("text-id", "P & \"Q\"");
    w.WriteStartElement("selection");
    w.WriteAttributeString("text-id", "Größe");
    w.WriteEndElement();
    w.WriteEndElement();
    w.WriteStartElement("empty");
    // WriteFullEndElement forces a separate end tag even without content, where WriteEndElement
    // gives the short form with a space before the slash.
    w.WriteFullEndElement();
    w.WriteElementString("text", "a<b");
    w.WriteEndElement();
    EXPECT_EQ(w.ToString(),
              "<partition>\n\t<activation text-id=\"P &amp; &quot;Q&quot;\">\n\t\t<selection text-id=\"Größe\" />\n"
              "\t</activation>\n\t<empty></empty>\n\t<text>a&lt;b</text>\n</partition>");
}

TEST(XmlWriter, RefusesWhatXmlCannotHold) {
    XmlWriter w;
    // Refused names must leave nothing open: at the end one WriteEndElement closes ok, and the
    // second finds no element and throws.
    EXPECT_THROW(w.WriteStartElement("bad name"), XmlException);
    EXPECT_THROW(w.WriteStartElement(""), XmlException);
    w.WriteStartElement("ok");
    EXPECT_THROW(w.WriteAttributeString("a", std::string("x\x01y")), XmlException);
    EXPECT_THROW(w.WriteString("\xC3\x28"), XmlException);
    // The length is given because the zero byte would otherwise cut the text to "a", which is
    // valid.
    EXPECT_THROW(w.WriteString(std::string("a\0b", 3)), XmlException);
    EXPECT_THROW(w.WriteComment("a--b"), XmlException);
    w.WriteEndElement();
    EXPECT_THROW(w.WriteEndElement(), XmlException);
}

TEST(XmlWriter, RoundTripThroughTheReader) {
    XmlWriter w;
    w.WriteStartDocument();
    w.WriteStartElement("r");
    // The tab and the line feed must be written as character references, since the reader would
    // turn literal ones in an attribute into spaces.
    w.WriteAttributeString("v", "\t<&>\"'\n");
    w.WriteString("line 1\nline 2 & more");
    w.WriteEndElement();
    std::string text = w.ToString();
    XmlReader r(text);
    ASSERT_TRUE(r.IsStartElement("r"));
    EXPECT_EQ(r.GetAttribute("v"), "\t<&>\"'\n");
    EXPECT_EQ(r.ReadElementContentAsString(), "line 1\nline 2 & more");
}

TEST(XmlWriter, TextIsEscapedWhereMarkupNeedsIt) {
    XmlWriter w;
    w.WriteStartElement("a");
    w.WriteString("x<y>z&w\"v'u\rt\ns\tq\xC3\xA9");
    w.WriteEndElement();
    // A second element at the top level is accepted and set on a new line, so the writer can be
    // used for fragments as well as whole documents.
    w.WriteStartElement("b");
    w.WriteStartElement("c");
    w.WriteEndElement();
    // The element c is indented because b held no text yet; from here on a line break before the
    // end tag of b would become part of its text.
    w.WriteString("tail");
    w.WriteEndElement();
    // Once an element holds text nothing more is indented in it: the text reads back as written.
    EXPECT_EQ(w.ToString(), "<a>x&lt;y&gt;z&amp;w&quot;v'u&#13;t\ns\tq\xC3\xA9</a>\n<b>\n\t<c />tail</b>");
}

TEST(XmlWriter, WritesTheLayoutOfProjectFiles) {
    XmlWriter w;
    w.WriteStartDocument();
    w.WriteStartElement("project");
    w.WriteAttributeString("version", "5.0");
    // The carriage return is written as a reference and the line feed as it is, which keeps the
    // pair apart from an ordinary line end.
    w.WriteElementString("description", "a\r\nb");
    w.WriteComment(" note ");
    w.WriteStartElement("graphs");
    w.WriteStartElement("graph");
    w.WriteEndElement();
    w.WriteEndElement();
    w.WriteElementString("empty", "");
    w.WriteEndElement();
    const std::string text = w.ToString();
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<project version=\"5.0\">\n\t<description>a&#13;\nb</description>"
              "\n\t<!-- note -->\n\t<graphs>\n\t\t<graph />\n\t</graphs>\n\t<empty />\n</project>");
    // A carriage return survives the reader's line-end normalisation.
    XmlReader r(text);
    ASSERT_TRUE(r.IsStartElement("project"));
    r.Read();
    ASSERT_TRUE(r.IsStartElement("description"));
    EXPECT_EQ(r.ReadElementContentAsString(), "a\r\nb");
}

TEST(XmlWriter, NamesTheCharacterXmlCannotHold) {
    // The third text is correctly encoded UTF-8, but XML excludes U+FFFE, so checking the encoding
    // alone would let it through. The message names the character by code because it could not be
    // shown.
    const std::pair<std::string, std::string> cases[] = {
        {std::string("a\x01"), "U+0001"}, {std::string("\x1F"), "U+001F"}, {"\xEF\xBF\xBE", "U+FFFE"}};
    for (const auto& [text, code] : cases) {
        XmlWriter w;
        w.WriteStartElement("a");
        try {
            w.WriteString(text);
            ADD_FAILURE() << code;
        } catch (const XmlException& e) {
            EXPECT_EQ(std::string(e.what()), "The text holds a character that XML cannot hold: " + code + ".");
        }
    }
}

}  // namespace
