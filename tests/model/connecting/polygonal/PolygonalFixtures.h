#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "model/connecting/FakeEnds.h"
#include "model/connecting/polygonal/PolygonalCurve.h"

namespace Tarnwell::Geometric::Connecting::Polygonal::Testing {

using Connecting::Testing::CircleEnd;
using Connecting::Testing::CrossEnd;
using Connecting::Testing::PointEnd;
using Connecting::Testing::RectangleEnd;
using Utils::PointD;
using Utils::RectangleD;

inline PolygonalDescriptor DescriptorOf(const std::vector<PointD>& points) {
    PolygonalDescriptor d;
    d.Count = static_cast<std::int32_t>(points.size());
    for (const PointD& p : points) {
        d.X.push_back(p.X);
        d.Y.push_back(p.Y);
    }
    return d;
}

inline std::vector<PointD> PointsOf(const PolygonalCurve& curve) {
    std::vector<PointD> points;
    for (std::int32_t i = 0; i < curve.Count(); ++i) points.push_back(curve.Point(i));
    return points;
}

// A 40-unit square at the origin joined to another one, routed with the node's step of 5.
struct Routed {
    RectangleEnd start{RectangleD{0, 0, 40, 40}};
    RectangleEnd end;
    PolygonalParameter parameter;
    PolygonalCurve curve;

    explicit Routed(RectangleD other) : end(other) {
        parameter.SetStep(5);
        curve.Connect(start, end, parameter);
    }
};

// The second square 200 units to the right: centre, right side, start stub, the 90-unit
// middle, end stub, left side, centre.
struct SideBySide : Routed {
    SideBySide() : Routed({200, 0, 40, 40}) {}
};

inline const std::vector<PointD> SideBySideRoute = {{20, 20},  {40, 20},  {75, 20},  {75, 20},
                                                    {165, 20}, {165, 20}, {200, 20}, {220, 20}};

// The second square 200 right and 100 down: one corner, and the end edge cut at the end
// square's corner where it runs along its side.
struct Diagonal : Routed {
    Diagonal() : Routed({200, 100, 40, 40}) {}
};

inline const std::vector<PointD> DiagonalRoute = {{20, 20},  {40, 20},  {75, 20},  {75, 20},  {200, 20},
                                                  {200, 65}, {200, 65}, {200, 100}, {220, 120}};

}  // namespace Tarnwell::Geometric::Connecting::Polygonal::Testing
