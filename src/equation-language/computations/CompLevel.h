#pragma once
#include <cstdint>

namespace Tarnwell::Lang::Computations {

// The phase a unit is computed in. Levels decide branches: constants, parameters and iterated
// values get branches of level 1, 2 and 4; variables join the branch of their highest input.
enum class CompLevel : std::int32_t { None = 0, Constant = 1, Parameter = 2, Variable = 3, Iterant = 4 };

}  // namespace Tarnwell::Lang::Computations
