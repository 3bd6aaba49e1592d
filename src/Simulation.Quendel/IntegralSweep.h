#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Computation.h"
#include "Point.h"
#include "Specs.h"

namespace Simulation::Quendel::Detail {

class SweptIntegral;

// The grid values of one integral in one run: y at every grid point and phase, filled strictly
// in grid order, and the derivative at the inner phases of the step being filled.
struct IntegState {
    IntegState(std::int32_t iterationCount, std::int32_t phaseCount, GridView<double>& gridView)
        : iterations(iterationCount),
          phases(phaseCount),
          y(new double[static_cast<std::size_t>(iterationCount) * static_cast<std::size_t>(phaseCount)]),
          view(&gridView) {}

    std::int32_t iterations;
    std::int32_t phases;
    std::unique_ptr<double[]> y;  // slots before Filled() are computed; the rest are never read
    double stage[3] = {0.0, 0.0, 0.0};  // f at phases 0 .. 2 of the step being filled
    bool filling = false;  // while the state fills itself; the sweep marks the state it steps apart
    const Dynamics<double>* derivative = nullptr;  // forced at the first step past the start
    const SweptIntegral* integral = nullptr;  // set when the sweep takes the integral in
    // The derivative's node when it keeps no grid values of its own: the sweep calls it directly.
    const Node<Point, double>* plainDerivative = nullptr;
    GridView<double>* view;  // where inline reads find the values; its count of filled slots is the state's

    std::uint64_t Filled() const noexcept { return view->Filled.load(std::memory_order_relaxed); }
    void SetFilled(std::uint64_t n) noexcept { view->Filled.store(n, std::memory_order_relaxed); }

    std::uint64_t Slot(std::int32_t n, std::int32_t k) const {
        return static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(phases) + static_cast<std::uint64_t>(k);
    }
};

// An integral whose grid values its run's sweep computes.
class SweptIntegral {
public:
    virtual ~SweptIntegral() = default;
    // The derivative, made on first use: it may refer to the integral itself.
    virtual const Dynamics<double>& Derivative() const = 0;
    virtual double Initial(const Point& p) const = 0;
};

// The integrals of one run, stepped together: every integral read so far in the run gets its
// value at a grid point in one pass over all of them, point after point, instead of each filling
// its own table by recursion when first read. An integral still fills itself when it is read
// during a pass (or lags behind it), so every read the recursive form allowed still works.
class IntegralSweep {
public:
    IntegralSweep() = default;
    IntegralSweep(const IntegralSweep&) = delete;
    IntegralSweep& operator=(const IntegralSweep&) = delete;
    // The derivatives kept by the states go with the run.
    ~IntegralSweep();

    // state lives as long as integral.
    void Add(std::shared_ptr<const SweptIntegral> integral, IntegState* state);

    // Steps every integral through slot, the grid point (iteration, phase) of run. Does nothing
    // while a pass is under way: the caller fills itself.
    void AdvanceTo(const Run& run, std::uint64_t slot, std::int32_t priority);

    // Whether a pass is computing the next slot of state now: a read of that slot is a recurrent loop.
    bool Stepping(const IntegState* state) const noexcept { return current_ == state; }

    // Fills one integral by itself up to and including slot.
    static void FillTo(const SweptIntegral& integral, IntegState& state, const Run& run, std::uint64_t slot,
                       std::int32_t priority);

private:
    template <Method M, int K>
    void Pass(const Run& run, const Point& previous, const Point& at);

    // states_[m] belongs to integrals_[m]; the pass walks the states alone.
    std::vector<std::shared_ptr<const SweptIntegral>> integrals_;
    std::vector<IntegState*> states_;
    std::uint64_t next_ = 0;  // the first slot not yet stepped by a pass
    std::int32_t iteration_ = 0;
    std::int32_t phase_ = 0;
    std::int32_t phases_ = 0;  // of the run's method; 0 before the first pass
    Point previous_{};
    const IntegState* current_ = nullptr;  // the state whose derivative the pass evaluates
    bool sweeping_ = false;
};

}  // namespace Simulation::Quendel::Detail
