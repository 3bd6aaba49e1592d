#pragma once

// The fixed texts of the translation errors of the array built-ins and the aggregates.
namespace Tarnwell::Lang::Translations::Messages {

inline constexpr const char* NotForTables = "Not supported for tables.";
inline constexpr const char* NumericValueOrArrayExpected = "Expected a numeric value or array.";

}  // namespace Tarnwell::Lang::Translations::Messages
