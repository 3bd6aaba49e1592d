#pragma once
#include <cstdint>
#include <iterator>

#include "Specs.h"

namespace Simulation::Quendel {

// The phase-0 grid times of a specs, computed afresh on every enumeration.
class IntegTimeRange {
public:
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = double;
        using difference_type = std::ptrdiff_t;
        using reference = double;
        using pointer = void;
        iterator() = default;
        iterator(const Specs* specs, std::int32_t n) : specs_(specs), n_(n) {}
        double operator*() const;
        iterator& operator++() { ++n_; return *this; }
        iterator operator++(int) { iterator old = *this; ++n_; return old; }
        bool operator==(const iterator& o) const { return n_ == o.n_; }
    private:
        const Specs* specs_ = nullptr;
        std::int32_t n_ = 0;
    };
    explicit IntegTimeRange(const Specs& specs);
    iterator begin() const { return {&specs_, 0}; }
    iterator end() const { return {&specs_, count_}; }
private:
    Specs specs_;
    std::int32_t count_;
};

namespace SpecsModule {

// Number of iterations of the grid: ceiling((stop - start) / dt) + 1.
std::int32_t iterationCount(const Specs& specs);
// Phases per iteration: 1, 2 or 4 by method.
std::int32_t phaseCount(const Specs& specs);
[[noreturn]] void ThrowIncorrectPhase();

// Offset of phase k within an iteration; "Incorrect method and/or phase" for phases the method lacks.
inline double delta(const Specs& specs, std::int32_t phase) {
    if (phase == 0) return 0.0;
    switch (specs.Method) {
        case Method::Euler:
            break;
        case Method::RungeKutta2:
            if (phase == 1) return specs.DT;
            break;
        case Method::RungeKutta4:
            if (phase == 1 || phase == 2) return specs.DT * 0.5;
            if (phase == 3) return specs.DT;
            break;
    }
    ThrowIncorrectPhase();
}

// Time of grid point (n, k): (start + n * dt) + delta(k).
inline double integTime(const Specs& specs, std::int32_t n, std::int32_t k) {
    return (specs.StartTime + static_cast<double>(n) * specs.DT) + delta(specs, k);
}
IntegTimeRange integTimes(const Specs& specs);
// Rejects specs that no run can be made of (non-positive or NaN step, stop before start, a grid too
// large to index).
void validate(const Specs& specs);

}  // namespace SpecsModule
}  // namespace Simulation::Quendel
