#pragma once
#include <cstddef>

#include "Translation.h"

namespace Tarnwell::Lang::Translations::Detail {

// The case ordinals of Translation that the built-ins test.
enum TranslationCaseIndex : std::size_t {
    UnitCase = 0,
    BooleanCase = 1,
    StringCase = 2,
    IntCase = 3,
    DoubleCase = 4,
};

inline bool IsNumeric(const Translation& x) {
    return x.index() == BooleanCase || x.index() == IntCase || x.index() == DoubleCase;
}

}  // namespace Tarnwell::Lang::Translations::Detail
