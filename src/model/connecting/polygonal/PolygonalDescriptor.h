#pragma once
#include <cstdint>
#include <vector>

namespace Tarnwell::Geometric::Connecting::Polygonal {

// The stored form of a pipe's route: the point count, the coordinates (the descriptor owns
// copies) and the manipulator's place when the user has moved it. A descriptor read from a
// file may be damaged: the curve checks the count against the arrays.
struct PolygonalDescriptor {
    std::int32_t Count = 0;
    std::vector<double> X;
    std::vector<double> Y;
    bool Manipulated = false;
    double LocationX = 0;
    double LocationY = 0;

    // Equal counts, equal first Count coordinates, flags and locations (exact comparisons).
    friend bool operator==(const PolygonalDescriptor& a, const PolygonalDescriptor& b);
};

}  // namespace Tarnwell::Geometric::Connecting::Polygonal
