/*
 * Keeps a route as two parallel coordinate arrays plus a point count, and answers questions about
 * it by walking the edges. The arrays may be longer than the count, so their sizes mean room and
 * count_ alone says which points exist. Bounds, length and the touched area are stored results:
 * InsertAt, RemoveAt and Set change points without renewing them, so an edit is followed by
 * UpdateBounds and UpdateLength, with AddBoundsToArea called before and after it. The middle
 * handle lives in a separate object that points back at its curve, which is why copying and moving
 * must bind it anew.
 */
#include "model/connecting/polygonal/PolygonalCurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "model/connecting/CurveTolerances.h"
#include "model/connecting/Plane.h"
#include "model/utils/Doubles.h"
#include "platform/FormatException.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Geometric::Connecting::Polygonal {

using Utils::PointD;
using Utils::RectangleD;

namespace {

// The arrays are created at this size, not merely reserved, while count_ stays 0; InsertAt fills
// the room before it allocates.
constexpr std::size_t InitialCapacity = 5;
const char* const InvalidState = "Operation is not valid due to the current state of the object.";

std::size_t At(std::int32_t i) { return static_cast<std::size_t>(i); }

// A negative count compares nothing, and a count beyond an array is cut to its size. With count 5,
// sizes 3 and 4 differ at once, while sizes 3 and 3 compare three values.
bool EqualPrefix(const std::vector<double>& a, const std::vector<double>& b, std::int32_t count) {
    std::size_t n = At(std::max(count, 0));
    std::size_t na = std::min(n, a.size()), nb = std::min(n, b.size());
    return na == nb && std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(na), b.begin());
}

}  // namespace

bool operator==(const PolygonalDescriptor& a, const PolygonalDescriptor& b) {
    return a.Count == b.Count && EqualPrefix(a.X, b.X, a.Count) && EqualPrefix(a.Y, b.Y, a.Count) &&
           a.Manipulated == b.Manipulated && a.LocationX == b.LocationX && a.LocationY == b.LocationY;
}

PolygonalCurve::PolygonalCurve()
    : x_(InitialCapacity), y_(InitialCapacity), manipulator_(std::make_unique<ManipulatorWrapper>(*this)) {}

PolygonalCurve::PolygonalCurve(const PolygonalDescriptor& descriptor)
    : manipulator_(std::make_unique<ManipulatorWrapper>(*this)) {
    std::int32_t n = descriptor.Count;
    // Arrays longer than the count are accepted, and the surplus becomes spare room. The check
    // comes before the members are filled, because later code indexes up to count_ without looking
    // at the array sizes.
    if (n < 0 || At(n) > descriptor.X.size() || At(n) > descriptor.Y.size())
        throw FormatException("Invalid route of a pipe: " + std::to_string(n) + " points for " +
                              std::to_string(descriptor.X.size()) + " x and " + std::to_string(descriptor.Y.size()) +
                              " y coordinates.");
    x_ = descriptor.X;
    y_ = descriptor.Y;
    count_ = n;
    manipulated_ = descriptor.Manipulated;
    UpdateBounds();
    UpdateLength();
    // The handle is held as an edge and a fraction along it, so a location can only be placed once
    // the points and the count are set.
    if (manipulated_) manipulator_->SetLocation({descriptor.LocationX, descriptor.LocationY});
}

PolygonalCurve::PolygonalCurve(const PolygonalCurve& source, CloneTag)
    : ConnectingCurve(source),
      x_(source.x_),
      y_(source.y_),
      manipulator_(std::make_unique<ManipulatorWrapper>(*this)),
      area_(source.area_.Clone()),
      length_(source.length_),
      startConstraint_(source.startConstraint_),
      endConstraint_(source.endConstraint_),
      count_(source.count_),
      manipulated_(source.manipulated_),
      bounds_(source.bounds_),
      ends_{source.ends_[0], source.ends_[1]} {
    // Only the state is taken over; the wrapper itself was made for this curve, so moving the
    // copy's handle leaves the source alone.
    manipulator_->SetState(source.manipulator_->State());
}

