#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "diagram-nodes/layers/Layer.h"
#include "diagram-nodes/layers/SharedValues.h"
#include "model/actions/Action.h"
#include "model/connecting/polygonal/PolygonalCurve.h"

namespace Tarnwell::Layers::Polygonal {

using Geometric::Connecting::Polygonal::PolygonalCurve;
using Geometric::Connecting::Polygonal::PolygonalDescriptor;
// The layer's polyline; a caller that edits it assigns a new object. The undo records share the
// object the layer holds: nothing may edit it in place once it is set.
using PolygonRef = std::shared_ptr<PolygonalCurve>;

enum class PolygonalLayerMember : std::int32_t {
    Polygon = 0,
    InteriorWeight = 1,
    InteriorColor = 2,
    ExteriorWeight = 3,
    ExteriorColor = 4
};

class PolygonalLayer;
using PolygonalLayerEventArgs = LayerMemberEventArgs<PolygonalLayer, PolygonalLayerMember>;
using PolygonalLayerListener = Events::Handler<PolygonalLayerEventArgs>;

class PolygonalLayerLogging : public LayerLogging {
public:
    explicit PolygonalLayerLogging(PolygonalLayer& layer);
    void LogChanging(PolygonalLayerMember member) { Record(member, false); }
    void LogChange(PolygonalLayerMember member) { Record(member, true); }

private:
    void Record(PolygonalLayerMember member, bool completing);
};

// The routed polyline of a pipe-like connector with its interior and exterior pens. The path is
// written as a first point and relative steps that add up to every point exactly.
class PolygonalLayer : public Layer {
public:
    PolygonalLayer();

    const PolygonRef& GetPolygon() const { return polygon_; }
    void SetPolygon(const PolygonRef& value);
    std::int32_t GetInteriorWeight() const { return interiorWeight_; }
    void SetInteriorWeight(const std::int32_t& value);
    const ColorRef& GetInteriorColor() const { return interiorColor_; }
    void SetInteriorColor(const ColorRef& value);
    std::int32_t GetExteriorWeight() const { return exteriorWeight_; }
    void SetExteriorWeight(const std::int32_t& value);
    const ColorRef& GetExteriorColor() const { return exteriorColor_; }
    void SetExteriorColor(const ColorRef& value);

    Events::Multicast<PolygonalLayerEventArgs>& PolygonalLayerChanging() { return changing_; }
    Events::Multicast<PolygonalLayerEventArgs>& PolygonalLayerChanged() { return changed_; }

    virtual std::int32_t DefaultInteriorWeight() const { return 3; }
    virtual ColorRef DefaultInteriorColor() const;
    virtual std::int32_t DefaultExteriorWeight() const { return 1; }
    virtual ColorRef DefaultExteriorColor() const;

    void UnsafeInitContents() override;
    void UnsafeCopyContents(const ILayer& source) override;
    bool ReadInnerContents(PullReader& reader) override;
    bool IsFinite() const override;
    bool IsReachable() const override;
    void WriteContents(XmlWriter& writer) override;

protected:
    virtual void OnPolygonalLayerChanging(PolygonalLayerMember member);
    virtual void OnPolygonalLayerChanged(PolygonalLayerMember member);
    LayerLogging& OwnLogging() override { return logging_; }

private:
    template <class T, class Same>
    void Change(T& field, const T& value, PolygonalLayerMember member, Same same);

    PolygonRef polygon_;
    std::int32_t interiorWeight_ = 3;
    ColorRef interiorColor_;
    std::int32_t exteriorWeight_ = 1;
    ColorRef exteriorColor_;
    Events::Multicast<PolygonalLayerEventArgs> changing_, changed_;
    PolygonalLayerLogging logging_{*this};
};

inline PolygonalLayerLogging::PolygonalLayerLogging(PolygonalLayer& layer) : LayerLogging(layer) {}

class PolygonalLayerBuilder : public LayerBuilder {
public:
    LayerPtr CreateLayer() const override { return Layer::Make<PolygonalLayer>(); }
};

// The record of the polyline: the old and the new one, as the layer held them (it never edits
// a path it holds). Consecutive records of one logging merge (a drag through many paths is one
// step); undo and redo assign a fresh copy, so later edits of the layer's path never reach the
// record.
class PolygonChanging final : public Actions::Action {
public:
    PolygonChanging(std::shared_ptr<PolygonalLayer> layer, LayerLogging& logging, PolygonRef oldValue,
                    PolygonRef newValue);
    bool CanInclude(const Actions::IAction& next) const override;
    void Include(Actions::IAction& next) override;
    // Both absent, or two paths with equal descriptors.
    bool IsEmpty() const override;
    void Undo() override;
    void Redo() override;
    std::string ToString() const override { return "PolygonChanging"; }

private:
    void Write(const PolygonRef& value);

    std::shared_ptr<PolygonalLayer> layer_;
    LayerLogging* logging_;
    PolygonRef old_, new_;
};

// A copy of the path, or none.
PolygonRef Copy(const PolygonRef& polygon);

}  // namespace Tarnwell::Layers::Polygonal
