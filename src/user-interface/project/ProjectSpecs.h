#pragma once
// Integration method and random number source a project asks of its runs; the values are
// stored in the project file by their names, so the order is part of the format.
#include <cstdint>

namespace Tarnwell::Projects {

enum class ProjectMethod : std::int32_t { Euler = 0, RungeKutta2 = 1, RungeKutta4 = 2 };

enum class ProjectRandomness : std::int32_t { Simple = 0, SimpleWithSeed = 1, Strong = 2 };

}  // namespace Tarnwell::Projects
