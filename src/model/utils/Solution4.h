#pragma once
#include <array>
#include <cstdint>

#include "platform/InvalidOperationException.h"

namespace Tarnwell::Utils {

// The real roots of a quartic: the count (0, 2 or 4) and four slots, unused slots 0.
struct Solution4 {
    std::int32_t Count = 0;
    std::array<double, 4> Roots{};

    // The root in slot i; the count is not consulted. InvalidOperationException outside 0 to 3.
    double operator[](std::int32_t i) const {
        if (i < 0 || i > 3) throw InvalidOperationException("The root index must be from 0 to 3.");
        return Roots[static_cast<std::size_t>(i)];
    }
};

}  // namespace Tarnwell::Utils
