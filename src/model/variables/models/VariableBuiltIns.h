#pragma once
#include <cstdint>
#include <string>

namespace Tarnwell::Lang::Computations {
class CompSystem;
}

namespace Tarnwell::Names::Variables {

class VariableSystem;

// Writes the project's simulation settings ("starttime", "stoptime", "dt", "runCount") into the
// built-in units of the model's computation system, which re-resolves at once.
namespace VariableBuiltIns {
// The variable system's computation system (a whole model's).
void SetBuiltIn(VariableSystem& system, const std::string& name, double value);
void SetBuiltIn(VariableSystem& system, const std::string& name, std::int32_t value);
void SetBuiltIn(Lang::Computations::CompSystem& system, const std::string& name, double value);
void SetBuiltIn(Lang::Computations::CompSystem& system, const std::string& name, std::int32_t value);
}  // namespace VariableBuiltIns

}  // namespace Tarnwell::Names::Variables
