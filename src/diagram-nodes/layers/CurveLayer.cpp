/*
 * Holds the look of a curve and the text of a description, with their XML form and the recording
 * of curve changes. The public setters go through Change, which notifies before and after the
 * assignment, while initializing, copying and reading write the fields directly and notify nobody.
 * Writing leaves out whatever equals its default, so reading relies on the fields already holding
 * the defaults. The recorder takes its values from the layer and names the setter that belongs to
 * each of them.
 */
#include "diagram-nodes/layers/CurveLayer.h"

#include <cmath>

#include "Tarnwell.Diagrams/primitives/XmlReaderPrimitive.h"
#include "Tarnwell.Diagrams/primitives/XmlWriterPrimitive.h"
#include "diagram-nodes/layers/LayerXml.h"
#include "diagram-nodes/layers/PropertyRecord.h"
#include "model/utils/DataConvert.h"
#include "platform/NumberText.h"

namespace Tarnwell::Layers {

namespace Prim = Diagrams::Primitives;
namespace Reader = Diagrams::Primitives::XmlReaderPrimitive;
namespace Writer = Diagrams::Primitives::XmlWriterPrimitive;
using Diagrams::Xml::XmlReaderModule::Run;

namespace {

// Compares exactly, without tolerance. A NaN coordinate never equals itself, so setting such a
// point again counts as a change.
bool SamePair(const Utils::PointD& a, const Utils::PointD& b) { return a.X == b.X && a.Y == b.Y; }
template <class T>
bool SameValue(const T& a, const T& b) {
    return a == b;
}

}  // namespace

ColorRef CurveLayer::DefaultColor() const { return Shared(Prim::ColorModule::Black); }
DashStyleRef CurveLayer::DefaultStyle() const { return Shared(Prim::DashStyleModule::Solid()); }

// An equal value returns early and raises nothing. Otherwise listeners of the first notification
// still find the old value in the field and those of the second find the new one: setting weight 2
// over 1 shows them 1, then 2. Moving the assignment would break that.
template <class T, class Same>
void CurveLayer::Change(T& field, const T& value, CurveLayerMember member, Same same) {
    if (same(field, value)) return;
    OnCurveLayerChanging(member);
    field = value;
    OnCurveLayerChanged(member);
}

void CurveLayer::SetAlpha(const Utils::PointD& value) { Change(alpha_, value, CurveLayerMember::Alpha, SamePair); }
void CurveLayer::SetWeight(const std::int32_t& value) {
    Change(weight_, value, CurveLayerMember::Weight, SameValue<std::int32_t>);
}
void CurveLayer::SetColor(const ColorRef& value) { Change(color_, value, CurveLayerMember::Color, SameObject<Color>); }
void CurveLayer::SetStyle(const DashStyleRef& value) {
    Change(style_, value, CurveLayerMember::Style, SameObject<DashStyle>);
}
void CurveLayer::SetHead(const bool& value) { Change(head_, value, CurveLayerMember::Head, SameValue<bool>); }
void CurveLayer::SetDelayed(const bool& value) { Change(delayed_, value, CurveLayerMember::IsDelayed, SameValue<bool>); }

void CurveLayer::OnCurveLayerChanging(CurveLayerMember member) {
    NotifyChanging<CurveLayerLogging>(*this, changing_, member);
}
void CurveLayer::OnCurveLayerChanged(CurveLayerMember member) {
    NotifyChanged<CurveLayerLogging>(*this, changed_, member);
}

// Assigns the fields without the setters, so no notification or record arises. These defaults are
// the same ones WriteContents compares with; changing one also changes the meaning of stored
// curves that omit it.
void CurveLayer::UnsafeInitContents() {
    alpha_ = DefaultAlpha();
    weight_ = DefaultWeight();
    color_ = DefaultColor();
    style_ = DefaultStyle();
    head_ = DefaultHead();
    delayed_ = IsDefaultDelayed();
}

// The cast is unchecked: the source must be a CurveLayer. A field added to the class has to be
// added here too, or copies lose it.
void CurveLayer::UnsafeCopyContents(const ILayer& source) {
    const auto& s = static_cast<const CurveLayer&>(source);
    alpha_ = s.alpha_;
    weight_ = s.weight_;
    color_ = s.color_;
    style_ = s.style_;
    head_ = s.head_;
    delayed_ = s.delayed_;
}

// All differences are worked out before anything is written, so a curve with only default values
// leaves no element at all. With only the weight changed, the curve element holds a single weight
// child.
void CurveLayer::WriteContents(XmlWriter& writer) {
    const bool alphaDiffers = !SamePair(alpha_, DefaultAlpha());
    const bool weightDiffers = weight_ != DefaultWeight();
    const bool colorDiffers = !SameObject(color_, DefaultColor());
    const bool styleDiffers = !SameObject(style_, DefaultStyle());
    const bool headDiffers = head_ != DefaultHead();
    const bool delayedDiffers = delayed_ != IsDefaultDelayed();
    if (!(alphaDiffers || weightDiffers || colorDiffers || styleDiffers || headDiffers || delayedDiffers)) return;
    writer.WriteStartElement("curve");
    if (alphaDiffers) writer.WriteElementString("alpha", Utils::DataConvert::ToString(alpha_));
    if (weightDiffers) writer.WriteElementString("weight", NumberText::ToString(weight_));
    if (colorDiffers) Writer::WriteColor(*color_, writer);
    if (styleDiffers) Writer::WriteDashStyle(*style_, writer);
    if (headDiffers) writer.WriteElementString("head", LayerXml::FromBoolean(head_));
    if (delayedDiffers) writer.WriteElementString("delayed", LayerXml::FromBoolean(delayed_));
    writer.WriteEndElement();
}

// Returns false without moving the reader or touching a field when another element is next. A
// child that is absent leaves its field as it was.
bool CurveLayer::ReadInnerContents(PullReader& reader) {
    if (!reader.IsAtElement("curve")) return false;
    LayerXml::ChildSlots slots;
    LayerXml::ScanChildren(reader, [&](PullReader& r) {
        // Each name goes with a slot number. The current and the legacy dash elements share slot 3
        // because both fill the style, each through its own parser.
        if (slots.Take(r, "alpha", 0)) alpha_ = Utils::DataConvert::ToPointD(LayerXml::ReadText(r));
        else if (slots.Take(r, "weight", 1)) weight_ = NumberText::ToInt32(LayerXml::ReadText(r));
        else if (slots.Take(r, "color", 2)) color_ = Own(Run(r, Reader::ReadColor()));
        else if (slots.Take(r, "dash", 3)) style_ = Own(Run(r, Reader::ReadDashStyle()));
        else if (slots.Take(r, "dash-style", 3)) style_ = Own(Run(r, Reader::ReadLegacyDashStyle()));
        else if (slots.Take(r, "head", 4)) head_ = LayerXml::ToBoolean(LayerXml::ReadText(r));
        else if (slots.Take(r, "delayed", 5)) delayed_ = LayerXml::ToBoolean(LayerXml::ReadText(r));
    });
    return true;
}

// The value is read from the layer at the moment of the call, so a call before the assignment sees
// the old value and one after it sees the new.
void CurveLayerLogging::Record(CurveLayerMember member, bool completing) {
    if (!ShouldRecord()) return;
    auto& layer = static_cast<CurveLayer&>(GetLayer());
    using P = Utils::PointD;
    // The kinds are static, so each property has one kind for all layers. Each has its own number
    // and names the public setter, which notifies like any other change. Alpha alone asks for
    // EveryChange; the others keep the default merging.
    static const PropertyRecord<CurveLayer, P>::Kind alpha{0, "AlphaChanging", &CurveLayer::SetAlpha,
                                                           RecordMerging::EveryChange};
    static const PropertyRecord<CurveLayer, std::int32_t>::Kind weight{1, "WeightChanging", &CurveLayer::SetWeight};
    static const PropertyRecord<CurveLayer, ColorRef>::Kind color{2, "ColorChanging", &CurveLayer::SetColor};
    static const PropertyRecord<CurveLayer, DashStyleRef>::Kind style{3, "StyleChanging", &CurveLayer::SetStyle};
    static const PropertyRecord<CurveLayer, bool>::Kind head{4, "HeadChanging", &CurveLayer::SetHead};
    static const PropertyRecord<CurveLayer, bool>::Kind delayed{5, "DelayedChanging", &CurveLayer::SetDelayed};
    Actions::ActionPtr record;
    switch (member) {
        case CurveLayerMember::Alpha: record = MakeRecord(layer, *this, alpha, layer.GetAlpha(), completing); break;
        case CurveLayerMember::Weight: record = MakeRecord(layer, *this, weight, layer.GetWeight(), completing); break;
        case CurveLayerMember::Color: record = MakeRecord(layer, *this, color, layer.GetColor(), completing); break;
        case CurveLayerMember::Style: record = MakeRecord(layer, *this, style, layer.GetStyle(), completing); break;
        case CurveLayerMember::Head: record = MakeRecord(layer, *this, head, layer.GetHead(), completing); break;
        case CurveLayerMember::IsDelayed:
            record = MakeRecord(layer, *this, delayed, layer.IsDelayed(), completing);
            break;
        // A new member needs its own kind and case above, or it ends up here.
        default: FailMember("Invalid curve layer member: ", static_cast<int>(member));
    }
    Announce(std::move(record));
}

bool DescriptiveLayer::ReadInnerContents(PullReader& reader) {
    if (!reader.IsAtElement("description")) return false;
    description_ = LayerXml::ReadText(reader);
    return true;
}

// An empty description writes nothing, so reading it back finds no element and leaves the field as
// it was.
void DescriptiveLayer::WriteContents(XmlWriter& writer) {
    if (!description_.empty()) writer.WriteElementString("description", description_);
}

// Checks alpha alone, since weight is an integer and the two flags are booleans.
bool CurveLayer::IsFinite() const { return std::isfinite(alpha_.X) && std::isfinite(alpha_.Y); }

}  // namespace Tarnwell::Layers
