/*
 * Checks how fonts, images and templates are read from XML, how a font is written back, and how
 * read-only views of the tables behave. One reader is passed from table to table in document
 * order, so each ReadXml has to stop on the end tag of its own element and the test steps past it
 * before the next. Where a message names the faulty id, errors are compared by text, elsewhere by
 * type. The last tests cover shared empty tables and the equality of templates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/environments/Environment.h"
#include "model/environments/FontConvert.h"
#include "model/environments/Template.h"
#include "model/events/NotSupportedException.h"
#include "platform/FormatException.h"
#include "platform/XmlException.h"
#include "platform/XmlWriter.h"

using namespace Tarnwell;
using namespace Tarnwell::Environments;
using Tarnwell::Xml::XmlNodeType;
using Tarnwell::Xml::XmlReader;
using Tarnwell::Xml::XmlWriter;

namespace {

// Returns the message of the exception that action throws. The fixed text for no exception turns a
// missing throw into an ordinary mismatch in the comparison.
std::string ErrorOf(auto&& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

TEST(FontConvert, ReadsFromTheDefaultFont) {
    struct Case { const char* xml; Font font; };
    // Each part that is absent falls back to Arial at size 12, but an empty name element means an
    // empty name, not the default. Of repeated parts the first wins, whatever their order. 1E+39
    // lies beyond the float maximum of about 3.4E+38.
    const Case cases[] = {
        {"<font><name>Inter</name><size>10.5</size></font>", {"Inter", 10.5f}},
        {"<font><size>9.5</size></font>", {"Arial", 9.5f}},
        {"<font/>", {"Arial", 12}},
        {"<font>\n\t<size>8</size>\n\t<name>A</name>\n\t<name>B</name>\n\t<size>99</size>\n</font>", {"A", 8}},
        {"<font><name/><size>1E+39</size></font>", {"", HUGE_VALF}},  // beyond float: infinity
    };
    for (const auto& c : cases) {
        XmlReader r(c.xml);
        EXPECT_EQ(FontConvert::ReadXml(r), c.font) << c.xml;
    }
    // A wrong element is an error for a single font, whereas the tables below report a missing
    // element by returning false.
    XmlReader other("<fonts/>");
    EXPECT_EQ(ErrorOf([&] { FontConvert::ReadXml(other); }), "Expected the font element");
    XmlReader bad("<font><size>big</size></font>");
    EXPECT_THROW(FontConvert::ReadXml(bad), FormatException);
}

// An empty name is written as an empty element; reading it must neither pick up the indentation
// nor lose the size that follows.
TEST(FontConvert, RoundTripsIncludingAnEmptyName) {
    // 0.1f has no exact binary form, so this case also checks that the written digits lead back to
    // the very same float.
    for (const Font& font : {Font{"", 7.25f}, Font{"Inter Display", 0.1f}, Font{}}) {
        XmlWriter w;
        w.WriteStartElement("label");
        FontConvert::WriteXml(font, w);
        // A sibling after the font shows whether reading stops at the right place or runs on into
        // what follows.
        w.WriteElementString("after", "x");
        w.WriteEndElement();
        std::string xml = w.ToString();
        XmlReader r(xml);
        r.ReadStartElement("label");
        EXPECT_EQ(FontConvert::ReadXml(r), font) << xml;
        // ReadXml leaves the reader on the end tag of the font, so the caller needs one Read to
        // move past it.
        EXPECT_EQ(r.NodeType(), XmlNodeType::EndElement);
        r.Read();
        EXPECT_TRUE(r.IsStartElement("after")) << xml;
    }
    XmlWriter w;
    FontConvert::WriteXml(Font{"", 12}, w);
    EXPECT_EQ(w.ToString(), "<font>\n\t<name />\n\t<size>12</size>\n</font>");
}

TEST(LegacyTables, ReadFontsImagesAndTemplates) {
    // The foreign element with id 7 must not disturb the numbering of the fonts around it. The
    // image data is base64 broken over two lines: TWFu decodes to "Man" and TQ== to "M", which
    // together give "ManM".
    const std::string xml =
        "<project>\n"
        "\t<fonts>\n\t\t<font id=\"1\"><name>A</name></font>\n\t\t<other id=\"7\"/>\n"
        "\t\t<font id=\"2\"/>\n\t</fonts>\n"
        "\t<images>\n\t\t<image id=\"1\" name=\"logo\">TWFu\r\nTQ==</image>\n\t\t<image id=\"2\"/>\n"
        "\t\t<image id=\"3\"></image>\n\t</images>\n"
        "\t<templates>\n\t\t<template id=\"1\" format=\"f\">text</template>\n\t\t<template id=\"2\"/>\n"
        "\t</templates>\n"
        "</project>";
    XmlReader r(xml);
    r.ReadStartElement("project");
    FontTable fonts;
    // The reader only moves forward, so the three tables have to be read in the order in which
    // they stand in the document.
    ASSERT_TRUE(fonts.ReadXml(r));
    EXPECT_EQ(fonts.Fonts(), (std::vector<Font>{{"A", 12}, {"Arial", 12}}));
    EXPECT_EQ(fonts.Names(), (std::vector<std::string>{"A", "Arial"}));
    EXPECT_EQ(r.NodeType(), XmlNodeType::EndElement);
    // Steps off the end tag of the fonts; without this the next table would not find its start
    // tag.
    r.Read();

    ImageTable images;
    ASSERT_TRUE(images.ReadXml(r));
    ASSERT_EQ(images.Count(), 3);
    // An image without a name gets one made from its number, so the second becomes "Image 2".
    EXPECT_EQ(images.Names(), (std::vector<std::string>{"logo", "Image 2", "Image 3"}));
    ASSERT_TRUE(images.Images()[0].has_value());
    EXPECT_EQ(std::string(images.Images()[0]->Bytes.begin(), images.Images()[0]->Bytes.end()), "ManM");
    // A self-closing image has no data at all, which is kept apart from data of zero length.
    EXPECT_FALSE(images.Images()[1].has_value());
    ASSERT_TRUE(images.Images()[2].has_value());  // a start and an end tag: zero bytes
    EXPECT_TRUE(images.Images()[2]->Bytes.empty());
    r.Read();

    TemplateTable templates;
    ASSERT_TRUE(templates.ReadXml(r));
    // A template with no format attribute still takes its place in both lists, so that formats and
    // texts stay aligned by index.
    EXPECT_EQ(templates.Formats(), (std::vector<std::optional<std::string>>{"f", std::nullopt}));
    EXPECT_EQ(templates.Texts(), (std::vector<std::string>{"text", ""}));

    // A missing table is false and leaves the table empty; an empty one is true.
    XmlReader none("<images/>");
    // The table still holds two fonts from the read above, so the count of 0 shows that even a
    // failed read clears it.
    EXPECT_FALSE(fonts.ReadXml(none));
    EXPECT_EQ(fonts.Count(), 0);
    XmlReader empty("<fonts/>");
    EXPECT_TRUE(fonts.ReadXml(empty));
    EXPECT_EQ(fonts.Count(), 0);
}

TEST(LegacyTables, IdsMustRunOneTwoThree) {
    struct Case { const char* xml; const char* message; };
    // Ids must be spelled exactly like the next number. "01", "+1" and " 1" are refused although
    // they could be parsed as 1, and a missing id is reported as an empty one. In the third case
    // the second font repeats 1 where 2 is due.
    const Case cases[] = {
        {"<templates><template id=\"2\"/></templates>", "Invalid template id: 2"},
        {"<templates><template/></templates>", "Invalid template id: "},
        {"<fonts><font id=\"1\"/><font id=\"1\"/></fonts>", "Invalid font id: 1"},
        {"<fonts><font id=\"1\"/><font id=\"3\"/></fonts>", "Invalid font id: 3"},
        {"<fonts><font id=\"01\"/></fonts>", "Invalid font id: 01"},
        {"<fonts><font id=\"+1\"/></fonts>", "Invalid font id: +1"},
        {"<fonts><font id=\" 1\"/></fonts>", "Invalid font id:  1"},
        {"<fonts><font/></fonts>", "Invalid font id: "},
        {"<images><image id=\"x\"/></images>", "Invalid image id: x"},
        {"<images><image/></images>", "Invalid image id: "},
    };
    for (const auto& c : cases) {
        XmlReader r(c.xml);
        std::string message = ErrorOf([&] {
            // The element name picks the table to read into; whatever is neither fonts nor images
            // goes to the template table.
            if (r.IsStartElement("fonts")) FontTable().ReadXml(r);
            else if (r.IsStartElement("images")) ImageTable().ReadXml(r);
            else TemplateTable().ReadXml(r);
        });
        EXPECT_EQ(message, c.message) << c.xml;
    }
    // Base64 comes in groups of four characters, and "TQ=" has only three.
    XmlReader bad("<images><image id=\"1\">TQ=</image></images>");
    EXPECT_THROW(ImageTable().ReadXml(bad), FormatException);
}

TEST(LegacyTables, ReadOnlyViews) {
    auto fonts = std::make_shared<FontTable>();
    EXPECT_FALSE(fonts->IsReadOnly());
    auto view = fonts->ReadOnly();
    EXPECT_TRUE(view->IsReadOnly());
    // Asking a view for a read-only view gives back the same object, so views do not pile up.
    EXPECT_EQ(view->ReadOnly(), view);
    // The view shows the table's own lists, later reads included.
    XmlReader r("<fonts><font id=\"1\"/></fonts>");
    fonts->ReadXml(r);
    EXPECT_EQ(view->Count(), 1);
    // A read-only table cannot be read into.
    auto writableView = std::const_pointer_cast<FontTable>(view);
    XmlReader again("<fonts/>");
    EXPECT_THROW(writableView->ReadXml(again), NotSupportedException);

    // Both calls yield the same shared instance. As it is read-only, no holder can fill it for the
    // others.
    EXPECT_EQ(FontTable::Empty(), FontTable::Empty());
    EXPECT_TRUE(FontTable::Empty()->IsReadOnly());
    EXPECT_EQ(ImageTable::Empty()->Count(), 0);
    // A new environment starts out with tables that refuse to be read into.
    Environment env;
    EXPECT_TRUE(env.Images->IsReadOnly() && env.Fonts->IsReadOnly() && env.Templates->IsReadOnly());
}

TEST(Template, EqualityWithAbsentParts) {
    // Formats are compared with regard to case, and an absent format differs from an empty one.
    EXPECT_EQ((Template{"f", "t"}), (Template{"f", "t"}));
    EXPECT_NE((Template{"f", "t"}), (Template{"F", "t"}));
    EXPECT_NE((Template{std::nullopt, "t"}), (Template{"", "t"}));
    std::optional<Template> absent, other;
    EXPECT_EQ(absent, other);
    // An absent template is not the same as one that is present with default parts.
    EXPECT_NE(absent, std::optional<Template>(Template{}));
}

}  // namespace
