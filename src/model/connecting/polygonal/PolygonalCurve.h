#pragma once
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "model/connecting/ConnectingCurve.h"
#include "model/connecting/IConnectableEntry.h"
#include "model/connecting/polygonal/IPolygonalManipulator.h"
#include "model/connecting/polygonal/ManipulatorState.h"
#include "model/connecting/polygonal/PolygonalArea.h"
#include "model/connecting/polygonal/PolygonalDescriptor.h"
#include "model/connecting/polygonal/PolygonalEnd.h"
#include "model/connecting/polygonal/PolygonalParameter.h"
#include "model/connecting/polygonal/PolygonalPart.h"

namespace Tarnwell::Geometric::Connecting::Polygonal {

class SegmentHandler;
class BendHandler;

// The rectangle an end of a pipe may not leave: its shape's rectangle, or its centre point.
struct PolygonalConstraint {
    double XMin = 0;
    double XMax = 0;
    double YMin = 0;
    double YMax = 0;
};

// The orthogonal polyline of a pipe or flow. Point 0 is the start shape's centre, point 1 the
// start attach point, then the bends, the end attach point and the end shape's centre; the
// visible edges run from point 1 to point n - 2. Every index is checked: std::out_of_range
// before anything changes.
class PolygonalCurve : public ConnectingCurve {
public:
    class ManipulatorWrapper;
    class PartEnumerator;

    PolygonalCurve();
    // Adopts a stored route. A descriptor whose count is negative or exceeds its arrays (a
    // damaged file) raises FormatException.
    explicit PolygonalCurve(const PolygonalDescriptor& descriptor);
    PolygonalCurve(const PolygonalCurve&) = delete;
    PolygonalCurve& operator=(const PolygonalCurve&) = delete;
    // Moving re-binds the manipulator to the new place; handlers taken before must be dropped.
    PolygonalCurve(PolygonalCurve&& other) noexcept;
    PolygonalCurve& operator=(PolygonalCurve&& other) noexcept;
    ~PolygonalCurve() override;

    // A copy of the points, the area and the constraints with a manipulator of its own that
    // takes over this one's state.
    std::unique_ptr<PolygonalCurve> Clone() const;
    // The same copy, shared: object and count in one allocation, as a layer and its undo records
    // hold their routes.
    std::shared_ptr<PolygonalCurve> SharedClone() const;
    PolygonalDescriptor GetDescriptor() const;
    // GetDescriptor() == other.GetDescriptor(), without making either: asked of both halves of
    // every route's record when a drag's records merge.
    bool SameDescriptor(const PolygonalCurve& other) const;

    std::int32_t Count() const { return count_; }
    // The room of the coordinate arrays.
    std::int32_t Capacity() const;
    double X(std::int32_t index) const {
        CheckIndex(index);
        return x_[static_cast<std::size_t>(index)];
    }
    double Y(std::int32_t index) const {
        CheckIndex(index);
        return y_[static_cast<std::size_t>(index)];
    }
    Utils::PointD Point(std::int32_t index) const {
        CheckIndex(index);
        return {x_[static_cast<std::size_t>(index)], y_[static_cast<std::size_t>(index)]};
    }

    ManipulatorWrapper& Manipulator() { return *manipulator_; }
    const ManipulatorWrapper& Manipulator() const { return *manipulator_; }
    PolygonalArea& UpdatedArea() { return area_; }
    const PolygonalArea& UpdatedArea() const { return area_; }
    bool Manipulated() const { return manipulated_; }
    // Becoming true places the manipulator at its Center.
    void SetManipulated(bool manipulated);
    const PolygonalConstraint& StartConstraint() const { return startConstraint_; }
    const PolygonalConstraint& EndConstraint() const { return endConstraint_; }

    // As a connecting curve: the visible part from point 1 to point n - 2.
    Utils::RectangleD Bounds() const override { return bounds_; }
    Utils::PointD Start() const override;
    Utils::PointD End() const override;
    double Length() const override { return length_; }
    // Not supported: InvalidOperationException "Not implemented yet".
    double LengthAt(const Utils::PointD& point) const override;
    // InvalidOperationException on a curve of 3 or fewer points.
    Utils::PointD PointAt(double length) const override;
    Utils::PointD TangentAt(double length) const override;
    bool IsPointInNeighbourhood(const Utils::PointD& point, double radius) const override;

