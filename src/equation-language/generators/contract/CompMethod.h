#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace Tarnwell::Lang::Computations {

// The integration method a process class is generated for.
enum class CompMethod : std::int32_t { Euler = 0, RungeKutta2 = 1, RungeKutta4 = 2 };

// The member's name, as generated comments print it.
std::string_view NameOf(CompMethod method);
// The passes of one integration step in the order Iterate runs them; phase 0 always comes last.
std::span<const std::int32_t> PhasesOf(CompMethod method);

}  // namespace Tarnwell::Lang::Computations
