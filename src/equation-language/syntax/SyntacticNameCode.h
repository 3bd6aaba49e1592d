#pragma once
#include <cstdint>
#include <string>

#include "equation-language/syntax/SyntacticNameTable.h"

namespace Tarnwell::Lang::Syntaxis::Terms {

// The code of a reserved name; Custom for every name that is not reserved.
enum class SyntacticNameCode : std::int32_t {
    Custom = 0,
#define TARNWELL_NAME_MEMBER(code, member, text) member = code,
    TARNWELL_SYNTACTIC_NAMES(TARNWELL_NAME_MEMBER)
#undef TARNWELL_NAME_MEMBER
};

inline constexpr std::int32_t SyntacticNameCodeCount = 172;  // Custom and the 171 reserved names

// The member name of a code ("DTime" for code 4), as compile messages show it; the decimal code
// for a value outside the enumeration.
std::string ToString(SyntacticNameCode code);

}  // namespace Tarnwell::Lang::Syntaxis::Terms
