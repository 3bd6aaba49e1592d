/*
 * Holds the text of a label node with its size, font, colour and alignment, and saves, loads and
 * records them. A setter drops a value that matches the present one, otherwise notifies, stores
 * and notifies again; a text has to get past the probing handlers first. Initialising, copying and
 * reading bypass all of this and write the fields directly. Only values that differ from the
 * virtual defaults are saved, so reading relies on the defaults being in place already.
 */
#include "diagram-nodes/layers/LabelLayer.h"

#include <cmath>
#include <array>
#include <stdexcept>

#include "Tarnwell.Diagrams/primitives/XmlReaderPrimitive.h"
#include "Tarnwell.Diagrams/primitives/XmlWriterPrimitive.h"
#include "diagram-nodes/layers/LayerXml.h"
#include "diagram-nodes/layers/PropertyRecord.h"
#include "model/environments/FontConvert.h"
#include "model/utils/DataConvert.h"
#include "platform/NumberText.h"

namespace Tarnwell::Layers {

namespace Prim = Diagrams::Primitives;
using Diagrams::Xml::XmlReaderModule::Run;

namespace {

// ToString indexes this list by the enumeration value and FromString turns the index it finds back
// into a value, so the order has to follow LabelAlignment: MiddleCenter is 4 in both.
constexpr std::array<const char*, 9> AlignmentNames{"TopLeft",    "TopCenter",    "TopRight",
                                                    "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                    "BottomLeft", "BottomCenter", "BottomRight"};

bool SameSize(const Size& a, const Size& b) { return a.Width == b.Width && a.Height == b.Height; }

}  // namespace

std::string LabelAlignmentConverter::ToString(LabelAlignment alignment) {
    const auto i = static_cast<std::int32_t>(alignment);
    // A cast can give the enumeration a value that has no name; 9 or -1 is turned away here,
    // before it is used as an index.
    if (i < 0 || i >= static_cast<std::int32_t>(AlignmentNames.size()))
        throw std::invalid_argument("Invalid label alignment: " + NumberText::ToString(i));
    return AlignmentNames[static_cast<std::size_t>(i)];
}

// The match is exact, including case: "BottomLeft" gives 6, while "bottomleft" throws.
LabelAlignment LabelAlignmentConverter::FromString(const std::string& text) {
    for (std::size_t i = 0; i < AlignmentNames.size(); ++i)
        if (text == AlignmentNames[i]) return static_cast<LabelAlignment>(i);
    throw std::invalid_argument("Invalid label alignment: " + text);
}

FontRef LabelLayer::DefaultFont() const {
    // Being static, the font is one object for every call. WriteContents compares fonts with
    // SameObject, so a font made anew each time would count as different from the default.
    static const Font font{"Arial", 13};
    return Shared(font);
}

ColorRef LabelLayer::DefaultColor() const { return Shared(Prim::ColorModule::Black); }

template <class T, class Same>
void LabelLayer::Change(T& field, const T& value, LabelLayerMember member, Same same) {
    if (same(field, value)) return;
    OnLabelLayerChanging(member);
    field = value;
    OnLabelLayerChanged(member);
}

// Does not go through Change because the new text can be refused. A refusal ends the call after
// the probe, with no change event. Otherwise the text events enclose the layer events:
// TextChanging, LabelLayerChanging, the assignment, LabelLayerChanged, TextChanged. One argument
// object serves all three text events.
void LabelLayer::SetText(const std::string& value) {
    if (value == text_) return;
    TextProbeArgs probe(text_, value);
    OnTextProbing(probe);
    if (!probe.Accepted) return;
    OnTextChanging(probe);
    OnLabelLayerChanging(LabelLayerMember::Text);
    text_ = value;
    OnLabelLayerChanged(LabelLayerMember::Text);
    OnTextChanged(probe);
}

void LabelLayer::SetSize(const Size& value) { Change(size_, value, LabelLayerMember::Size, SameSize); }
void LabelLayer::SetFont(const FontRef& value) { Change(font_, value, LabelLayerMember::Font, SameObject<Font>); }
void LabelLayer::SetColor(const ColorRef& value) { Change(color_, value, LabelLayerMember::Color, SameObject<Color>); }
void LabelLayer::SetAlignment(const LabelAlignment& value) {
    Change(alignment_, value, LabelLayerMember::Alignment, [](LabelAlignment a, LabelAlignment b) { return a == b; });
}

void LabelLayer::OnLabelLayerChanging(LabelLayerMember member) {
    NotifyChanging<LabelLayerLogging>(*this, changing_, member);
}

void LabelLayer::OnLabelLayerChanged(LabelLayerMember member) {
    NotifyChanged<LabelLayerLogging>(*this, changed_, member);
}

// The defaults are virtual, and a constructor of this class would not reach the overrides of a
// derived class, so they are fetched here, once the object is complete. Until then the font and
// colour are unset.
void LabelLayer::UnsafeInitContents() {
    text_ = DefaultText();
    size_ = DefaultSize();
    font_ = DefaultFont();
    color_ = DefaultColor();
    alignment_ = DefaultAlignment();
}

void LabelLayer::UnsafeCopyContents(const ILayer& source) {
    const auto& s = static_cast<const LabelLayer&>(source);
    text_ = s.text_;
    size_ = s.size_;
    // Only the reference is copied: both layers then share one font object, and likewise one
    // colour object.
    font_ = s.font_;
    color_ = s.color_;
    alignment_ = s.alignment_;
}

void LabelLayer::WriteContents(XmlWriter& writer) {
    const bool fontDiffers = !SameObject(font_, DefaultFont());
    const bool textDiffers = text_ != DefaultText();
    const bool sizeDiffers = !SameSize(size_, DefaultSize());
    const bool colorDiffers = !SameObject(color_, DefaultColor());
    const bool alignmentDiffers = alignment_ != DefaultAlignment();
    if (!(fontDiffers || textDiffers || sizeDiffers || colorDiffers || alignmentDiffers)) return;
    writer.WriteStartElement("label");
    // The font and the colour are dereferenced for writing, so neither may be null when it differs
    // from its default.
    if (fontDiffers) Environments::FontConvert::WriteXml(*font_, writer);
    if (textDiffers) writer.WriteElementString("text", text_);
    if (sizeDiffers) writer.WriteElementString("size", Utils::DataConvert::ToString(Utils::SizeD{size_.Width, size_.Height}));
    if (colorDiffers) Prim::XmlWriterPrimitive::WriteColor(*color_, writer);
    if (alignmentDiffers) writer.WriteElementString("alignment", LabelAlignmentConverter::ToString(alignment_));
    writer.WriteEndElement();
}

bool LabelLayer::ReadInnerContents(PullReader& reader) {
    if (!reader.IsAtElement("label")) return false;
    LayerXml::ChildSlots slots;
    LayerXml::ScanChildren(reader, [&](PullReader& r) {
        if (slots.Take(r, "text", 0)) {
            text_ = LayerXml::ReadText(r);
        } else if (slots.Take(r, "size", 1)) {
            const Utils::SizeD s = Utils::DataConvert::ToSizeD(LayerXml::ReadText(r));
            size_ = {s.Width, s.Height};
        } else if (slots.Take(r, "font", 2)) {
            // Each read makes a new object, so a loaded font is not the default object even when
            // it is Arial 13, and it is written again on the next save.
            font_ = Own(Environments::FontConvert::ReadXml(r));
        } else if (slots.Take(r, "color", 3)) {
            color_ = Own(Run(r, Prim::XmlReaderPrimitive::ReadColor()));
        } else if (slots.Take(r, "alignment", 4)) {
            alignment_ = LabelAlignmentConverter::FromString(LayerXml::ReadText(r));
        }
    });
    return true;
}

void LabelLayerLogging::Record(LabelLayerMember member, bool completing) {
    if (!ShouldRecord()) return;
    auto& layer = static_cast<LabelLayer&>(GetLayer());
    static const PropertyRecord<LabelLayer, std::string>::Kind text{0, "TextChanging", &LabelLayer::SetText,
                                                                   RecordMerging::EveryChange,
                                                                   RecordEmptiness::SameObject};
    static const PropertyRecord<LabelLayer, Size>::Kind size{1, "SizeChanging", &LabelLayer::SetSize};
    static const PropertyRecord<LabelLayer, FontRef>::Kind font{2, "FontChanging", &LabelLayer::SetFont,
                                                               RecordMerging::CompletingHalf,
                                                               RecordEmptiness::SameObject};
    static const PropertyRecord<LabelLayer, ColorRef>::Kind color{3, "ColorChanging", &LabelLayer::SetColor};
    static const PropertyRecord<LabelLayer, LabelAlignment>::Kind alignment{4, "AlignmentChanging",
                                                                           &LabelLayer::SetAlignment};
    Actions::ActionPtr record;
    switch (member) {
        case LabelLayerMember::Text: record = MakeRecord(layer, *this, text, layer.GetText(), completing); break;
        case LabelLayerMember::Size: record = MakeRecord(layer, *this, size, layer.GetSize(), completing); break;
        case LabelLayerMember::Font: record = MakeRecord(layer, *this, font, layer.GetFont(), completing); break;
        case LabelLayerMember::Color: record = MakeRecord(layer, *this, color, layer.GetColor(), completing); break;
        case LabelLayerMember::Alignment:
            record = MakeRecord(layer, *this, alignment, layer.GetAlignment(), completing);
            break;
        // FailMember throws, so an unknown member never reaches Announce with an empty record.
        default: FailMember("Invalid label layer member: ", static_cast<int>(member));
    }
    Announce(std::move(record));
}

// One infinite or NaN side is enough to make the answer false.
bool LabelLayer::IsFinite() const { return std::isfinite(size_.Width) && std::isfinite(size_.Height); }

}  // namespace Tarnwell::Layers
