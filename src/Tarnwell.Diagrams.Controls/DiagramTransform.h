#pragma once
#include <cstddef>
#include <string>

#include "Tarnwell.Diagrams.Controls/rendering/CanvasTransform.h"
#include "model/geometry/Point.h"

namespace Tarnwell::Diagrams::Controls {

// Maps diagram coordinates to the panel's view: a diagram point p is shown at
// p × Scale − Offset. A value: a zoom step that does not change the level gives back an equal
// transform.
struct DiagramTransform {
    double Scale = 1;
    Geometric::Point Offset;

    static constexpr double MinScale = 0.35;
    static constexpr double MaxScale = 6;

    Geometric::Point Apply(double x, double y) const { return {x * Scale - Offset.X, y * Scale - Offset.Y}; }
    Geometric::Point Apply(const Geometric::Point& p) const { return Apply(p.X, p.Y); }
    Geometric::Point InverseApply(double x, double y) const {
        return {(x + Offset.X) / Scale, (y + Offset.Y) / Scale};
    }
    Geometric::Point InverseApply(const Geometric::Point& p) const { return InverseApply(p.X, p.Y); }

    // The next level of the zoom ladder up or down, with the same offset.
    DiagramTransform ScaleUp() const;
    DiagramTransform ScaleDown() const;

    // The transform of the canvas that holds the nodes: scale, then translate by −Offset.
    Rendering::CanvasTransform RenderTransform() const { return {Scale, -Offset.X, -Offset.Y}; }

    // Structural; two NaNs in the same field count as equal, so a damaged value still compares
    // equal to itself.
    friend bool operator==(const DiagramTransform& a, const DiagramTransform& b);
    // Scale first, then the offset.
    int CompareTo(const DiagramTransform& other) const;
    std::size_t Hash() const;
    std::string ToString() const;
};

}  // namespace Tarnwell::Diagrams::Controls
