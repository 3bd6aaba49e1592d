#pragma once
#include "model/connecting/IConnectableCircle.h"
#include "model/connecting/IConnectableCross.h"
#include "model/connecting/IConnectableRectangle.h"

// Shapes as the diagram layer will answer them: Center is the centre of Rectangle.
namespace Tarnwell::Geometric::Connecting::Testing {

using Utils::PointD;
using Utils::RectangleD;

class PointEnd : public IConnectableEntry {
public:
    explicit PointEnd(PointD p) : p_(p) {}
    PointD Center() const override { return p_; }
    PointD p_;
};

// One fake for each kind of shaped end: I is the set of end interfaces it answers.
template <class... I>
class ShapedEnd : public I... {
public:
    explicit ShapedEnd(RectangleD r) : r_(r) {}
    PointD Center() const override { return {r_.X + r_.Width / 2, r_.Y + r_.Height / 2}; }
    RectangleD Rectangle() const override { return r_; }
    RectangleD r_;
};

using RectangleEnd = ShapedEnd<IConnectableRectangle>;
// A round shape is a rectangle end too; its ellipse wins.
using CircleEnd = ShapedEnd<IConnectableCircle, IConnectableRectangle>;
using CrossEnd = ShapedEnd<IConnectableCross>;

}  // namespace Tarnwell::Geometric::Connecting::Testing
