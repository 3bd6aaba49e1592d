#pragma once
#include <cstdint>
#include <string>

#include "platform/Checked.h"

namespace Tarnwell::Diagrams::Controls::Rendering {

// The drawing levels within one geometric layer, lowest first.
enum class RenderingZOrder : std::int32_t {
    BasicZOrder,
    BasicZOrder2,
    BasicZOrder3,
    BasicZOrder4,
    ForegroundZOrder,
    ForegroundZOrder2,
    SelectionZOrder,
    SelectionZOrder2
};

std::string ToString(RenderingZOrder order);

namespace RenderingZOrderModule {
// layer × 10 + the order's tag: every order of a layer lies above every order of the layers
// below it. A layer read from a damaged file wraps around instead of overflowing.
inline std::int32_t ZIndex(std::int32_t layer, RenderingZOrder order) {
    return Checked::WrapAdd(Checked::WrapMul(layer, 10), static_cast<std::int32_t>(order));
}
}  // namespace RenderingZOrderModule

}  // namespace Tarnwell::Diagrams::Controls::Rendering
