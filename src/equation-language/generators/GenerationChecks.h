#pragma once
#include <stdexcept>
#include <string>

#include "model/events/NotSupportedException.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations::Generators {

// A request the generated code cannot answer: a kind a value is not, a code outside its table.
[[noreturn]] inline void ThrowInvalidOperation() {
    throw InvalidOperationException("Operation is not valid due to the current state of the object.");
}

// A construct whose code comes with a later part of the generator (arrayed units).
[[noreturn]] inline void ThrowNotGeneratedYet(const char* what) {
    throw NotSupportedException(std::string("Source generation does not support ") + what + " yet");
}

// An internal consistency check of the generators: it throws, never aborts.
inline void CheckConsistency(bool condition, const char* what) {
    if (!condition) throw std::logic_error(std::string("Inconsistent code generation: ") + what);
}

}  // namespace Tarnwell::Lang::Computations::Generators
