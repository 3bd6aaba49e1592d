/*
 * Checks how shape, label and image layers are written to XML and read back. Tests set up a layer
 * through its setters, turn it into text with Write or Inner, and often feed that text to a
 * second, fresh layer with Read. Two ideas run through the expectations: values left at their
 * defaults are not written, and whether a value is the default, or a predefined picture, is
 * decided by object identity and not by equal contents. Later tests feed hand-written elements,
 * both tolerated and damaged ones.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Tarnwell.Diagrams/primitives/PrimitiveModules.h"
#include "platform/FormatException.h"
#include "support/NodeKinds.h"

namespace Tarnwell::Testing {
namespace {

using Layers::ImageLayer;
using Layers::LabelLayer;
using Layers::ShapeLayer;
namespace Prim = Diagrams::Primitives;

std::string Node(const std::string& inner) { return "<node>" + inner + "</node>"; }
// The layer's written elements without the surrounding node element and white space.
std::string Inner(Layers::ILayer& layer) {
    // The white space is dropped first, so the searches below can rely on the node element's tags
    // standing at the very start and end of the text.
    std::string text = Write(layer);
    std::string out;
    for (char c : text)
        if (c != '\n' && c != '\t') out += c;
    const auto open = out.find('>');
    // A self-closed node has its first '>' as its last character and so holds nothing. Both
    // conditions are needed, because an inner element such as <text /> also contains "/>".
    if (out.rfind("/>") == out.size() - 2 && open == out.size() - 1) return "";
    // The 7 is the length of "</node>", cut from the end; open + 1 skips the start tag, whatever
    // attributes it may carry.
    return out.substr(open + 1, out.size() - open - 1 - 7);
}

TEST(LayerXmlTest, LayersWithTheirDefaultsWriteNothing) {
    auto s = Layers::Layer::Make<ShapeLayer>();
    auto l = Layers::Layer::Make<LabelLayer>();
    auto i = Layers::Layer::Make<ImageLayer>();
    for (Layers::ILayer* layer : {static_cast<Layers::ILayer*>(s.get()), static_cast<Layers::ILayer*>(l.get()),
                                  static_cast<Layers::ILayer*>(i.get())})
        EXPECT_EQ(Inner(*layer), "");
    // The defaults are the shared objects.
    EXPECT_EQ(s->GetBorderColor().get(), &Prim::ColorModule::Black);
    EXPECT_EQ(s->GetFillColor().get(), &Prim::ColorModule::LightGray);
    EXPECT_EQ(s->GetBorderStyle().get(), &Prim::DashStyleModule::Solid());
    EXPECT_EQ(l->GetText(), "Label");
    EXPECT_EQ(l->GetFont()->Name, "Arial");
    EXPECT_EQ(l->GetFont()->Size, 13);
    // Two separately made labels give the same font, so the default font is shared between layers
    // rather than built for each one.
    EXPECT_EQ(l->GetFont(), Layers::Layer::Make<LabelLayer>()->GetFont());
    // The default scale is the float 0.7f widened to double, about 0.69999999, which is not the
    // double 0.7. Changing the constant to a double would change which scales count as the
    // default.
    EXPECT_EQ(i->GetImageScale().X, static_cast<double>(0.7f));
    EXPECT_NE(i->GetImageScale().X, 0.7);
}

TEST(LayerXmlTest, WritesOnlyWhatDiffersInTheFixedOrder) {
    auto s = Layers::Layer::Make<ShapeLayer>();
    s->SetFilled(true);
    EXPECT_EQ(Inner(*s), "<fill><defined>true</defined></fill>");
    // A colour equal to the default but not the shared object is written.
    s->SetBorderColor(Layers::Own(Prim::ColorModule::Black));
    s->SetShapeType(Layers::ShapeType::Circular);
    s->SetBorderWeight(4);
    // The setters ran in the order fill, colour, type, weight, yet the output runs shape, border,
    // fill, with weight before colour. The order belongs to the writer and not to the calls.
    EXPECT_EQ(Inner(*s),
              "<shape><type>Circular</type></shape>"
              "<border><weight>4</weight><color><r>0</r><g>0</g><b>0</b><a>1</a></color></border>"
              "<fill><defined>true</defined></fill>");

    auto l = Layers::Layer::Make<LabelLayer>();
    // An empty text differs from the default "Label", so it has to appear as an empty element;
    // leaving it out would bring "Label" back on reading.
    l->SetText("");
    l->SetAlignment(Layers::LabelAlignment::BottomRight);
    l->SetSize({40, 12.5});
    EXPECT_EQ(Inner(*l), "<label><text /><size>40; 12.5</size><alignment>BottomRight</alignment></label>");
}

TEST(LayerXmlTest, EveryLayerReadsBackWhatItWrote) {
    auto s = Layers::Layer::Make<ShapeLayer>();
    s->SetShapeType(Layers::ShapeType::Circular);
    s->SetBordered(true);
    s->SetBorderWeight(-3);
    s->SetBorderColor(Layers::Own(Prim::Color{0.25, 0.5, 1, 0.5}));
    s->SetBorderStyle(Layers::Shared(Prim::DashStyleModule::Dot()));
    s->SetFilled(true);
    s->SetFillColor(Layers::Shared(Prim::ColorModule::White));
    s->SetFillStyle(Layers::Own(Prim::HatchStyle{}));
    auto s2 = Layers::Layer::Make<ShapeLayer>();
    // The count of 3 matches the shape, border and fill elements written here. The label and image
    // layers below have one element each and give 1.
    EXPECT_EQ(Read(*s2, Write(*s)), 3);
    EXPECT_EQ(Write(*s2), Write(*s));
    EXPECT_EQ(s2->GetBorderWeight(), -3);
    EXPECT_EQ(s2->GetBorderStyle()->Dash, (std::vector<std::int32_t>{3, 3}));

    auto l = Layers::Layer::Make<LabelLayer>();
    // The ampersand and angle brackets must be escaped on writing and restored on reading, or the
    // text would break the XML around it.
    l->SetText("Stock & <flow>");
    l->SetFont(Layers::Own(Layers::Font{"Inter", 9.5f}));
    l->SetColor(Layers::Own(Prim::Color{1, 0, 0, 1}));
    l->SetSize({3, 4});
    auto l2 = Layers::Layer::Make<LabelLayer>();
    EXPECT_EQ(Read(*l2, Write(*l)), 1);
    EXPECT_EQ(Write(*l2), Write(*l));
    EXPECT_EQ(l2->GetText(), "Stock & <flow>");

    auto i = Layers::Layer::Make<ImageLayer>();
    // In Base64 the bytes 0, 1, 2 become AAEC, and 250, 251 become +vs=. The five bytes thus cover
    // a zero byte, the '+' character and the padding.
    i->SetImage(Layers::Own(Layers::Image{{0, 1, 2, 250, 251}}));
    i->SetImageName("pump");
    i->SetImageScaled(false);
    i->SetImageScale({0.5, 0.25});
    const std::string text = Write(*i);
    EXPECT_NE(text.find("<image name=\"pump\">AAEC+vs=</image>"), std::string::npos) << text;
    auto i2 = Layers::Layer::Make<ImageLayer>();
    EXPECT_EQ(Read(*i2, text), 1);
    EXPECT_EQ(Write(*i2), text);
    EXPECT_EQ(i2->GetImage()->Bytes, i->GetImage()->Bytes);
    EXPECT_FALSE(i2->IsPredefined());

    // No image over a default image of another kind is "no-image".
    i2->SetImage(nullptr);
    // With the image gone its name "pump" is no longer written either, while the scaled flag and
    // the scale still differ from their defaults and stay.
    EXPECT_EQ(Inner(*i2), "<picture><scaled>false</scaled><scale>0.5; 0.25</scale></picture>");
}

TEST(LayerXmlTest, ReadsEachChildOnceAndTheOlderStyleNames) {
    auto s = Layers::Layer::Make<ShapeLayer>();
    // The first child of a kind wins: weight 2 holds against 7, and the older dash-style, read as
    // the dot pattern 3, 3, holds against the later dash with 9. The second colour is passed over
    // as a whole, so its green is not merged into the first.
    Read(*s, Node("<border><weight>2</weight><weight>7</weight><dash-style/><dash><item>9</item></dash></border>"
                  "<fill><hatch-style/><color><r>1</r></color><color><g>1</g></color></fill><shape/>"));
    EXPECT_EQ(s->GetBorderWeight(), 2);
    EXPECT_EQ(s->GetBorderStyle()->Dash, (std::vector<std::int32_t>{3, 3}));
    EXPECT_EQ(s->GetFillColor()->Red, 1);
    EXPECT_EQ(s->GetFillColor()->Green, 0);
    // The older name is accepted on reading but not written back.
    EXPECT_EQ(Inner(*s).find("dash-style"), std::string::npos);
    // Empty elements change nothing.
    auto l = Layers::Layer::Make<LabelLayer>();
    auto i = Layers::Layer::Make<ImageLayer>();
    // The shape element means nothing to a label layer and is not counted, so the result is 1 and
    // not 2.
    EXPECT_EQ(Read(*l, Node("<label/><shape/>")), 1);
    EXPECT_EQ(Read(*i, Node("<picture/>")), 1);
    EXPECT_EQ(Inner(*l), "");
    EXPECT_EQ(Inner(*i), "");
}

// An image layer kind with two predefined pictures.
class TableImageLayer final : public ImageLayer {
public:
    std::shared_ptr<const Environments::ImageTable> GetImageTable() const override { return Table(); }
    static std::shared_ptr<const Environments::ImageTable> Table() {
        // The table is built once, on the first call, and then shared. Predefined pictures are
        // recognised by identity, so a table built anew for each layer would make a picture taken
        // from one layer look custom in another.
        static const auto table = [] {
            auto t = std::make_shared<Environments::ImageTable>();
            ::Tarnwell::Xml::XmlReader reader(
                "<images><image id=\"1\" name=\"stock\">AQID</image><image id=\"2\" name=\"cloud\">BAU=</image></images>");
            reader.MoveToContent();
            t->ReadXml(reader);
            return t->ReadOnly();
        }();
        return table;
    }
};

TEST(LayerXmlTest, PredefinedPicturesAreStoredByTheirPosition) {
    auto i = Layers::Layer::Make<TableImageLayer>();
    // The position counts from 0 while the written list-id counts from 1, so position 1, the cloud
    // picture, is stored as list-id 2.
    const Layers::ImageRef cloud = ImageLayer::TableImage(TableImageLayer::Table(), 1);
    i->SetImage(cloud);
    EXPECT_EQ(i->ImageIndex(), 1);
    EXPECT_TRUE(i->IsPredefined());
    EXPECT_EQ(Inner(*i), "<picture><ref-image list-id=\"2\" /></picture>");
    auto j = Layers::Layer::Make<TableImageLayer>();
    Read(*j, Write(*i));
    EXPECT_EQ(j->GetImage(), cloud);
    // The file held just the list-id, so the name has to come from the table.
    EXPECT_EQ(j->GetImageName(), "cloud");
    // The same bytes as another object are a custom image.
    i->SetImage(Layers::Own(*cloud));
    EXPECT_EQ(i->ImageIndex(), -1);
    EXPECT_NE(Inner(*i).find("<image "), std::string::npos);
}

TEST(LayerXmlTest, DamagedLayerElementsRaiseTheirErrors) {
    struct Case {
        const char* element;
        const char* message;  // null: only the kind of error is checked
    };
    // The tag's value is unused; its type alone tells which exception is expected. Another
    // standard exception is caught by the second handler and reported with its element, so the
    // remaining cases still run.
    const auto expectError = [](auto make, const Case& c, auto tag) {
        using E = decltype(tag);
        auto layer = make();
        try {
            Read(*layer, Node(c.element));
            ADD_FAILURE() << c.element;
        } catch (const E& e) {
            if (c.message) {
                EXPECT_STREQ(e.what(), c.message);
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.element << ": " << e.what();
        }
    };
    auto shape = [] { return Layers::Layer::Make<ShapeLayer>(); };
    auto label = [] { return Layers::Layer::Make<LabelLayer>(); };
    auto table = [] { return Layers::Layer::Make<TableImageLayer>(); };
    expectError(shape, {"<shape><type>Hexagon</type></shape>", "Invalid shape type: Hexagon"}, std::invalid_argument("x"));
    // One more than the largest 32-bit signed integer: a well-formed number that does not fit is
    // an overflow, while 2.5 in the next case is a format error.
    expectError(shape, {"<border><weight>2147483648</weight></border>", nullptr}, std::overflow_error("x"));
    expectError(shape, {"<border><weight>2.5</weight></border>", nullptr}, FormatException("x"));
    expectError(shape, {"<fill><defined>yes</defined></fill>", nullptr}, FormatException("x"));
    expectError(label, {"<label><alignment>Up</alignment></label>", "Invalid label alignment: Up"},
                std::invalid_argument("x"));
    expectError(label, {"<label><size>4 5</size></label>", nullptr}, FormatException("x"));
    // The table holds two pictures, so list-ids 1 and 2 are valid, and 3 and 0 lie just outside on
    // either side. The smallest 32-bit integer is tried as well, since taking one off it would
    // overflow.
    expectError(table, {"<picture><ref-image list-id=\"3\"/></picture>", nullptr}, std::out_of_range("x"));
    expectError(table, {"<picture><ref-image list-id=\"0\"/></picture>", nullptr}, std::out_of_range("x"));
    expectError(table, {"<picture><ref-image list-id=\"-2147483648\"/></picture>", nullptr}, std::out_of_range("x"));
    // A missing list-id and one that is not a number are told apart by the kind of error.
    expectError(table, {"<picture><ref-image/></picture>", nullptr}, std::invalid_argument("x"));
    expectError(table, {"<picture><ref-image list-id=\"one\"/></picture>", nullptr}, FormatException("x"));
    // Base64 padding may stand only at the end, so the '=' before the D makes the data malformed.
    expectError(table, {"<picture><image name=\"x\">AQ=D</image></picture>", nullptr}, FormatException("x"));
}

TEST(LayerXmlTest, LabelAlignmentNamesConvertBothWays) {
    // The nine alignments have the values 0 to 8, which makes 9 below the first value without a
    // name.
    for (int a = 0; a <= 8; ++a) {
        const auto alignment = static_cast<Layers::LabelAlignment>(a);
        EXPECT_EQ(Layers::LabelAlignmentConverter::FromString(Layers::LabelAlignmentConverter::ToString(alignment)),
                  alignment);
    }
    EXPECT_THROW(Layers::LabelAlignmentConverter::ToString(static_cast<Layers::LabelAlignment>(9)),
                 std::invalid_argument);
    EXPECT_THROW(Layers::LabelAlignmentConverter::FromString("middlecenter"), std::invalid_argument);
}

}  // namespace
}  // namespace Tarnwell::Testing
