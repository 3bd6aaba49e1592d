/*
 * Gives ShapeLayer its change handling, XML form and undo records. A setter goes through Change,
 * which raises the changing hook, assigns the field and raises the changed hook; the log type
 * passed along by the hooks is ShapeLayerLogging, whose Record turns a member into the old or new
 * half of an undo record. Undo and redo call the same setters again, so a replay raises the hooks
 * too. Initialising, copying and reading assign the fields directly and raise nothing. Reading
 * touches only the fields present in the XML, so the defaults must be in place before it.
 */
#include "diagram-nodes/layers/ShapeLayer.h"

#include <stdexcept>
#include <string>

#include "Tarnwell.Diagrams/primitives/XmlReaderPrimitive.h"
#include "Tarnwell.Diagrams/primitives/XmlWriterPrimitive.h"
#include "diagram-nodes/layers/LayerXml.h"
#include "diagram-nodes/layers/PropertyRecord.h"
#include "platform/NumberText.h"

namespace Tarnwell::Layers {

namespace Prim = Diagrams::Primitives;
namespace Reader = Diagrams::Primitives::XmlReaderPrimitive;
namespace Writer = Diagrams::Primitives::XmlWriterPrimitive;
using Diagrams::Xml::XmlReaderModule::Run;

namespace {

// Gives null for a number that is no enumerator; WriteContents then writes the number itself.
const char* ShapeTypeName(ShapeType type) {
    switch (type) {
        case ShapeType::Rectangular: return "Rectangular";
        case ShapeType::Circular: return "Circular";
    }
    return nullptr;
}

// The match is exact and case-sensitive. On any other text the exception leaves before the caller
// assigns, so the layer keeps the shape type it had.
ShapeType ShapeTypeFromName(const std::string& text) {
    if (text == "Rectangular") return ShapeType::Rectangular;
    if (text == "Circular") return ShapeType::Circular;
    throw std::invalid_argument("Invalid shape type: " + text);
}

bool SameValue(const bool& a, const bool& b) { return a == b; }

}  // namespace

// The reference points at the module's own Black and owns nothing. Repeated calls therefore
// compare equal under SameObject, which the default tests in WriteContents rely on.
ColorRef ShapeLayer::DefaultBorderColor() const { return Shared(Prim::ColorModule::Black); }
DashStyleRef ShapeLayer::DefaultBorderStyle() const { return Shared(Prim::DashStyleModule::Solid()); }
ColorRef ShapeLayer::DefaultFillColor() const { return Shared(Prim::ColorModule::LightGray); }
HatchStyleRef ShapeLayer::DefaultFillStyle() const { return Shared(Prim::HatchStyleModule::Solid); }

// An unchanged value returns before any hook runs, so it leaves no event and no record. The order
// of the other three steps matters because Record reads the value through the getter: called
// before the assignment it finds the old value, called after it the new one. Setting the weight
// from 1 to 3 thus yields 1 for the first half and 3 for the second.
template <class T, class Same>
void ShapeLayer::Change(T& field, const T& value, ShapeLayerMember member, Same same) {
    if (same(field, value)) return;
    OnShapeLayerChanging(member);
    field = value;
    OnShapeLayerChanged(member);
}

// Like the other setters it takes a const reference even for a small value, because
// PropertyRecord::Kind stores setters as void (L::*)(const T&).
void ShapeLayer::SetShapeType(const ShapeType& value) {
    Change(shapeType_, value, ShapeLayerMember::ShapeType, [](ShapeType a, ShapeType b) { return a == b; });
}
void ShapeLayer::SetBordered(const bool& value) { Change(bordered_, value, ShapeLayerMember::IsBordered, SameValue); }
void ShapeLayer::SetBorderWeight(const std::int32_t& value) {
    Change(borderWeight_, value, ShapeLayerMember::BorderWeight, [](std::int32_t a, std::int32_t b) { return a == b; });
}
// Colours are compared by identity. A separate object with an equal colour counts as a change and
// replaces the reference.
void ShapeLayer::SetBorderColor(const ColorRef& value) {
    Change(borderColor_, value, ShapeLayerMember::BorderColor, SameObject<Color>);
}
void ShapeLayer::SetBorderStyle(const DashStyleRef& value) {
    Change(borderStyle_, value, ShapeLayerMember::BorderStyle, SameObject<DashStyle>);
}
void ShapeLayer::SetFilled(const bool& value) { Change(filled_, value, ShapeLayerMember::IsFilled, SameValue); }
void ShapeLayer::SetFillColor(const ColorRef& value) {
    Change(fillColor_, value, ShapeLayerMember::FillColor, SameObject<Color>);
}
void ShapeLayer::SetFillStyle(const HatchStyleRef& value) {
    Change(fillStyle_, value, ShapeLayerMember::FillStyle, SameObject<HatchStyle>);
}

void ShapeLayer::OnShapeLayerChanging(ShapeLayerMember member) {
    NotifyChanging<ShapeLayerLogging>(*this, changing_, member);
}

void ShapeLayer::OnShapeLayerChanged(ShapeLayerMember member) {
    NotifyChanged<ShapeLayerLogging>(*this, changed_, member);
}

// The defaults are virtual, so a derived layer starts with its own values here; the field
// initialisers could not do that. This also fills the four references, which are null after
// construction.
void ShapeLayer::UnsafeInitContents() {
    shapeType_ = DefaultShapeType();
    bordered_ = IsDefaultBordered();
    borderWeight_ = DefaultBorderWeight();
    borderColor_ = DefaultBorderColor();
    borderStyle_ = DefaultBorderStyle();
    filled_ = IsDefaultFilled();
    fillColor_ = DefaultFillColor();
    fillStyle_ = DefaultFillStyle();
}

// The cast is unchecked: source must be a ShapeLayer. Colours and styles are shared rather than
// duplicated, so a value that is the default object stays recognisable as the default in the copy.
// Listeners and the log stay with their own layer.
void ShapeLayer::UnsafeCopyContents(const ILayer& source) {
    const auto& s = static_cast<const ShapeLayer&>(source);
    shapeType_ = s.shapeType_;
    bordered_ = s.bordered_;
    borderWeight_ = s.borderWeight_;
    borderColor_ = s.borderColor_;
    borderStyle_ = s.borderStyle_;
    filled_ = s.filled_;
    fillColor_ = s.fillColor_;
    fillStyle_ = s.fillStyle_;
}

// Writes only what differs from this layer's virtual defaults, and leaves out an element with
// nothing to hold. With a weight of 3 and all else at its default, the result is a border element
// with a single weight child. The same defaults must be set before such XML is read back. A
// reference that is null differs from its default and would be dereferenced, so the contents must
// be initialised first.
void ShapeLayer::WriteContents(XmlWriter& writer) {
    if (shapeType_ != DefaultShapeType()) {
        writer.WriteStartElement("shape");
        const char* name = ShapeTypeName(shapeType_);
        writer.WriteElementString("type", name ? std::string(name) : NumberText::ToString(static_cast<std::int32_t>(shapeType_)));
        writer.WriteEndElement();
    }
    // The differences are worked out before anything is written, since the start element has to
    // precede its children and is wanted only if there is at least one.
    const bool borderedDiffers = bordered_ != IsDefaultBordered();
    const bool weightDiffers = borderWeight_ != DefaultBorderWeight();
    // An identity test: a colour made by ReadInnerContents is a new object and is written again
    // even when it equals the default.
    const bool borderColorDiffers = !SameObject(borderColor_, DefaultBorderColor());
    const bool borderStyleDiffers = !SameObject(borderStyle_, DefaultBorderStyle());
    if (borderedDiffers || weightDiffers || borderColorDiffers || borderStyleDiffers) {
        writer.WriteStartElement("border");
        if (borderedDiffers) writer.WriteElementString("defined", LayerXml::FromBoolean(bordered_));
        if (weightDiffers) writer.WriteElementString("weight", NumberText::ToString(borderWeight_));
        if (borderColorDiffers) Writer::WriteColor(*borderColor_, writer);
        if (borderStyleDiffers) Writer::WriteDashStyle(*borderStyle_, writer);
        writer.WriteEndElement();
    }
    const bool filledDiffers = filled_ != IsDefaultFilled();
    const bool fillColorDiffers = !SameObject(fillColor_, DefaultFillColor());
    const bool fillStyleDiffers = !SameObject(fillStyle_, DefaultFillStyle());
    if (filledDiffers || fillColorDiffers || fillStyleDiffers) {
        writer.WriteStartElement("fill");
        if (filledDiffers) writer.WriteElementString("defined", LayerXml::FromBoolean(filled_));
        if (fillColorDiffers) Writer::WriteColor(*fillColor_, writer);
        if (fillStyleDiffers) Writer::WriteHatchStyle(*fillStyle_, writer);
        writer.WriteEndElement();
    }
}

// True means that the element was one of the three handled here; false leaves it to the caller.
// Children that are absent leave their fields as they were.
bool ShapeLayer::ReadInnerContents(PullReader& reader) {
    if (reader.IsAtElement("shape")) {
        LayerXml::ChildSlots slots;
        LayerXml::ScanChildren(reader, [&](PullReader& r) {
            if (slots.Take(r, "type", 0)) shapeType_ = ShapeTypeFromName(LayerXml::ReadText(r));
        });
        return true;
    }
    if (reader.IsAtElement("border")) {
        LayerXml::ChildSlots slots;
        LayerXml::ScanChildren(reader, [&](PullReader& r) {
            // The names dash and dash-style pass the same slot, 3, because both fill borderStyle_;
            // the second goes through the legacy reader. The fill element below does the same with
            // slot 2 for hatch and hatch-style.
            if (slots.Take(r, "defined", 0)) bordered_ = LayerXml::ToBoolean(LayerXml::ReadText(r));
            else if (slots.Take(r, "weight", 1)) borderWeight_ = NumberText::ToInt32(LayerXml::ReadText(r));
            else if (slots.Take(r, "color", 2)) borderColor_ = Own(Run(r, Reader::ReadColor()));
            else if (slots.Take(r, "dash", 3)) borderStyle_ = Own(Run(r, Reader::ReadDashStyle()));
            else if (slots.Take(r, "dash-style", 3)) borderStyle_ = Own(Run(r, Reader::ReadLegacyDashStyle()));
        });
        return true;
    }
    if (reader.IsAtElement("fill")) {
        LayerXml::ChildSlots slots;
        LayerXml::ScanChildren(reader, [&](PullReader& r) {
            if (slots.Take(r, "defined", 0)) filled_ = LayerXml::ToBoolean(LayerXml::ReadText(r));
            else if (slots.Take(r, "color", 1)) fillColor_ = Own(Run(r, Reader::ReadColor()));
            else if (slots.Take(r, "hatch", 2)) fillStyle_ = Own(Run(r, Reader::ReadHatchStyle()));
            else if (slots.Take(r, "hatch-style", 2)) fillStyle_ = Own(Run(r, Reader::ReadLegacyHatchStyle()));
        });
        return true;
    }
    return false;
}

// Called twice for a change, with completing false before the assignment and true after it. The
// first record holds only the old value and can take in the second, as both carry the same Kind
// and the same logging.
void ShapeLayerLogging::Record(ShapeLayerMember member, bool completing) {
    if (!ShouldRecord()) return;
    auto& layer = static_cast<ShapeLayer&>(GetLayer());
    // The Kinds are static because a record keeps a pointer to its Kind and merging compares that
    // pointer. A Kind built anew on each call would keep the two halves apart and would be gone by
    // the time of an undo. All layers share them; the logging pointer tells the layers apart.
    static const PropertyRecord<ShapeLayer, ShapeType>::Kind shapeType{0, "ShapeTypeChanging", &ShapeLayer::SetShapeType};
    static const PropertyRecord<ShapeLayer, bool>::Kind bordered{1, "BorderedChanging", &ShapeLayer::SetBordered};
    static const PropertyRecord<ShapeLayer, ColorRef>::Kind borderColor{2, "BorderColorChanging",
                                                                        &ShapeLayer::SetBorderColor};
    static const PropertyRecord<ShapeLayer, std::int32_t>::Kind borderWeight{3, "BorderWeightChanging",
                                                                             &ShapeLayer::SetBorderWeight};
    static const PropertyRecord<ShapeLayer, DashStyleRef>::Kind borderStyle{4, "BorderStyleChanging",
                                                                            &ShapeLayer::SetBorderStyle};
    static const PropertyRecord<ShapeLayer, bool>::Kind filled{5, "FilledChanging", &ShapeLayer::SetFilled};
    static const PropertyRecord<ShapeLayer, ColorRef>::Kind fillColor{6, "FillColorChanging",
                                                                      &ShapeLayer::SetFillColor};
    static const PropertyRecord<ShapeLayer, HatchStyleRef>::Kind fillStyle{7, "FillStyleChanging",
                                                                           &ShapeLayer::SetFillStyle};
    // MakeRecord deduces T from the getter's value alone, as a nested Kind type cannot be deduced.
    // Getter and Kind in each case must therefore agree on the type.
    Actions::ActionPtr record;
    switch (member) {
        case ShapeLayerMember::ShapeType: record = MakeRecord(layer, *this, shapeType, layer.GetShapeType(), completing); break;
        case ShapeLayerMember::IsBordered: record = MakeRecord(layer, *this, bordered, layer.IsBordered(), completing); break;
        case ShapeLayerMember::BorderColor:
            record = MakeRecord(layer, *this, borderColor, layer.GetBorderColor(), completing);
            break;
        case ShapeLayerMember::BorderWeight:
            record = MakeRecord(layer, *this, borderWeight, layer.GetBorderWeight(), completing);
            break;
        case ShapeLayerMember::BorderStyle:
            record = MakeRecord(layer, *this, borderStyle, layer.GetBorderStyle(), completing);
            break;
        case ShapeLayerMember::IsFilled: record = MakeRecord(layer, *this, filled, layer.IsFilled(), completing); break;
        case ShapeLayerMember::FillColor: record = MakeRecord(layer, *this, fillColor, layer.GetFillColor(), completing); break;
        case ShapeLayerMember::FillStyle: record = MakeRecord(layer, *this, fillStyle, layer.GetFillStyle(), completing); break;
        // The eight cases cover every enumerator, so only a number cast from elsewhere gets here.
        default: FailMember("Invalid shape layer member: ", static_cast<int>(member));
    }
    Announce(std::move(record));
}

}  // namespace Tarnwell::Layers
