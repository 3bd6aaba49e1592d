#pragma once
#include <string>

#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {

// A broken invariant of the graph that no equation can reach: checked in every build and raised
// as an internal error, never shown as a model problem.
[[noreturn]] inline void ThrowInternalError(const char* what) {
    throw InvalidOperationException(std::string("Internal error: ") + what);
}

inline void Invariant(bool holds, const char* what) {
    if (!holds) ThrowInternalError(what);
}

}  // namespace Tarnwell::Lang::Computations
