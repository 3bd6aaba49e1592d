#pragma once

namespace Tarnwell::Names::Variables {

// The timing of a computation space as the variable layer reads it.
enum class VariablePeriod { Ordinary = 0, Delayed = 1, Init = 2, Singular = 3 };

namespace VariablePeriodConverter {
// std::invalid_argument for a timing outside 0 to 3.
VariablePeriod FromTiming(int timing);
}  // namespace VariablePeriodConverter

}  // namespace Tarnwell::Names::Variables
