#pragma once
#include <stdexcept>

namespace Tarnwell::Names::Variables {

// An internal consistency check of the variable layer failed. It guards invariants that user
// input does not reach; it stays on in release builds so that a broken caller stops at once.
class ConsistencyException : public std::logic_error {
public:
    ConsistencyException() : std::logic_error("") {}
};

inline void Check(bool condition) {
    if (!condition) throw ConsistencyException();
}

}  // namespace Tarnwell::Names::Variables