PolygonalCurve::PolygonalCurve(PolygonalCurve&& other) noexcept
    : ConnectingCurve(other),
      x_(std::move(other.x_)),
      y_(std::move(other.y_)),
      manipulator_(std::move(other.manipulator_)),
      area_(std::move(other.area_)),
      length_(other.length_),
      startConstraint_(other.startConstraint_),
      endConstraint_(other.endConstraint_),
      count_(other.count_),
      manipulated_(other.manipulated_),
      bounds_(other.bounds_),
      ends_{other.ends_[0], other.ends_[1]} {
    // The wrapper came over by pointer and still refers to the source, so without this line the
    // handle would act on the emptied curve.
    manipulator_->curve_ = this;
    // The source stays a valid empty curve with a manipulator of its own.
    other.x_.clear();
    other.y_.clear();
    other.count_ = 0;
    other.length_ = 0;
    other.manipulator_ = std::make_unique<ManipulatorWrapper>(other);
}

PolygonalCurve& PolygonalCurve::operator=(PolygonalCurve&& other) noexcept {
    // Without this test a self-assignment would reach the clearing below and lose the points.
    if (this == &other) return *this;
    x_ = std::move(other.x_);
    y_ = std::move(other.y_);
    // Swapping leaves both curves with a wrapper and needs no allocation; each one must then be
    // pointed at its new owner.
    std::swap(manipulator_, other.manipulator_);
    manipulator_->curve_ = this;
    other.manipulator_->curve_ = &other;
    area_ = std::move(other.area_);
    length_ = other.length_;
    startConstraint_ = other.startConstraint_;
    endConstraint_ = other.endConstraint_;
    count_ = other.count_;
    manipulated_ = other.manipulated_;
    bounds_ = other.bounds_;
    ends_[0] = other.ends_[0];
    ends_[1] = other.ends_[1];
    other.x_.clear();
    other.y_.clear();
    other.count_ = 0;
    other.length_ = 0;
    return *this;
}

PolygonalCurve::~PolygonalCurve() = default;

std::unique_ptr<PolygonalCurve> PolygonalCurve::Clone() const {
    return std::unique_ptr<PolygonalCurve>(new PolygonalCurve(*this, CloneTag{}));
}

std::shared_ptr<PolygonalCurve> PolygonalCurve::SharedClone() const {
    return std::make_shared<PolygonalCurve>(*this, CloneTag{});
}

PolygonalDescriptor PolygonalCurve::GetDescriptor() const {
    PolygonalDescriptor d;
    d.Count = count_;
    // Spare room past count_ is left out, so the descriptor's arrays are exactly Count long.
    d.X.assign(x_.begin(), x_.begin() + count_);
    d.Y.assign(y_.begin(), y_.begin() + count_);
    d.Manipulated = manipulated_;
    // An unmoved handle leaves the location at 0, 0, so routes with the same points give equal
    // descriptors wherever their automatic handles are.
    if (manipulated_) {
        PointD location = manipulator_->Location();
        d.LocationX = location.X;
        d.LocationY = location.Y;
    }
    return d;
}

bool PolygonalCurve::SameDescriptor(const PolygonalCurve& other) const {
    if (count_ != other.count_ || manipulated_ != other.manipulated_) return false;
    const auto n = static_cast<std::ptrdiff_t>(count_);
    if (!std::equal(x_.begin(), x_.begin() + n, other.x_.begin()) ||
        !std::equal(y_.begin(), y_.begin() + n, other.y_.begin()))
        return false;
    // Matches GetDescriptor, which writes no location for an unmoved handle.
    if (!manipulated_) return true;
    const PointD a = manipulator_->Location(), b = other.manipulator_->Location();
    return a.X == b.X && a.Y == b.Y;
}

std::int32_t PolygonalCurve::Capacity() const { return static_cast<std::int32_t>(std::min(x_.size(), y_.size())); }

void PolygonalCurve::ThrowPointIndex(std::int32_t index) const {
    throw std::out_of_range("Point " + std::to_string(index) + " of a route of " + std::to_string(count_));
}

