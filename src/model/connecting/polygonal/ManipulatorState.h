#pragma once
#include <cstdint>

#include "model/utils/PointD.h"

namespace Tarnwell::Geometric::Connecting::Polygonal {

class IPolygonalManipulator;

// A manipulator's place and settings, carried across a re-routing or into a clone: the handle
// goes back to its location, or to the same fraction of the route when that location is gone.
struct ManipulatorState {
    const IPolygonalManipulator* Manipulator = nullptr;  // where it was taken; not owned
    double Range = 0;
    double LocationLength = 0;
    double TotalLength = 0;
    std::int32_t Mode = 0;
    Utils::PointD Location;
};

}  // namespace Tarnwell::Geometric::Connecting::Polygonal
