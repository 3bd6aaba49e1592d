#pragma once
#include <optional>
#include <string_view>

#include "equation-language/syntax/SyntacticNameCode.h"

namespace Tarnwell::Lang::Syntaxis::Terms {

// The reserved texts of the equation language and their codes. Built once on first use and only
// read afterwards: lookups take no lock and may come from any thread. Comparison is exact and
// case-sensitive ("time" is reserved, "Time" is not).
namespace SyntacticNameRegistry {

// The code of a reserved text; Custom for any other text.
SyntacticNameCode ToCode(std::string_view text);

// The text of a code; none for Custom or a value outside the enumeration. The view points to
// static storage.
std::optional<std::string_view> ToName(SyntacticNameCode code);

}  // namespace SyntacticNameRegistry

}  // namespace Tarnwell::Lang::Syntaxis::Terms