void PolygonalCurve::ThrowEdgeIndex(std::int32_t index) const {
    throw std::out_of_range("Edge " + std::to_string(index) + " of a route of " + std::to_string(count_));
}

// Stored bounds, length and area are not touched, so a caller can set several points and refresh
// once.
void PolygonalCurve::Set(std::int32_t index, const PointD& p) {
    CheckIndex(index);
    x_[At(index)] = p.X;
    y_[At(index)] = p.Y;
}

void PolygonalCurve::SetManipulated(bool manipulated) {
    // Setting true on a handle already moved keeps its place; only the change from false to true
    // centres it.
    if (manipulated && !manipulated_) {
        manipulated_ = true;
        manipulator_->SetLocation(manipulator_->Center());
        return;
    }
    manipulated_ = manipulated;
}

PointD PolygonalCurve::Start() const { return Point(1); }

PointD PolygonalCurve::End() const { return Point(count_ - 2); }

double PolygonalCurve::LengthAt(const PointD&) const { throw InvalidOperationException("Not implemented yet"); }

// Adds up edges until the length falls inside one. With visible edges of 10, 5 and 20, length 12
// gives edge 2 with before = 10, and length 10, exactly on the bend, gives edge 1. A length beyond
// the route stops at the last visible edge, with before holding the sum of the earlier ones.
std::int32_t PolygonalCurve::EdgeAtLength(double length, double& before) const {
    if (count_ <= 3) throw InvalidOperationException(InvalidState);
    before = 0;
    std::int32_t last = count_ - 3;
    for (std::int32_t i = 1;; ++i) {
        double edge = Plane::Distance(Point(i), Point(i + 1));
        if (before + edge >= length || i == last) return i;
        before += edge;
    }
}

PointD PolygonalCurve::PointAt(double length) const {
    double before;
    std::int32_t i = EdgeAtLength(length, before);
    PointD a = Point(i), b = Point(i + 1);
    double edge = Plane::Distance(a, b);
    if (edge <= Tolerance) return a;
    // The fraction is not clamped. On edges 10, 5 and 20, length 40 gives (40 - 15) / 20 = 1.25, a
    // point past the end on the last edge's line.
    double f = (length - before) / edge;
    return {a.X + f * (b.X - a.X), a.Y + f * (b.Y - a.Y)};
}

PointD PolygonalCurve::TangentAt(double length) const {
    double before;
    std::int32_t i = EdgeAtLength(length, before);
    PointD a = Point(i), b = Point(i + 1);
    double edge = Plane::Distance(a, b);
    // An edge this short has no usable direction, so the tangent is the zero vector and callers
    // must not expect unit length.
    if (edge <= Tolerance) return {};
    return {(b.X - a.X) / edge, (b.Y - a.Y) / edge};
}

bool PolygonalCurve::IsPointInNeighbourhood(const PointD& point, double radius) const {
    for (std::int32_t i = 1; i <= count_ - 3; ++i)
        if (IsPointInNeighbourhood(i, point, radius)) return true;
    return false;
}

// Projects the point by a dot product with the edge's unit direction. For an edge from (0, 0) to
// (10, 0) and the point (3, 4), t is 3 and At(3) is the foot (3, 0).
PolygonalCurve::EdgeFrame PolygonalCurve::FrameOf(std::int32_t index, const PointD& point) const {
    CheckEdge(index);
    EdgeFrame f{Point(index), Point(index + 1), 0, 0, 0, 0};
    f.length = Plane::Distance(f.a, f.b);
    if (f.length > 0) {
        f.ux = (f.b.X - f.a.X) / f.length;
        f.uy = (f.b.Y - f.a.Y) / f.length;
        f.t = (point.X - f.a.X) * f.ux + (point.Y - f.a.Y) * f.uy;
    }
    return f;
}

bool PolygonalCurve::IsPointInNeighbourhood(std::int32_t index, const PointD& point, double radius) const {
    EdgeFrame f = FrameOf(index, point);
    // The foot must fall on the edge itself, so a point past an end by more than Tolerance does
    // not count, even within the radius. The negated comparison also turns away a NaN length.
    if (!(f.length > 0) || !(-Tolerance <= f.t && f.t <= f.length + Tolerance)) return false;
    return Plane::SquaredDistance(point, f.At(f.t)) <= radius * radius + Tolerance;
}

