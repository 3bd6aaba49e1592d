/*
 * Holds a connector's polyline and its two pens, saves and loads them as a polygon element, and
 * records their changes for undo. A setter goes through Change, which notifies before and after
 * the assignment; each notification raises an event and lets the logging record the value the
 * layer holds at that moment. Undo and redo of the polyline come back through the same setter with
 * recording held off. Loading, copying and resetting write the fields directly and so raise
 * nothing. Polyline objects are replaced, not edited, because undo records may share them.
 */
#include "diagram-nodes/layers/PolygonalLayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Tarnwell.Diagrams/primitives/XmlReaderPrimitive.h"
#include "Tarnwell.Diagrams/primitives/XmlWriterPrimitive.h"
#include "diagram-nodes/layers/LayerXml.h"
#include "diagram-nodes/layers/PropertyRecord.h"
#include "model/utils/DataConvert.h"
#include "platform/NumberText.h"
#include "platform/PerClass.h"

namespace Tarnwell::Layers::Polygonal {

namespace Prim = Diagrams::Primitives;
namespace Reader = Diagrams::Primitives::XmlReaderPrimitive;
namespace Writer = Diagrams::Primitives::XmlWriterPrimitive;
using Diagrams::Xml::XmlReaderModule::Run;
using Utils::PointD;

namespace {

template <class T>
bool SameValue(const T& a, const T& b) {
    return a == b;
}
// Compares identity, not shape: an equal path in another object still counts as a change and
// raises both events. PolygonChanging::IsEmpty compares the shapes later.
bool SamePolygon(const PolygonRef& a, const PolygonRef& b) { return a.get() == b.get(); }

// Writes only the parts that differ, and no element at all when neither does. ReadPen leaves a
// value alone when its child is absent, so an omitted part keeps the default the layer was made
// with.
void WritePen(XmlWriter& writer, const char* name, std::int32_t weight, bool weightDiffers, const ColorRef& color,
              bool colorDiffers) {
    if (!weightDiffers && !colorDiffers) return;
    writer.WriteStartElement(name);
    if (weightDiffers) writer.WriteElementString("weight", NumberText::ToString(weight));
    if (colorDiffers) Writer::WriteColor(*color, writer);
    writer.WriteEndElement();
}

// The weight and color passed in are the fallback: each is replaced only when its child is
// present, and a second child of the same name is ignored.
void ReadPen(PullReader& reader, std::int32_t& weight, ColorRef& color) {
    LayerXml::ChildSlots slots;
    LayerXml::ScanChildren(reader, [&](PullReader& r) {
        if (slots.Take(r, "weight", 0)) weight = NumberText::ToInt32(LayerXml::ReadText(r));
        else if (slots.Take(r, "color", 1)) color = Own(Run(r, Reader::ReadColor()));
    });
}

}  // namespace

PolygonRef Copy(const PolygonRef& polygon) { return polygon ? polygon->SharedClone() : nullptr; }

// The pen colors are not set yet; UnsafeInitContents, which Make calls after construction, takes
// them from the virtual default getters.
PolygonalLayer::PolygonalLayer() : polygon_(std::make_shared<PolygonalCurve>()) {}

ColorRef PolygonalLayer::DefaultInteriorColor() const { return Shared(Prim::ColorModule::White); }
ColorRef PolygonalLayer::DefaultExteriorColor() const { return Shared(Prim::ColorModule::Black); }

// The order matters because the logging reads the value back from the layer. When a weight goes
// from 3 to 5, the changing half must run while the field still holds 3, and the changed half once
// it holds 5. An equal value returns first, without events or records.
template <class T, class Same>
void PolygonalLayer::Change(T& field, const T& value, PolygonalLayerMember member, Same same) {
    if (same(field, value)) return;
    OnPolygonalLayerChanging(member);
    field = value;
    OnPolygonalLayerChanged(member);
}

void PolygonalLayer::SetPolygon(const PolygonRef& value) {
    Change(polygon_, value, PolygonalLayerMember::Polygon, SamePolygon);
}
void PolygonalLayer::SetInteriorWeight(const std::int32_t& value) {
    Change(interiorWeight_, value, PolygonalLayerMember::InteriorWeight, SameValue<std::int32_t>);
}
void PolygonalLayer::SetInteriorColor(const ColorRef& value) {
    Change(interiorColor_, value, PolygonalLayerMember::InteriorColor, SameObject<Color>);
}
void PolygonalLayer::SetExteriorWeight(const std::int32_t& value) {
    Change(exteriorWeight_, value, PolygonalLayerMember::ExteriorWeight, SameValue<std::int32_t>);
}
void PolygonalLayer::SetExteriorColor(const ColorRef& value) {
    Change(exteriorColor_, value, PolygonalLayerMember::ExteriorColor, SameObject<Color>);
}

// Both the event and the undo record start here, so an override that does not call this one loses
// both halves of the old value's notice.
void PolygonalLayer::OnPolygonalLayerChanging(PolygonalLayerMember member) {
    NotifyChanging<PolygonalLayerLogging>(*this, changing_, member);
}
void PolygonalLayer::OnPolygonalLayerChanged(PolygonalLayerMember member) {
    NotifyChanged<PolygonalLayerLogging>(*this, changed_, member);
}

void PolygonalLayer::UnsafeInitContents() {
    // A new object rather than a cleared one, since an undo record may still hold the old path.
    polygon_ = std::make_shared<PolygonalCurve>();
    interiorWeight_ = DefaultInteriorWeight();
    interiorColor_ = DefaultInteriorColor();
    exteriorWeight_ = DefaultExteriorWeight();
    exteriorColor_ = DefaultExteriorColor();
}

void PolygonalLayer::UnsafeCopyContents(const ILayer& source) {
    // The cast is unchecked: the source must be a PolygonalLayer. The path is cloned so that the
    // two layers do not share one curve, while the color references are taken over as they are.
    const auto& s = static_cast<const PolygonalLayer&>(source);
    polygon_ = Copy(s.polygon_);
    interiorWeight_ = s.interiorWeight_;
    interiorColor_ = s.interiorColor_;
    exteriorWeight_ = s.exteriorWeight_;
    exteriorColor_ = s.exteriorColor_;
}

void PolygonalLayer::WriteContents(XmlWriter& writer) {
    writer.WriteStartElement("polygon");
    WritePen(writer, "interior", interiorWeight_, interiorWeight_ != DefaultInteriorWeight(), interiorColor_,
             !SameObject(interiorColor_, DefaultInteriorColor()));
    WritePen(writer, "exterior", exteriorWeight_, exteriorWeight_ != DefaultExteriorWeight(), exteriorColor_,
             !SameObject(exteriorColor_, DefaultExteriorColor()));
    const PolygonalDescriptor d = polygon_ ? polygon_->GetDescriptor() : PolygonalDescriptor{};
    // A path of fewer than two points is not written, and reading the element back then gives a
    // path with a Count of 0.
    if (d.Count > 1) {
        writer.WriteStartElement("path");
        // The first point is absolute and the rest are steps: (10, 20), (15, 20), (15, 0) becomes
        // p 10, 20, then dp 5, 0, then dp 0, -20. For a jump from x = 8e7 to x = 1e-10 the step
        // rounds to -8e7 and the sum gives 0, so that point is written as p.
        PointD running{d.X[0], d.Y[0]};
        writer.WriteElementString("p", Utils::DataConvert::ToString(running));
        for (std::int32_t i = 1; i < d.Count; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const PointD point{d.X[k], d.Y[k]};
            const PointD step{point.X - running.X, point.Y - running.Y};
            // A step that rounding keeps from landing on the point exactly (a jump across zero,
            // say) gives way to the point itself, which a reader takes as a new running point.
            if (running.X + step.X == point.X && running.Y + step.Y == point.Y) {
                writer.WriteElementString("dp", Utils::DataConvert::ToString(step));
            } else {
                writer.WriteElementString("p", Utils::DataConvert::ToString(point));
            }
            running = point;
        }
        writer.WriteEndElement();
    }
    if (d.Manipulated) {
        writer.WriteStartElement("manipulator");
        writer.WriteElementString("p", Utils::DataConvert::ToString(PointD{d.LocationX, d.LocationY}));
        writer.WriteEndElement();
    }
    writer.WriteEndElement();
}

bool PolygonalLayer::ReadInnerContents(PullReader& reader) {
    // Another element is declined with the reader unmoved, so the node can offer it to its next
    // layer.
    if (!reader.IsAtElement("polygon")) return false;
    PolygonalDescriptor d;
    bool hasPath = false;
    // Each child counts once, in any order; a repeated interior, exterior, path or manipulator is
    // passed over.
    LayerXml::ChildSlots slots;
    LayerXml::ScanChildren(reader, [&](PullReader& r) {
        if (slots.Take(r, "interior", 0)) {
            ReadPen(r, interiorWeight_, interiorColor_);
        } else if (slots.Take(r, "exterior", 1)) {
            ReadPen(r, exteriorWeight_, exteriorColor_);
        } else if (slots.Take(r, "path", 2)) {
            hasPath = true;
            PointD running;
            LayerXml::ScanChildren(r, [&](PullReader& c) {
                if (c.IsAtElement("p")) {
                    // An absolute point may stand anywhere in the path and becomes the base of the
                    // steps after it. After p 10, 20 and dp 5, 0 the running point is (15, 20); a
                    // following p 100, 0 moves it to (100, 0) whatever came before.
                    running = Utils::DataConvert::ToPointD(LayerXml::ReadText(c));
                } else if (c.IsAtElement("dp")) {
                    const PointD step = Utils::DataConvert::ToPointD(LayerXml::ReadText(c));
                    running = {running.X + step.X, running.Y + step.Y};
                } else {
                    return;
                }
                d.X.push_back(running.X);
                d.Y.push_back(running.Y);
            });
        } else if (slots.Take(r, "manipulator", 3)) {
            LayerXml::ScanChildren(r, [&](PullReader& c) {
                if (!c.IsAtElement("p")) return;
                const PointD p = Utils::DataConvert::ToPointD(LayerXml::ReadText(c));
                d.LocationX = p.X;
                d.LocationY = p.Y;
                // The flag is set only by a p child, so an empty manipulator element leaves the
                // path unmanipulated. With several p children the last one holds.
                d.Manipulated = true;
            });
        }
    });
    d.Count = static_cast<std::int32_t>(d.X.size());
    // Without points the arrays still get five zeros each while Count stays 0. Count therefore
    // tells how many points are real, not the array sizes.
    if (!hasPath || d.Count == 0) {
        d.Count = 0;
        d.X.assign(5, 0);
        d.Y.assign(5, 0);
    }
    // Assigned directly rather than through SetPolygon, so loading raises no events and leaves no
    // undo record.
    polygon_ = std::make_shared<PolygonalCurve>(d);
    return true;
}

// Makes one half of an undo record: the old value when completing is false, the new one when it is
// true. Nothing is made while a record replays, or undoing a change would itself be logged as a
// change.
void PolygonalLayerLogging::Record(PolygonalLayerMember member, bool completing) {
    if (!ShouldRecord()) return;
    auto& layer = static_cast<PolygonalLayer&>(GetLayer());
    static const PropertyRecord<PolygonalLayer, std::int32_t>::Kind interiorWeight{
        1, "InteriorWeightChanging", &PolygonalLayer::SetInteriorWeight};
    static const PropertyRecord<PolygonalLayer, ColorRef>::Kind interiorColor{2, "InteriorColorChanging",
                                                                             &PolygonalLayer::SetInteriorColor};
    static const PropertyRecord<PolygonalLayer, std::int32_t>::Kind exteriorWeight{
        3, "ExteriorWeightChanging", &PolygonalLayer::SetExteriorWeight};
    static const PropertyRecord<PolygonalLayer, ColorRef>::Kind exteriorColor{4, "ExteriorColorChanging",
                                                                             &PolygonalLayer::SetExteriorColor};
    Actions::ActionPtr record;
    switch (member) {
        case PolygonalLayerMember::Polygon: {
            // Needs a layer owned by a shared_ptr; shared_from_this throws otherwise. The
            // reference keeps the layer alive for as long as the record exists.
            auto owner = std::static_pointer_cast<PolygonalLayer>(layer.shared_from_this());
            // A path the layer holds is never edited in place (an edit assigns a new one), so the
            // record may hold the layer's own; undo and redo still hand the layer a fresh copy.
            PolygonRef value = layer.GetPolygon();
            record = completing ? std::make_shared<PolygonChanging>(std::move(owner), *this, nullptr, std::move(value))
                                : std::make_shared<PolygonChanging>(std::move(owner), *this, std::move(value), nullptr);
            break;
        }
        case PolygonalLayerMember::InteriorWeight:
            record = MakeRecord(layer, *this, interiorWeight, layer.GetInteriorWeight(), completing);
            break;
        case PolygonalLayerMember::InteriorColor:
            record = MakeRecord(layer, *this, interiorColor, layer.GetInteriorColor(), completing);
            break;
        case PolygonalLayerMember::ExteriorWeight:
            record = MakeRecord(layer, *this, exteriorWeight, layer.GetExteriorWeight(), completing);
            break;
        case PolygonalLayerMember::ExteriorColor:
            record = MakeRecord(layer, *this, exteriorColor, layer.GetExteriorColor(), completing);
            break;
        // FailMember does not return, so the record announced below has been set by one of the
        // cases.
        default: FailMember("Invalid polygonal layer member: ", static_cast<int>(member));
    }
    Announce(std::move(record));
}

// The logging is a member of the layer, so the shared layer_ also keeps the plain logging_ pointer
// valid.
PolygonChanging::PolygonChanging(std::shared_ptr<PolygonalLayer> layer, LayerLogging& logging, PolygonRef oldValue,
                                 PolygonRef newValue)
    : layer_(std::move(layer)), logging_(&logging), old_(std::move(oldValue)), new_(std::move(newValue)) {}

// One logging belongs to one layer, so equal pointers mean the same layer's path. Include relies
// on this check for its unchecked cast.
bool PolygonChanging::CanInclude(const Actions::IAction& next) const {
    const auto* n = PerClass::CrossCast<const PolygonChanging>(&next);
    return n && n->logging_ == logging_;
}

// The first old path stays and the latest new one wins. A drag from A through B to C gives the
// halves (A, none), (none, B), (B, none), (none, C), which merge into (A, C); the third has no new
// path and changes nothing.
void PolygonChanging::Include(Actions::IAction& next) {
    auto& n = static_cast<PolygonChanging&>(next);
    if (n.new_) new_ = n.new_;
}

bool PolygonChanging::IsEmpty() const {
    if (!old_ && !new_) return true;
    // A half record is not empty. A drag that ends on a path equal to its start is, although the
    // objects differ.
    return old_ && new_ && old_->SameDescriptor(*new_);
}

// The replay flag must be up before the setter runs, so that neither half is recorded; the layer's
// events still go out. The copy is a new object, so the setter's identity check does not skip it.
void PolygonChanging::Write(const PolygonRef& value) {
    LayerLogging::Replay replay(*logging_);
    layer_->SetPolygon(Copy(value));
}

void PolygonChanging::Undo() {
    Action::Undo();
    // A record that never got its old half leaves the layer as it is.
    if (old_) Write(old_);
}

void PolygonChanging::Redo() {
    Action::Redo();
    if (new_) Write(new_);
}

bool PolygonalLayer::IsFinite() const {
    if (!polygon_) return true;
    const PolygonalDescriptor d = polygon_->GetDescriptor();
    if (d.Manipulated && !(std::isfinite(d.LocationX) && std::isfinite(d.LocationY))) return false;
    // Finite points can still have an infinite extent: -1e308 and 1e308 lie 2e308 apart, beyond
    // the largest double of about 1.8e308.
    double left = 0, right = 0, top = 0, bottom = 0;
    // A negative Count is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned number. The shorter array also limits the loop, so neither index runs past its end.
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(d.Count, 0)), std::min(d.X.size(), d.Y.size()));
    for (std::size_t i = 0; i < n; ++i) {
        const double x = d.X[i], y = d.Y[i];
        if (!std::isfinite(x) || !std::isfinite(y)) return false;
        // The first point sets the bounds, so the zeros they start with do not count: points at x
        // = 5 and x = 9 give an extent of 4, not 9.
        left = i == 0 ? x : std::min(left, x);
        right = i == 0 ? x : std::max(right, x);
        top = i == 0 ? y : std::min(top, y);
        bottom = i == 0 ? y : std::max(bottom, y);
    }
    // The route's extent too: its far ends may lie further apart than any number.
    return std::isfinite(right - left) && std::isfinite(bottom - top);
}

bool PolygonalLayer::IsReachable() const {
    if (!polygon_) return true;
    const PolygonalDescriptor d = polygon_->GetDescriptor();
    // The limit is 8e7 in either direction, inclusive. NaN and the infinities fail the comparison
    // too, so they count as out of reach.
    auto near = [](double v) { return std::abs(v) <= 2 * MaxReach; };
    if (d.Manipulated && !(near(d.LocationX) && near(d.LocationY))) return false;
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(d.Count, 0)), std::min(d.X.size(), d.Y.size()));
    // A path without points passes, as does a missing one.
    for (std::size_t i = 0; i < n; ++i)
        if (!near(d.X[i]) || !near(d.Y[i])) return false;
    return true;
}

}  // namespace Tarnwell::Layers::Polygonal