    // Per-edge queries; edge i runs from point i to point i + 1.
    bool IsPointInNeighbourhood(std::int32_t index, const Utils::PointD& point, double radius) const;
    // Which side of the edge's line the point lies on.
    double SignAt(std::int32_t index, const Utils::PointD& point) const;
    // The foot of the perpendicular on the edge's line; on a zero-length edge its point.
    Utils::PointD ProjectionAt(std::int32_t index, const Utils::PointD& point) const;
    // The nearest point of the edge.
    Utils::PointD InnerProjectionAt(std::int32_t index, const Utils::PointD& point) const;
    // The length of the visible edges from `from` up to, not including, `to`.
    double GetLength(std::int32_t from, std::int32_t to) const;
    // The nearest coordinate of the curve above (below) the value, or the value itself.
    double SuperiorX(double value) const;
    double SuperiorY(double value) const;
    double PriorX(double value) const;
    double PriorY(double value) const;
    PartEnumerator Parts() const;
    // The handle under the pointer: an interior bend of a long route, else the first straight
    // visible edge near the point, else a handle that does nothing.
    std::unique_ptr<IPolygonalHandler> HandlerAt(const Utils::PointD& point, double radius);

    // Editing primitives.
    void InsertAt(std::int32_t index, double x, double y);
    // InvalidOperationException outside 0 to n - 1.
    void RemoveAt(std::int32_t index);
    void Translate(double dx, double dy);
    void AddBoundsToArea(std::int32_t from, std::int32_t to);
    void UpdateBounds();
    void UpdateLength();

    // Routing between two shapes; see PolygonalRouting.cpp. Entries convert to ends.
    void Connect(const IConnectableEntry& startEntry, const IConnectableEntry& endEntry, PolygonalParameter& parameter);
    bool CanBeTranslatedTo(const PolygonalEnd& startEntry, const PolygonalEnd& endEntry,
                           const PolygonalParameter& parameter) const;
    bool IsStartFixingEnabled(PolygonalParameter& parameter);
    bool IsEndFixingEnabled(PolygonalParameter& parameter);
    void Simplify();
    void SimplifyTerminal(bool atStart);
    // Removes bends on a straight line; gives the number of points removed.
    std::int32_t SimplifyInterior(std::int32_t from, std::int32_t to);
    void Extend(std::int32_t step);
    void ConstraintStart(const PolygonalEnd& entry);
    void ConstraintEnd(const PolygonalEnd& entry);
    void CreateStart(const PolygonalEnd& entry, const Utils::PointD& direction, const Utils::PointD& reference);
    void CreateEnd(const PolygonalEnd& entry, const Utils::PointD& direction, const Utils::PointD& reference);
    void RectifyStart();
    void RectifyEnd();
    void UpdateStart(const PolygonalEnd& entry, PolygonalParameter& parameter);
    void UpdateEnd(const PolygonalEnd& entry, PolygonalParameter& parameter);
    Utils::PointD AttachStart(const PolygonalEnd& entry, const Utils::PointD& center) const;
    Utils::PointD AttachEnd(const PolygonalEnd& entry, const Utils::PointD& center) const;
    void RotateStart(const PolygonalEnd& entry);
    void RotateEnd(const PolygonalEnd& entry);

    // Where a connector leaving the entry along the direction crosses its outline.
    static Utils::PointD Attach(const PolygonalEnd& entry, const Utils::PointD& direction,
                                const Utils::PointD& reference);
    // The last crossing of the ray from p along d with the sides of the rectangle.
    static std::optional<Utils::PointD> Intersect(const Utils::RectangleD& rectangle, const Utils::PointD& p,
                                                  const Utils::PointD& d);
    // Whether the point lies on the line of one of the rectangle's sides.
    static bool IsPointLimiting(const Utils::RectangleD& rectangle, const Utils::PointD& point);

private:
    struct CloneTag {
        explicit CloneTag() = default;
    };

public:
    // For Clone and SharedClone only: the tag cannot be named outside.
    PolygonalCurve(const PolygonalCurve& source, CloneTag);

private:
    void CheckIndex(std::int32_t index) const {
        if (index < 0 || index >= count_) [[unlikely]]
            ThrowPointIndex(index);
    }
    void CheckEdge(std::int32_t index) const {
        if (index < 0 || index + 1 >= count_) [[unlikely]]
            ThrowEdgeIndex(index);
    }
    [[noreturn]] void ThrowPointIndex(std::int32_t index) const;
    [[noreturn]] void ThrowEdgeIndex(std::int32_t index) const;
    void Set(std::int32_t index, const Utils::PointD& p);
    // An edge, its unit direction and the position of a point's foot along it (for a
    // zero-length edge only the ends are set).
    struct EdgeFrame {
        Utils::PointD a, b;
        double length, ux, uy, t;
        Utils::PointD At(double s) const { return {a.X + s * ux, a.Y + s * uy}; }
    };
    EdgeFrame FrameOf(std::int32_t index, const Utils::PointD& point) const;
    // The visible edge a walk along the route stops at for a length, and the length before it.
    std::int32_t EdgeAtLength(double length, double& before) const;
    Utils::PointD AttachAt(bool atStart, const PolygonalEnd& entry, const Utils::PointD& center) const;
    static void Constrain(PolygonalConstraint& constraint, const PolygonalEnd& entry);
    bool IsFixingEnabled(PolygonalParameter& parameter, std::int32_t from, std::int32_t to);