// A cross product: zero on the line, with opposite signs on its two sides. For an edge from (0, 0)
// to (10, 0), the point (3, 4) gives 3 * 0 - 4 * 10 = -40. The size grows with the edge's length,
// so it is no distance.
double PolygonalCurve::SignAt(std::int32_t index, const PointD& point) const {
    CheckEdge(index);
    PointD a = Point(index), b = Point(index + 1);
    return (point.X - a.X) * (b.Y - a.Y) - (point.Y - a.Y) * (b.X - a.X);
}

PointD PolygonalCurve::ProjectionAt(std::int32_t index, const PointD& point) const {
    EdgeFrame f = FrameOf(index, point);
    return f.length > 0 ? f.At(f.t) : f.a;
}

PointD PolygonalCurve::InnerProjectionAt(std::int32_t index, const PointD& point) const {
    EdgeFrame f = FrameOf(index, point);
    return f.length > 0 ? f.At(std::clamp(f.t, 0.0, f.length)) : f.a;
}

double PolygonalCurve::GetLength(std::int32_t from, std::int32_t to) const {
    double sum = 0;
    // Both limits are cut to the visible part. With 6 points, GetLength(0, 9) sums edges 1, 2 and
    // 3; an empty or reversed range gives 0.
    for (std::int32_t i = std::max(from, 1), last = std::min(to, count_ - 2); i < last; ++i)
        sum += Plane::Distance(Point(i), Point(i + 1));
    return sum;
}

namespace {

// The coordinate nearest the value on the given side, or the value itself.
double Nearest(const std::vector<double>& values, std::int32_t count, double value, bool above) {
    // Best starts as the value itself, which no candidate on the wanted side could beat, so the
    // flag lets the first one in. Among 0, 10 and 20, the value 10 gives 20 above and 0 below, and
    // 20 above gives 20 back.
    bool found = false;
    double best = value;
    for (std::int32_t i = 0; i < count; ++i) {
        double v = values[At(i)];
        if (above ? v > value && (!found || v < best) : v < value && (!found || v > best)) {
            best = v;
            found = true;
        }
    }
    return best;
}

}  // namespace

double PolygonalCurve::SuperiorX(double value) const { return Nearest(x_, count_, value, true); }
double PolygonalCurve::SuperiorY(double value) const { return Nearest(y_, count_, value, true); }
double PolygonalCurve::PriorX(double value) const { return Nearest(x_, count_, value, false); }
double PolygonalCurve::PriorY(double value) const { return Nearest(y_, count_, value, false); }

PolygonalCurve::PartEnumerator PolygonalCurve::Parts() const { return PartEnumerator(*this); }

PolygonalPart PolygonalCurve::PartEnumerator::Iterator::operator*() const {
    PointD a = curve_->Point(index_), b = curve_->Point(index_ + 1);
    return {a.X, a.Y, b.X, b.Y};
}

PolygonalCurve::PartEnumerator::Iterator PolygonalCurve::PartEnumerator::end() const {
    // One past the last visible edge, count - 3. On a short curve this would lie below begin's
    // index 1, and as iterators compare for equality the loop would never meet it; the maximum
    // makes the range empty instead.
    return {curve_, std::max(1, curve_->Count() - 2)};
}

