#pragma once
#include <cstdint>

#include "model/connecting/polygonal/IPolygonalHandler.h"
#include "model/connecting/polygonal/PolygonalCurve.h"

// The handles the pointer finds on a pipe. Each refers to its curve without owning it: a
// handler must not outlive the curve, nor be used after the curve was moved. Indices are
// checked at every update (std::out_of_range), so a handler kept across a re-routing that
// removed its points fails cleanly.
namespace Tarnwell::Geometric::Connecting::Polygonal {

class NoneHandler final : public IPolygonalHandler {
public:
    explicit NoneHandler(PolygonalCurve& curve) : curve_(&curve) {}
    void Update(const Utils::PointD&) override {}
    PolygonalArea& UpdatedArea() override { return curve_->UpdatedArea(); }
    std::int32_t Kind() const override { return HandlerKind::None; }

private:
    PolygonalCurve* curve_;
};

// Drags a straight edge across itself; an end edge stays within its shape.
class SegmentHandler : public IPolygonalHandler {
public:
    void Update(const Utils::PointD& point) override;
    PolygonalArea& UpdatedArea() override { return curve_->UpdatedArea(); }
    std::int32_t Index() const { return index_; }

protected:
    SegmentHandler(PolygonalCurve& curve, std::int32_t index, bool vertical)
        : curve_(&curve), index_(index), vertical_(vertical) {}

private:
    PolygonalCurve* curve_;
    std::int32_t index_;
    bool vertical_;
};

// A vertical edge, dragged sideways.
class VerticalHandler final : public SegmentHandler {
public:
    VerticalHandler(PolygonalCurve& curve, std::int32_t index) : SegmentHandler(curve, index, true) {}
    std::int32_t Kind() const override { return HandlerKind::VerticalSegment; }
};

// A horizontal edge, dragged up or down.
class HorizontalHandler final : public SegmentHandler {
public:
    HorizontalHandler(PolygonalCurve& curve, std::int32_t index) : SegmentHandler(curve, index, false) {}
    std::int32_t Kind() const override { return HandlerKind::HorizontalSegment; }
};

// An interior bend, dragged anywhere; its two neighbours follow so that the route stays
// orthogonal, and it cannot be pulled across both outer edges.
class BendHandler final : public IPolygonalHandler {
public:
    // std::out_of_range unless the bend has two points on either side.
    BendHandler(PolygonalCurve& curve, std::int32_t index);
    void Update(const Utils::PointD& point) override;
    PolygonalArea& UpdatedArea() override { return curve_->UpdatedArea(); }
    std::int32_t Kind() const override { return HandlerKind::Bend; }
    std::int32_t Index() const { return index_; }

private:
    void CheckIndex() const;

    PolygonalCurve* curve_;
    std::int32_t index_;
    std::int32_t xNeighbour_;  // offset of the neighbour that shares the bend's x
    std::int32_t yNeighbour_;  // and of the one that shares its y
    Utils::PointD start_;      // where the bend was when grabbed
};

}  // namespace Tarnwell::Geometric::Connecting::Polygonal
