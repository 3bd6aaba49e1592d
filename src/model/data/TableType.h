#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace Tarnwell::Data {

// How a lookup table is interpolated.
enum class TableType : std::int32_t { Linear = 0, Piecewise = 1 };

namespace TableTypeConverter {
// "Linear" or "Piecewise"; InvalidOperationException for any other value.
std::string ToString(TableType type);
// "linear" or "piecewise"; InvalidOperationException for any other value.
std::string ToLowerString(TableType type);
// Exactly "Linear" or "Piecewise"; anything else is the InvalidOperationException
// "Invalid table type: " and the text.
TableType FromString(std::string_view text);
}  // namespace TableTypeConverter

}  // namespace Tarnwell::Data
