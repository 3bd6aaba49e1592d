#pragma once
#include <cstdint>

#include "model/connecting/polygonal/IPolygonalHandler.h"

namespace Tarnwell::Geometric::Connecting::Polygonal {

// How a drag of the manipulator reshapes the route.
namespace ManipulatorMode {
inline constexpr std::int32_t None = 0;
inline constexpr std::int32_t Centric = 1;   // pull the middle towards the pointer
inline constexpr std::int32_t Left = 2;      // drag the start part
inline constexpr std::int32_t Right = 3;     // drag the end part
inline constexpr std::int32_t Parallel = 4;  // drag the whole route
}  // namespace ManipulatorMode

// The handle that lives on a pipe's route, in its middle unless the user moved it.
class IPolygonalManipulator : public IPolygonalHandler {
public:
    virtual std::int32_t Mode() const = 0;
    virtual void SetMode(std::int32_t mode) = 0;
    // How close to a bend the handle only slides instead of dragging its edge.
    virtual void SetRange(double range) = 0;
    // The handle's place on the route; setting it moves the handle to the nearest point of the
    // nearest visible edge.
    virtual Utils::PointD Location() const = 0;
    virtual void SetLocation(const Utils::PointD& point) = 0;
    // The middle of the edge that holds the route's halfway point; (0, 0) for a route without
    // length.
    virtual Utils::PointD Center() const = 0;
    // The unit direction of the handle's edge; (0, 0) on a zero-length edge.
    virtual Utils::PointD Tangent() const = 0;
};

}  // namespace Tarnwell::Geometric::Connecting::Polygonal
