#pragma once
#include <cstdint>

namespace Tarnwell::Names::Variables {

// The total and resolved units under a computation space; the space is resolved while the two
// are equal (an empty one is). Each step tells whether the resolved state moved.
class UnitCounts {
public:
    std::int32_t Total() const { return total_; }
    std::int32_t Resolved() const { return resolved_; }
    bool IsResolved() const { return total_ == resolved_; }
    bool Created() { return Step(1, 0); }
    bool Removed() { return Step(-1, 0); }
    bool Resolves() { return Step(0, 1); }
    bool Unresolves() { return Step(0, -1); }

private:
    bool Step(std::int32_t total, std::int32_t resolved) {
        const bool was = IsResolved();
        total_ += total;
        resolved_ += resolved;
        return was != IsResolved();
    }
    std::int32_t total_ = 0;
    std::int32_t resolved_ = 0;
};

}  // namespace Tarnwell::Names::Variables
