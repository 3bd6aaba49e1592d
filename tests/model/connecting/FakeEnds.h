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

class RectangleEnd : public IConnectableRectangle {
public:
    explicit RectangleEnd(RectangleD r) : r_(r) {}
    PointD Center() const override { return {r_.X + r_.Width / 2, r_.Y + r_.Height / 2}; }
    RectangleD Rectangle() const override { return r_; }
    RectangleD r_;
};

// A round shape is a rectangle end too; its ellipse wins.
class CircleEnd : public IConnectableCircle, public IConnectableRectangle {
public:
    explicit CircleEnd(RectangleD r) : r_(r) {}
    PointD Center() const override { return {r_.X + r_.Width / 2, r_.Y + r_.Height / 2}; }
    RectangleD Rectangle() const override { return r_; }
    RectangleD r_;
};

class CrossEnd : public IConnectableCross {
public:
    explicit CrossEnd(RectangleD r) : r_(r) {}
    PointD Center() const override { return {r_.X + r_.Width / 2, r_.Y + r_.Height / 2}; }
    RectangleD Rectangle() const override { return r_; }
    RectangleD r_;
};

}  // namespace Tarnwell::Geometric::Connecting::Testing