void PolygonalCurve::InsertAt(std::int32_t index, double x, double y) {
    // An index equal to count_ is allowed and appends.
    if (index < 0 || index > count_)
        throw std::out_of_range("Insertion at " + std::to_string(index) + " into a route of " + std::to_string(count_));
    auto gap = static_cast<std::ptrdiff_t>(index);
    if (At(count_) + 1 > x_.size() || At(count_) + 1 > y_.size()) {
        // Both new arrays exist before the curve changes, so a failed allocation leaves it intact.
        // The new size leaves room for three more points after this one.
        std::vector<double> nx(At(count_) + 4), ny(At(count_) + 4);
        std::copy(x_.begin(), x_.begin() + gap, nx.begin());
        std::copy(y_.begin(), y_.begin() + gap, ny.begin());
        std::copy(x_.begin() + gap, x_.begin() + count_, nx.begin() + gap + 1);
        std::copy(y_.begin() + gap, y_.begin() + count_, ny.begin() + gap + 1);
        x_.swap(nx);
        y_.swap(ny);
    } else {
        // Source and target overlap with the target one place later, so the copy must run from the
        // back, or it would overwrite values not yet moved.
        std::copy_backward(x_.begin() + gap, x_.begin() + count_, x_.begin() + count_ + 1);
        std::copy_backward(y_.begin() + gap, y_.begin() + count_, y_.begin() + count_ + 1);
    }
    x_[At(index)] = x;
    y_[At(index)] = y;
    ++count_;
}

void PolygonalCurve::RemoveAt(std::int32_t index) {
    if (index < 0 || index >= count_) throw InvalidOperationException(InvalidState);
    // Here the target lies before the source, so a forward copy is right. The arrays keep their
    // size, and the freed place becomes spare room.
    std::copy(x_.begin() + index + 1, x_.begin() + count_, x_.begin() + index);
    std::copy(y_.begin() + index + 1, y_.begin() + count_, y_.begin() + index);
    --count_;
}

void PolygonalCurve::Translate(double dx, double dy) {
    // The area must cover the route where it was as well as where it will be, so it is added on
    // both sides of the move.
    AddBoundsToArea(0, count_ - 1);
    for (std::int32_t i = 0; i < count_; ++i) {
        x_[At(i)] += dx;
        y_[At(i)] += dy;
    }
    for (PolygonalConstraint* c : {&startConstraint_, &endConstraint_}) {
        c->XMin += dx;
        c->XMax += dx;
        c->YMin += dy;
        c->YMax += dy;
    }
    // A shift changes neither the size of the bounds nor any edge length, so moving the corner is
    // enough and the length is kept.
    bounds_.X += dx;
    bounds_.Y += dy;
    AddBoundsToArea(0, count_ - 1);
}

void PolygonalCurve::AddBoundsToArea(std::int32_t from, std::int32_t to) {
    from = std::max(from, 0);
    to = std::min(to, count_ - 1);
    if (from == to) {
        area_.Add({x_[At(from)] - 1, y_[At(from)] - 1, 2, 2});
        return;
    }
    for (std::int32_t i = from; i < to; ++i) {
        double x0 = x_[At(i)], y0 = y_[At(i)], x1 = x_[At(i + 1)], y1 = y_[At(i + 1)];
        double left = std::min(x0, x1), top = std::min(y0, y1);
        // A margin of 1 on each side gives even a flat edge a rectangle with extent: (0, 0) to
        // (10, 0) adds x -1, y -1, width 12, height 2.
        area_.Add({left - 1, top - 1, std::max(x0, x1) - left + 2, std::max(y0, y1) - top + 2});
    }
}

void PolygonalCurve::UpdateBounds() {
    // Such a curve gets the box of a point at the origin with the usual margin of 1.
    if (count_ < 2) {
        bounds_ = {-1, -1, 2, 2};
        return;
    }
    double left = x_[0], right = x_[0], top = y_[0], bottom = y_[0];
    for (std::int32_t i = 1; i <= count_ - 2; ++i) {
        left = Utils::Doubles::Min(left, x_[At(i)]);
        right = Utils::Doubles::Max(right, x_[At(i)]);
        top = Utils::Doubles::Min(top, y_[At(i)]);
        bottom = Utils::Doubles::Max(bottom, y_[At(i)]);
    }
    bounds_ = {left - 1, top - 1, right - left + 2, bottom - top + 2};
}

// Length() returns this stored sum, so a changed point shows there only after this call.
void PolygonalCurve::UpdateLength() { length_ = count_ <= 3 ? 0 : GetLength(1, count_ - 2); }

}  // namespace Tarnwell::Geometric::Connecting::Polygonal
