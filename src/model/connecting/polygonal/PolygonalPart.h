#pragma once
#include <cmath>

#include "model/utils/PointD.h"

namespace Tarnwell::Geometric::Connecting::Polygonal {

// One visible edge of a pipe, as the layer draws it.
struct PolygonalPart {
    double X1 = 0;
    double Y1 = 0;
    double X2 = 0;
    double Y2 = 0;

    double Length() const { return std::sqrt((X2 - X1) * (X2 - X1) + (Y2 - Y1) * (Y2 - Y1)); }
    // The point at a length from the first end, not clamped; only for a part of non-zero length.
    Utils::PointD PointAt(double s) const {
        double f = s / Length();
        return {X1 + f * (X2 - X1), Y1 + f * (Y2 - Y1)};
    }
};

}  // namespace Tarnwell::Geometric::Connecting::Polygonal
