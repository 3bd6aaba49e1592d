/*
 * Maps each integration method to its printed name and to the phases of one step.
 */
#include "CompMethod.h"

#include <array>

#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {

std::string_view NameOf(CompMethod method) {
    switch (method) {
        case CompMethod::Euler: return "Euler";
        case CompMethod::RungeKutta2: return "RungeKutta2";
        case CompMethod::RungeKutta4: return "RungeKutta4";
    }
    // Reached only by a value outside the three enumerators, such as 3 cast to CompMethod.
    throw InvalidOperationException("Unknown integration method");
}

std::span<const std::int32_t> PhasesOf(CompMethod method) {
    // The arrays are static because the returned span only points at them. A four-pass step runs
    // 1, 2, 3, 0.
    static constexpr std::array<std::int32_t, 1> euler{0};
    static constexpr std::array<std::int32_t, 2> rk2{1, 0};
    static constexpr std::array<std::int32_t, 4> rk4{1, 2, 3, 0};
    switch (method) {
        case CompMethod::Euler: return euler;
        case CompMethod::RungeKutta2: return rk2;
        case CompMethod::RungeKutta4: return rk4;
    }
    throw InvalidOperationException("Unknown integration method");
}

}  // namespace Tarnwell::Lang::Computations
