#pragma once
#include "model/geometry/Point.h"
#include "model/geometry/Rect.h"

namespace Tarnwell::Diagrams::Controls::Rendering {

// The placement of a canvas in its parent: a point p of the canvas lies at
// p × Scale + (Dx, Dy) in the parent. Scale is positive.
struct CanvasTransform {
    double Scale = 1;
    double Dx = 0;
    double Dy = 0;

    static CanvasTransform Translation(double dx, double dy) { return {1, dx, dy}; }

    Geometric::Point Map(const Geometric::Point& p) const { return {p.X * Scale + Dx, p.Y * Scale + Dy}; }
    Geometric::Point InverseMap(const Geometric::Point& p) const { return {(p.X - Dx) / Scale, (p.Y - Dy) / Scale}; }
    Geometric::Rect Map(const Geometric::Rect& r) const {
        return {r.X * Scale + Dx, r.Y * Scale + Dy, r.Width * Scale, r.Height * Scale};
    }
    Geometric::Rect InverseMap(const Geometric::Rect& r) const {
        return {(r.X - Dx) / Scale, (r.Y - Dy) / Scale, r.Width / Scale, r.Height / Scale};
    }
    // This placement after the inner one: a point of the inner canvas mapped through both.
    CanvasTransform Then(const CanvasTransform& outer) const {
        return {Scale * outer.Scale, Dx * outer.Scale + outer.Dx, Dy * outer.Scale + outer.Dy};
    }

    friend bool operator==(const CanvasTransform&, const CanvasTransform&) = default;
};

}  // namespace Tarnwell::Diagrams::Controls::Rendering
