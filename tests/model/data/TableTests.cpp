/*
 * Pins the XML form and the attribute text of Table through its public interface. Read parses a
 * string into a table pointer that may be null, the tests check the fields, and Write turns the
 * table back into text, so several cases compare a round trip with the exact layout, tabs and line
 * breaks included. Malformed input is judged by the kind of exception that leaves ReadXml, and the
 * names of the table types are tested on their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/data/Table.h"
#include "platform/FormatException.h"
#include "platform/InvalidOperationException.h"
#include "platform/XmlWriter.h"

using namespace Tarnwell;
using namespace Tarnwell::Data;
using Tarnwell::Environments::Template;
using Tarnwell::Xml::XmlReader;
using Tarnwell::Xml::XmlWriter;

namespace {

// The reader goes to ReadXml straight from its constructor, with no Read call first; name is the
// element the table is expected under. A null result means that no table was found there.
std::shared_ptr<const Table> Read(const std::string& xml, const char* name = "expression-table") {
    XmlReader r(xml);
    return Table::ReadXml(r, name);
}

// The result is the empty string when the table has nothing to write, since then even the outer
// element is left out.
std::string Write(const Table& t, const char* name = "expression-table") {
    XmlWriter w;
    t.WriteXml(w, name);
    return w.ToString();
}

TEST(Table, DefaultsWriteNothingAndAnEmptyElementReadsAsNone) {
    // A self-closing element counts as no table, and so does an element of another name. An
    // element with content gives a table of defaults, even if it holds just an unknown child and a
    // bare data element.
    EXPECT_EQ(Read("<expression-table/>"), nullptr);
    EXPECT_EQ(Read("<other><data/></other>"), nullptr);
    auto t = Read("<expression-table><unknown/><data/></expression-table>");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsEmpty());
    EXPECT_EQ(t->Card(), 11);
    EXPECT_EQ(t->Epsilon(), 0.001);
    EXPECT_EQ(t->Type(), TableType::Linear);
    EXPECT_EQ(t->Bounds(), TableDescriptor::DefaultXYBounds);
    EXPECT_FALSE(t->Template().has_value());
    // With every value at its default there is nothing to write, and the attribute text is absent
    // rather than empty.
    EXPECT_EQ(Write(*t), "");
    EXPECT_EQ(t->ToAttributeString(), std::nullopt);
}

TEST(Table, AnEmptyTableKeepsItsCard) {
    // The card of 21 differs from the default of 11, which is enough to get the table written
    // although it has no points.
    auto t = Read("<reference-table>\n\t<data card=\"21\"/>\n</reference-table>", "reference-table");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsEmpty());
    EXPECT_EQ(t->Card(), 21);
    EXPECT_EQ(Write(*t, "reference-table"), "<reference-table>\n\t<data card=\"21\" />\n</reference-table>");
    // The attribute text spells out the range even at its default, whereas the XML above leaves
    // the default bounds out.
    EXPECT_EQ(t->ToAttributeString(), "[graph (range=[0, 100]x[0, 100], card=21)]");
}

TEST(Table, WritesOnlyWhatDiffersAndReadsItBack) {
    // The input is already in the writer's own form, with its order of parts, indentation and
    // number format, so the same string can serve as the expected output below.
    const std::string xml =
        "<expression-table>\n"
        "\t<bounds>\n\t\t<p>0; 0</p>\n\t\t<dp>100; 50</dp>\n\t</bounds>\n"
        "\t<type>Piecewise</type>\n"
        "\t<template format=\"{0:F2}\">rate &amp; level</template>\n"
        "\t<data epsilon=\"0.01\">\n\t\t<p id=\"5\">0; 0</p>\n\t\t<p id=\"2\">10; 5</p>\n"
        "\t\t<p id=\"9\">-INF; 1E-07</p>\n\t</data>\n"
        "</expression-table>";
    auto t = Read(xml);
    ASSERT_NE(t, nullptr);
    // The text -INF stands for minus infinity and has to come back in the same spelling when
    // written.
    EXPECT_EQ(t->X(), (std::vector<double>{0, 10, -HUGE_VAL}));
    EXPECT_EQ(t->Y(), (std::vector<double>{0, 5, 1e-7}));
    EXPECT_EQ(t->Ids(), (std::vector<std::int32_t>{5, 2, 9}));  // as read, not renumbered
    EXPECT_EQ(t->Template(), (Template{"{0:F2}", "rate & level"}));
    EXPECT_EQ(t->Bounds(), (Utils::RectangleD{0, 0, 100, 50}));
    EXPECT_EQ(t->Type(), TableType::Piecewise);
    EXPECT_EQ(t->Epsilon(), 0.01);
    EXPECT_EQ(Write(*t), xml);
    // The attribute form carries neither points nor template, and its type is in lower case,
    // unlike the XML.
    EXPECT_EQ(t->ToAttributeString(), "[graph (range=[0, 100]x[0, 50], type=piecewise, epsilon=0.01)]");
}

TEST(Table, AttributeText) {
    // Points may be wrapped in parentheses. The dp element is an extent, not a corner: y starts at
    // -1 and spans 2, which gives the range [-1, 1]. The card of 11 equals the default and is
    // therefore missing from the text.
    auto t = Read(
        "<t><bounds><p>(0; -1)</p><dp>10; 2</dp></bounds><type>Piecewise</type><data card=\"11\" epsilon=\"0.01\">"
        "<p id=\"1\">(0; 0)</p></data></t>",
        "t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->ToAttributeString(), "[graph (range=[0, 10]x[-1, 1], type=piecewise, epsilon=0.01)]");
    // Parts may come in any order and blanks around the card are ignored. Without a dp the extent
    // stays at 100 by 100, so x runs from 0.5 to 100.5.
    auto card = Read("<t><data card=\" 7 \"/><bounds><p>0.5; 0</p></bounds></t>", "t");
    EXPECT_EQ(card->ToAttributeString(), "[graph (range=[0.5, 100.5]x[0, 100], card=7)]");
}

// An empty template text is written as an empty element; reading it gives the empty text and
// the data after it is still read.
TEST(Table, EmptyTemplateTextRoundTrips) {
    auto t = Read("<t><template format=\"f\"></template><data><p id=\"1\">1; 2</p></data></t>", "t");
    ASSERT_NE(t, nullptr);
    std::string xml = Write(*t, "t");
    EXPECT_EQ(xml, "<t>\n\t<template format=\"f\" />\n\t<data>\n\t\t<p id=\"1\">1; 2</p>\n\t</data>\n</t>");
    auto back = Read(xml, "t");
    EXPECT_EQ(back->Template(), (Template{"f", ""}));
    EXPECT_EQ(back->X(), std::vector<double>{1});
    // A missing format attribute is kept apart from an empty one: it reads as an absent value, and
    // the writer then omits the attribute.
    auto noFormat = Read("<t><template/></t>", "t");
    EXPECT_EQ(noFormat->Template(), (Template{std::nullopt, ""}));
    EXPECT_EQ(Write(*noFormat, "t"), "<t>\n\t<template />\n</t>");
}

TEST(Table, OnlyTheFirstOccurrenceOfEachPartCounts) {
    // The repeated parts are malformed on purpose. Parsing the second type, card or point would
    // throw, so a clean read shows that they are skipped unread, and the empty second bounds does
    // not reset the first.
    auto t = Read(
        "<t><type>Piecewise</type><type>bad</type><data><p id=\"1\">1; 1</p></data><data card=\"x\"/>"
        "<bounds><p>1; 1</p><p>bad</p></bounds><bounds/></t>",
        "t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Type(), TableType::Piecewise);
    EXPECT_EQ(t->X().size(), 1u);
    EXPECT_EQ(t->Bounds(), (Utils::RectangleD{1, 1, 100, 100}));
}

TEST(Table, MalformedPartsRaiseTheirErrors) {
    // Maps a body to a short name for the first catch clause that matches. The table itself is
    // ignored, so "none" says only that nothing was thrown; an exception of another type escapes
    // and fails the test.
    auto error = [](const std::string& body) -> std::string {
        try {
            Read("<t>" + body + "</t>", "t");
        } catch (const InvalidOperationException& e) {
            return std::string("invalid operation: ") + e.what();
        } catch (const FormatException&) {
            return "format";
        } catch (const std::overflow_error&) {
            return "overflow";
        } catch (const std::invalid_argument&) {
            return "argument";
        }
        return "none";
    };
    struct Case { const char* body; const char* error; };
    // Type names are case-sensitive. 2147483648 is one above the largest 32-bit integer and
    // -2147483649 one below the smallest, so they overflow, while text that is no integer is a
    // format error. A missing id is an argument error, distinct from an unreadable one, and an
    // unknown element after a point is skipped.
    const Case cases[] = {
        {"<type>linear</type>", "invalid operation: Invalid table type: linear"},
        {"<type/>", "invalid operation: Invalid table type: "},
        {"<data card=\"eleven\"/>", "format"},
        {"<data card=\"2147483648\"/>", "overflow"},
        {"<data epsilon=\"0,01\"/>", "format"},
        {"<data><p>1; 2</p></data>", "argument"},
        {"<data><p id=\"1.0\">1; 2</p></data>", "format"},
        {"<data><p id=\"-2147483649\">1; 2</p></data>", "overflow"},
        {"<data><p id=\"1\">1 2</p></data>", "format"},
        {"<bounds><dp>100</dp></bounds>", "format"},
        {"<data><p id=\"1\">1; 2</p><q>ignored</q></data>", "none"},
    };
    for (const auto& c : cases) EXPECT_EQ(error(c.body), c.error) << c.body;
}

TEST(TableTypeConverter, Texts) {
    // ToString gives the spelling used in XML and ToLowerString the one in the attribute text;
    // FromString accepts the first form and refuses other casing.
    EXPECT_EQ(TableTypeConverter::ToString(TableType::Piecewise), "Piecewise");
    EXPECT_EQ(TableTypeConverter::ToLowerString(TableType::Linear), "linear");
    EXPECT_EQ(TableTypeConverter::FromString("Linear"), TableType::Linear);
    EXPECT_THROW(TableTypeConverter::FromString("PIECEWISE"), InvalidOperationException);
    // A cast can produce a value that names no table type; both conversions must throw then
    // instead of returning some text.
    EXPECT_THROW(TableTypeConverter::ToString(static_cast<TableType>(2)), InvalidOperationException);
    EXPECT_THROW(TableTypeConverter::ToLowerString(static_cast<TableType>(-1)), InvalidOperationException);
}

}  // namespace