    std::vector<double> x_;
    std::vector<double> y_;
    std::unique_ptr<ManipulatorWrapper> manipulator_;
    PolygonalArea area_;
    double length_ = 0;
    PolygonalConstraint startConstraint_;
    PolygonalConstraint endConstraint_;
    std::int32_t count_ = 0;
    bool manipulated_ = false;
    Utils::RectangleD bounds_;
    EndViewCache ends_[2];

    friend class ManipulatorWrapper;
    friend class SegmentHandler;
    friend class BendHandler;
};

// The curve's middle handle: a fraction along one visible edge.
class PolygonalCurve::ManipulatorWrapper final : public IPolygonalManipulator {
public:
    explicit ManipulatorWrapper(PolygonalCurve& curve) : curve_(&curve) {}

    void Update(const Utils::PointD& point) override;
    PolygonalArea& UpdatedArea() override { return curve_->area_; }
    std::int32_t Kind() const override { return HandlerKind::Bend; }

    std::int32_t Mode() const override { return mode_; }
    void SetMode(std::int32_t mode) override { mode_ = mode; }
    double Range() const { return range_; }
    void SetRange(double range) override { range_ = range; }
    double Position() const { return position_; }
    std::int32_t EdgeIndex() const { return edge_; }
    Utils::PointD Location() const override;
    void SetLocation(const Utils::PointD& point) override;
    Utils::PointD Center() const override;
    Utils::PointD Tangent() const override;
    // The handle's (the centre's) position along the visible route.
    double LocationLength() const;
    double CenterLength() const;
    ManipulatorState State() const;
    void SetState(const ManipulatorState& state);
    // The visible edge nearest the point (ties: nearest the handle's edge, then the earlier);
    // -1 on a curve of 3 or fewer points.
    std::int32_t GetClosestEdge(const Utils::PointD& point) const;

private:
    friend class PolygonalCurve;

    // The handle's edge clamped into the curve, or -1 for fewer than two points.
    std::int32_t ClampedEdge() const;
    std::int32_t CenterEdge() const;
    void UpdateLocation(std::int32_t index, const Utils::PointD& point);
    static double GetError(const Utils::PointD& a, const Utils::PointD& b);
    bool IsVisibleEdge(std::int32_t index) const;
    bool IsInactive() const;
    bool IsEdgeSingluar(std::int32_t index) const;
    bool TryIndexedEdge(std::int32_t index, const Utils::PointD& p, double& error);
    bool TryPreviousEdge(const Utils::PointD& p, double& error);
    bool TryNextEdge(const Utils::PointD& p, double& error);
    bool TryToMoveHorizontal(const Utils::PointD& p, double& error);
    bool TryToMoveVertical(const Utils::PointD& p, double& error);
    bool TryToMove(bool horizontal, const Utils::PointD& p, double& error);
    std::int32_t GetHorizontalLeft(std::int32_t edge, double y) const;
    std::int32_t GetHorizontalRight(std::int32_t edge, double y) const;
    std::int32_t GetVerticalLeft(std::int32_t edge, double x) const;
    std::int32_t GetVerticalRight(std::int32_t edge, double x) const;
    std::int32_t RunLeft(bool horizontal, std::int32_t edge, double value) const;
    std::int32_t RunRight(bool horizontal, std::int32_t edge, double value) const;
    void ShiftCurve(std::int32_t from, std::int32_t to, const Utils::PointD& d);
    void UpdateCentrically(const Utils::PointD& p);
    void UpdateLeft(const Utils::PointD& p);
    void UpdateRight(const Utils::PointD& p);
    void UpdateParallelly(const Utils::PointD& p);

    PolygonalCurve* curve_;  // the owning curve
    // The point last put on the edge, given back exactly while the edge and the fraction stay:
    // the fraction alone comes back an ulp off, and a handle read from a file, or carried over
    // a routing that changed nothing, would creep.
    struct Pin {
        std::int32_t Edge = -1;
        double Position = 0;
        Utils::PointD A, B, At;
    };
    Pin pin_;
    double range_ = 0;
    double position_ = 0.5;
    std::int32_t mode_ = ManipulatorMode::None;
    std::int32_t edge_ = 1;
};

// The visible edges of a curve, first to last.
class PolygonalCurve::PartEnumerator {
public:
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = PolygonalPart;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = PolygonalPart;

        Iterator(const PolygonalCurve* curve, std::int32_t index) : curve_(curve), index_(index) {}
        PolygonalPart operator*() const;
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

    private:
        const PolygonalCurve* curve_;
        std::int32_t index_;
    };

    explicit PartEnumerator(const PolygonalCurve& curve) : curve_(&curve) {}
    Iterator begin() const { return {curve_, 1}; }
    Iterator end() const;

private:
    const PolygonalCurve* curve_;
};

}  // namespace Tarnwell::Geometric::Connecting::Polygonal
