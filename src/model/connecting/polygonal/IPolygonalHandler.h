#pragma once
#include <cstdint>

#include "model/connecting/polygonal/PolygonalArea.h"
#include "model/utils/PointD.h"

namespace Tarnwell::Geometric::Connecting::Polygonal {

// What the pointer grabs on a pipe. Kind picks the cursor.
namespace HandlerKind {
inline constexpr std::int32_t None = 0;
inline constexpr std::int32_t VerticalSegment = 1;    // dragged sideways
inline constexpr std::int32_t HorizontalSegment = 2;  // dragged up or down
inline constexpr std::int32_t Bend = 3;               // a bend or the manipulator, dragged anywhere
}  // namespace HandlerKind

// A handle on a pipe. It refers to its curve without owning it and must not outlive it.
class IPolygonalHandler {
public:
    virtual ~IPolygonalHandler() = default;
    // Moves the curve's points for a drag to the point, collecting the changed spans.
    virtual void Update(const Utils::PointD& point) = 0;
    // The curve's repaint area.
    virtual PolygonalArea& UpdatedArea() = 0;
    virtual std::int32_t Kind() const = 0;
};

}  // namespace Tarnwell::Geometric::Connecting::Polygonal
