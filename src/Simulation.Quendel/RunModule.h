#pragma once
#include <cstdint>
#include <iterator>

#include "Point.h"
#include "Run.h"
#include "SpecsModule.h"

namespace Simulation::Quendel {

// Phase-0 grid points of a run from a first iteration on, computed afresh on every enumeration.
class IntegPointRange {
public:
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Point;
        using difference_type = std::ptrdiff_t;
        using reference = Point;
        using pointer = void;
        iterator() = default;
        iterator(const Run* run, std::int32_t n) : run_(run), n_(n) {}
        Point operator*() const {
            return Point{run_, &run_->Specs, SpecsModule::integTime(run_->Specs, n_, 0), 0, n_, 0};
        }
        iterator& operator++() { ++n_; return *this; }
        iterator operator++(int) { iterator old = *this; ++n_; return old; }
        bool operator==(const iterator& o) const { return n_ == o.n_; }

    private:
        const Run* run_ = nullptr;
        std::int32_t n_ = 0;
    };

    IntegPointRange(const Run& run, std::int32_t first)
        : run_(&run), first_(first), count_(SpecsModule::iterationCount(run.Specs)) {
        if (first_ > count_) first_ = count_;
    }
    iterator begin() const { return {run_, first_}; }
    iterator end() const { return {run_, count_}; }

private:
    const Run* run_;
    std::int32_t first_;
    std::int32_t count_;
};

namespace RunModule {
IntegPointRange integPoints(const Run& run);
Point integStartPoint(const Run& run);
Point integStopPoint(const Run& run);
}  // namespace RunModule

namespace PointModule {
// Phase-0 grid points from this point on: from its own iteration at phase 0, else from the next.
IntegPointRange integPointsFrom(const Point& p);
// The phase-0 grid point of p's iteration, keeping p's priority.
inline Point gridPoint(const Point& p) {
    return Point{p.Run, p.Specs, SpecsModule::integTime(*p.Specs, p.Iteration, 0), p.Priority, p.Iteration, 0};
}
// The grid point (n, k) of p's run, keeping p's priority.
inline Point gridPoint(const Point& p, std::int32_t n, std::int32_t k) {
    return Point{p.Run, p.Specs, SpecsModule::integTime(*p.Specs, n, k), p.Priority, n, k};
}
}  // namespace PointModule

}  // namespace Simulation::Quendel
