/*
 * Checks how colours, dash and hatch styles, points, sizes, rectangles and plain numbers are read
 * from XML, and how colours and the two styles are written to it. A test hands a string to a pull
 * reader and runs one reading function over it, and the round trips first produce that string with
 * an XmlWriter. The reader's position is state shared between runs, so tests that look at what was
 * consumed keep their own reader. The last test leaves XML aside and covers the equality, ordering
 * and text of the values themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "Tarnwell.Diagrams/primitives/PrimitiveModules.h"
#include "Tarnwell.Diagrams/primitives/XmlReaderPrimitive.h"
#include "Tarnwell.Diagrams/primitives/XmlWriterPrimitive.h"
#include "platform/FormatException.h"
#include "platform/InvalidOperationException.h"
#include "platform/XmlException.h"
#include "platform/XmlWriter.h"

using namespace Tarnwell;
using namespace Tarnwell::Diagrams::Primitives;
using namespace Tarnwell::Diagrams::Primitives::XmlReaderPrimitive;
using Tarnwell::Diagrams::Xml::PullReader;
namespace Module = Tarnwell::Diagrams::Xml::XmlReaderModule;
using Tarnwell::Xml::XmlNodeType;
using Tarnwell::Xml::XmlWriter;

namespace {

// Compares the bytes, not the values: 0.0 and -0.0 differ here though == calls them equal, and a
// NaN matches a NaN with the same bits.
bool Identical(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The reader lives only for this call, so nothing can be asked about its position afterwards.
// Tests that need the position build a PullReader and call Module::Run themselves.
template <class M>
auto ReadAll(const std::string& xml, M&& m) {
    PullReader r(xml);
    return Module::Run(r, m);
}

TEST(PrimitivesXml, ColourChildrenInAnyOrderAndDefaultingToZero) {
    struct Case { const char* xml; Color expected; };
    // In the fifth row the second <r> replaces the first, giving 0.2 and not 0.1. Unknown
    // elements, comments and loose text between channels are passed over, and blanks around a
    // number are ignored.
    const Case cases[] = {
        {"<color><r>1</r><g>0.5</g><b>0.25</b><a>1</a></color>", {1, 0.5, 0.25, 1}},
        {"<color>\n\t<a>1</a>\n\t<b>0.25</b>\n\t<g>0.5</g>\n\t<r>1</r>\n</color>", {1, 0.5, 0.25, 1}},
        {"<color><r>1</r><g>1</g><b>1</b></color>", {1, 1, 1, 0}},  // no alpha: transparent
        {"<color/>", {0, 0, 0, 0}},
        {"<color><r>0.1</r><junk>x</junk><!-- c -->text<r> 0.2 </r></color>", {0.2, 0, 0, 0}},
        {"<color><r>INF</r><g>-INF</g><b>-0</b><a>NaN</a></color>",
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), -0.0,
          std::numeric_limits<double>::quiet_NaN()}},
    };
    // Equals is needed for the last row, because == is false whenever a channel is NaN.
    for (const auto& c : cases) EXPECT_TRUE(ReadAll(c.xml, ReadColor()).Equals(c.expected)) << c.xml;
    // A channel whose first child is an element has no text: the read fails.
    EXPECT_THROW(ReadAll("<color><b><nested/></b></color>", ReadColor()), InvalidOperationException);
}

TEST(PrimitivesXml, ColourWrittenAndReadBackBitForBit) {
    // The last colour has values that are easily damaged by text: 0.1 and 1/3 have no exact binary
    // form, -0.0 must keep its sign, and 1e-300 needs an exponent.
    const Color colours[] = {ColorModule::Gray,  ColorModule::LightGray,    ColorModule::Background,
                             ColorModule::White, {0.1, 1.0 / 3, -0.0, 1e-300}};
    for (const Color& c : colours) {
        XmlWriter w;
        XmlWriterPrimitive::WriteColor(c, w);
        Color back = ReadAll(w.ToString(), ReadColor());
        EXPECT_TRUE(Identical(back.Red, c.Red) && Identical(back.Green, c.Green) && Identical(back.Blue, c.Blue) &&
                    Identical(back.Alpha, c.Alpha))
            << c.ToString();
    }
    XmlWriter w;
    XmlWriterPrimitive::WriteColor(ColorModule::Gray, w);
    // The writer's order is fixed as r, g, b, a, even though the reader accepts any order. Nested
    // lines are indented by a tab, and no newline follows the end tag.
    EXPECT_EQ(w.ToString(),
              "<color>\n\t<r>0.5019607843137255</r>\n\t<g>0.5019607843137255</g>\n\t<b>0.5019607843137255</b>\n"
              "\t<a>1</a>\n</color>");
    EXPECT_EQ(ColorModule::Background.Green, 0.9411764705882353);
    EXPECT_EQ(ColorModule::LightGray.Red, 0.8274509803921568);
}

TEST(PrimitivesXml, DashPatterns) {
    EXPECT_EQ(ReadAll("<dash/>", ReadDashStyle()), DashStyleModule::Solid());
    EXPECT_EQ(ReadAll("<dash></dash>", ReadDashStyle()), DashStyleModule::Solid());
    EXPECT_EQ(ReadAll("<dash><item> 3 </item><other>9</other><item>\n4\t</item></dash>", ReadDashStyle()),
              (DashStyle{{3, 4}}));
    EXPECT_EQ(ReadAll("<dash><item>-2</item></dash>", ReadDashStyle()), (DashStyle{{-2}}));
    EXPECT_THROW(ReadAll("<dash><item>x</item></dash>", ReadDashStyle()), FormatException);
    EXPECT_THROW(ReadAll("<dash><item>1.5</item></dash>", ReadDashStyle()), FormatException);
    // One more than the largest 32-bit int, 2147483647. Well-formed digits out of range raise
    // overflow_error, while text that is no integer raises FormatException.
    EXPECT_THROW(ReadAll("<dash><item>2147483648</item></dash>", ReadDashStyle()), std::overflow_error);

    // Zero and negative lengths make the round trip unchanged; neither side checks the range.
    for (const DashStyle& d : {DashStyleModule::Solid(), DashStyleModule::Dot(), DashStyle{{5, -1, 0}}}) {
        XmlWriter w;
        XmlWriterPrimitive::WriteDashStyle(d, w);
        EXPECT_EQ(ReadAll(w.ToString(), ReadDashStyle()), d) << d.ToString();
    }
    XmlWriter w;
    XmlWriterPrimitive::WriteDashStyle(DashStyleModule::Solid(), w);
    EXPECT_EQ(w.ToString(), "<dash />");
}

TEST(PrimitivesXml, LegacyFormsAreNotRead) {
    // The result is Dot although the item says 7, so the content has no influence on it.
    PullReader r("<dash-style><item>7</item><anything/></dash-style>");
    EXPECT_EQ(Module::Run(r, ReadLegacyDashStyle()), DashStyleModule::Dot());
    // The reader still stands on the start element after the run: the legacy function consumes
    // nothing.
    EXPECT_EQ(r.LocalName(), "dash-style");
    EXPECT_EQ(r.NodeType(), XmlNodeType::Element);
    PullReader h("<hatch-style kind=\"x\">1</hatch-style>");
    EXPECT_EQ(Module::Run(h, ReadLegacyHatchStyle()), HatchStyleModule::Solid);
    EXPECT_EQ(h.LocalName(), "hatch-style");
    EXPECT_EQ(ReadAll("<hatch><x/></hatch>", ReadHatchStyle()), HatchStyle{});
    XmlWriter w;
    XmlWriterPrimitive::WriteHatchStyle(HatchStyleModule::Solid, w);
    EXPECT_EQ(w.ToString(), "<hatch />");
    EXPECT_EQ(ReadAll(w.ToString(), ReadHatchStyle()), HatchStyleModule::Solid);
}

TEST(PrimitivesXml, AWrongElementSkips) {
    PullReader r("<point><x>1</x></point>");
    // Called directly, a reading function reports a foreign element as a skip. Module::Run turns
    // that same skip into an XmlException.
    EXPECT_TRUE(ReadColor()(r).IsSkip());
    try {
        Module::Run(r, ReadColor());
        FAIL();
    } catch (const Tarnwell::Xml::XmlException& e) {
        EXPECT_STREQ(e.what(), "Invalid input data");
    }
    // The same reader still yields the point, which proves that neither the skip nor the failed
    // run moved it. The absent y becomes 0.
    EXPECT_EQ(Module::Run(r, ReadPoint()), (Tarnwell::Diagrams::Geometric::Point{1, 0}));
}

TEST(PrimitivesXml, PointSizeRectangleAndTheirContents) {
    using namespace Tarnwell::Diagrams::Geometric;
    EXPECT_EQ(ReadAll("<point><y>2</y><x>-1</x></point>", ReadPoint()), (Point{-1, 2}));
    EXPECT_EQ(ReadAll("<size><width>3</width><height>4</height></size>", ReadSize()), (Size{3, 4}));
    EXPECT_EQ(ReadAll("<rectangle><height>4</height><x>1</x><width>3</width><y>2</y></rectangle>", ReadRect()),
              (Rect{1, 2, 3, 4}));
    // The contents readers take the children of whatever element the reader is on.
    EXPECT_EQ(ReadAll("<anchor><x>5</x><y>6</y></anchor>", ReadPointContents()), (Point{5, 6}));
    EXPECT_EQ(ReadAll("<box><width>7</width></box>", ReadSizeContents()), (Size{7, 0}));
    EXPECT_EQ(ReadAll("<box><x>1</x><width>7</width></box>", ReadRectContents()), (Rect{1, 0, 7, 0}));
    // A decimal comma is rejected, not taken as 1.5 or 15.
    EXPECT_THROW(ReadAll("<point><x>1,5</x></point>", ReadPoint()), FormatException);
}

TEST(PrimitivesXml, NumbersAndOptionalValues) {
    EXPECT_EQ(ReadAll("<z> -12 </z>", ReadInt()), -12);
    EXPECT_EQ(ReadAll("<z>9223372036854775807</z>", ReadInt64()), INT64_MAX);
    EXPECT_THROW(ReadAll("<z>9223372036854775808</z>", ReadInt64()), std::overflow_error);
    EXPECT_EQ(ReadAll("<z>1E-07</z>", ReadDouble()), 1e-7);

    // The element name alone decides: <no-color> gives nullopt even with a channel inside.
    EXPECT_EQ(ReadAll("<no-color><r>1</r></no-color>", ReadOptionColor()), std::nullopt);
    EXPECT_EQ(ReadAll("<color><r>1</r><a>1</a></color>", ReadOptionColor()), (Color{1, 0, 0, 1}));
    PullReader other("<colour/>");
    // A name that is neither form is a skip, which is different from a successful read of "no
    // colour".
    EXPECT_TRUE(ReadOptionColor()(other).IsSkip());

    EXPECT_EQ(ReadAll("<no-items/>", ReadOptionDoubles()), std::nullopt);
    EXPECT_EQ(ReadAll("<items>\n\t<item>1.5</item>\n\t<x/>\n\t<item>INF</item>\n</items>", ReadOptionDoubles()),
              (std::vector<double>{1.5, std::numeric_limits<double>::infinity()}));
    // An empty list is a value of its own, distinct from the nullopt that <no-items/> gives.
    EXPECT_EQ(ReadAll("<items/>", ReadOptionDoubles()), std::vector<double>{});
    // The function receives each item's text. An empty <item/> still counts and passes an empty
    // string, hence the lone "!".
    auto upper = ReadOptionItems([](std::string s) { return s + "!"; });
    EXPECT_EQ(ReadAll("<items><item>a</item><item/></items>", upper), (std::vector<std::string>{"a!", "!"}));
}

TEST(Primitives, EqualityOrderingAndText) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Color a{nan, 0, 0, 1}, b{nan, 0, 0, 1};
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a.Equals(b));
    std::unordered_set<Color> set{a};
    // Found only because the set's equality follows Equals and not ==, and because both colours
    // hash alike. With == the count would be 0.
    EXPECT_EQ(set.count(b), 1u);
    EXPECT_LT((Color{0, 1, 0, 0}).CompareTo({0, 1, 0, 1}), 0);
    // Channels are compared in order starting with red, so 1 against 0 settles it and the nines
    // are never weighed. Alpha decides only when the others tie, as in the line above.
    EXPECT_GT((Color{1, 0, 0, 0}).CompareTo({0, 9, 9, 9}), 0);
    EXPECT_LT(DashStyleModule::Solid(), DashStyleModule::Dot());
    EXPECT_NE((DashStyle{{3}}), DashStyleModule::Dot());
    EXPECT_EQ(HatchStyle{}, HatchStyleModule::Solid);
    EXPECT_EQ(ColorModule::Red.ToString(), "{ Red = 1; Green = 0; Blue = 0; Alpha = 1 }");
    EXPECT_EQ(DashStyleModule::Dot().ToString(), "{ Dash = [3; 3] }");
}

}  // namespace
