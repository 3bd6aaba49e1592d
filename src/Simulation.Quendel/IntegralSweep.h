#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Computation.h"
#include "Point.h"
#include "Specs.h"

namespace Simulation::Quendel::Detail {

class SweptIntegral;

// The grid values of one integral in one run, filled strictly in grid order, and the derivative at
// the inner phases of the step being filled. With every stage kept, the window holds every slot of
// the grid. Otherwise it holds the latest steps only (the last one moves to its front when it is
// full), and phase 0 of every iteration also goes to a table of its own: the step itself needs no
// older inner value, and a reader that asks for one later gets it recomputed from its step.
struct IntegState {
    IntegState(std::int32_t iterationCount, std::int32_t phaseCount, GridView<double>& gridView, bool keepStages)
        : iterations(iterationCount), phases(phaseCount), view(&gridView) {
        const auto all = static_cast<std::uint64_t>(iterationCount) * static_cast<std::uint64_t>(phaseCount);
        const auto few = static_cast<std::uint64_t>(WindowIterations) * static_cast<std::uint64_t>(phaseCount);
        const bool windowed = !keepStages && phaseCount > 1 && few < all;
        end = windowed ? few : all;
        window.reset(new double[end]);
        if (windowed) y0.reset(new double[static_cast<std::size_t>(iterationCount)]);
    }

    // Iterations a window holds: the step in flight and the one before it at least.
    static constexpr std::int32_t WindowIterations = 16;

    std::int32_t iterations;
    std::int32_t phases;
    std::unique_ptr<double[]> window;  // slots lo .. filled - 1 are computed; the rest are never read
    std::uint64_t lo = 0;
    std::uint64_t filled = 0;  // slots computed from the start of the grid
    std::uint64_t end = 0;  // the slot past the window
    std::unique_ptr<double[]> y0;  // phase 0 of every iteration filled, when the window drops old steps
    double base = 0.0;  // y at phase 0 of the step being filled: the last phase-0 value
    double stage[3] = {0.0, 0.0, 0.0};  // f at phases 0 .. 2 of the step being filled
    bool filling = false;  // while the state fills itself; the sweep marks the state it steps apart
    bool catching = false;  // while a catch-up steps it (IntegralSweep::CatchUp)
    // Forced at the first step past the start, looked through the nodes that only hand it on.
    const Detail::Computation<Point, double>* derivative = nullptr;
    const SweptIntegral* integral = nullptr;  // set when the sweep takes the integral in
    // The derivative's node when it keeps no grid values of its own: the sweep calls it directly.
    const Node<Point, double>* plainDerivative = nullptr;
    GridView<double>* view;  // where inline reads find the values; its count of filled slots is the state's
    // Inner-phase values recomputed after the window dropped them, for one iteration: a reader
    // that goes back over a past step asks for each several times.
    std::int32_t restoredIteration = -1;
    std::uint32_t restoredMask = 0;  // bit k: phase k is in restored[k - 1]
    double restored[3] = {0.0, 0.0, 0.0};

    std::uint64_t Filled() const noexcept { return filled; }
    void SetFilled(std::uint64_t n) noexcept {
        filled = n;
        view->Held.store(n - lo, std::memory_order_relaxed);
    }
    bool Windowed() const noexcept { return y0 != nullptr; }

    std::uint64_t Slot(std::int32_t n, std::int32_t k) const {
        return static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(phases) + static_cast<std::uint64_t>(k);
    }

    // Makes the window readable through the view.
    void Publish() noexcept {
        view->Values.store(window.get(), std::memory_order_relaxed);
        view->Lo.store(lo, std::memory_order_relaxed);
        view->Held.store(filled - lo, std::memory_order_relaxed);
        view->Stride.store(static_cast<std::uint32_t>(phases), std::memory_order_relaxed);
    }

    // Stores v at slot t, the next one, at phase K of iteration n (K 0 or not). Phase 0 is the base
    // of the next step.
    template <int K>
    void Put(std::uint64_t t, [[maybe_unused]] std::int32_t n, double v) noexcept {
        if (!Windowed()) {
            window[t] = v;
        } else {
            if (K == 0 && t >= end) [[unlikely]]
                Slide(t);
            window[t - lo] = v;
            if (K == 0) y0[n] = v;
        }
        if (K == 0) base = v;
    }
    void Put(std::uint64_t t, std::int32_t n, std::int32_t k, double v) noexcept {
        if (k == 0) Put<0>(t, n, v);
        else Put<1>(t, n, v);
    }

    // Where the window of a windowed state starts once slot t is stored: it moves at fixed slots,
    // so every state that has stored the same slots has the same window, and a pass over states in
    // step works it out once. Moved tells whether it moves at t itself.
    static std::uint64_t WindowLo(std::uint64_t t, std::uint64_t phases, bool& moved) noexcept {
        const std::uint64_t first = static_cast<std::uint64_t>(WindowIterations) * phases;
        moved = false;
        if (t < first) return 0;
        const std::uint64_t every = first - phases;
        const std::uint64_t at = first + (t - first) / every * every;
        moved = at == t;
        return at - phases;
    }

    // Keeps the iteration before t at the front of the window; t starts an iteration.
    [[gnu::noinline]] void Slide(std::uint64_t t) noexcept {
        const std::uint64_t keep = static_cast<std::uint64_t>(phases);
        for (std::uint64_t j = 0; j < keep; ++j) window[j] = window[t - keep - lo + j];
        lo = t - keep;
        end = lo + static_cast<std::uint64_t>(WindowIterations) * keep;
        view->Lo.store(lo, std::memory_order_relaxed);
        view->Held.store(t - lo, std::memory_order_relaxed);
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
// during a pass, and one that lags behind the passes catches up with the others that lag, so every
// read the recursive form allowed still works.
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

    // Fills state, which lags behind the passes, up to and including slot, together with the
    // integrals it reads that lag too: slot after slot, each stepped once per slot in the order
    // they are first read, as a pass does. A model first read at its stop time otherwise fills
    // every integral by itself, each step reading the others through their slow path. During a
    // pass, or for an integral first read during a catch-up, the state fills by itself.
    void CatchUp(const SweptIntegral& integral, IntegState& state, const Run& run, std::uint64_t slot,
                 std::int32_t priority);

    // The value of state at slot, filled already, for a reader at priority.
    static double Read(IntegState& state, const Run& run, std::uint64_t slot, std::int32_t priority) {
        if (slot >= state.lo) [[likely]]
            return state.window[slot - state.lo];
        return ReadDropped(state, run, slot, priority);
    }

    // Whether the run's integrals keep the values of every phase of every step. Fixed once the
    // first integral is taken in: a pass steps every state the same way, and later calls change
    // nothing.
    bool KeepsStages() const noexcept { return keepStages_; }
    void KeepStages(bool keep) noexcept {
        if (states_.empty()) keepStages_ = keep;
    }

private:
    // Read of a slot before the window.
    static double ReadDropped(IntegState& state, const Run& run, std::uint64_t slot, std::int32_t priority);

    template <Method M, int K, bool W>
    void Pass(const Run& run, const Point& previous, const Point& at);
    template <bool W>
    [[gnu::always_inline]] inline void PassAt(const Run& run, const Point& at);

    // states_[m] belongs to integrals_[m]; the pass walks the states alone.
    std::vector<std::shared_ptr<const SweptIntegral>> integrals_;
    std::vector<IntegState*> states_;
    std::uint64_t next_ = 0;  // the first slot not yet stepped by a pass
    std::int32_t iteration_ = 0;
    std::int32_t phase_ = 0;
    std::int32_t phases_ = 0;  // of the run's method; 0 before the first pass
    Point previous_{};
    const IntegState* current_ = nullptr;  // the state whose derivative the pass evaluates
    std::vector<IntegState*> lagging_;  // the states a catch-up steps, in the order they came
    bool catching_ = false;
    bool sweeping_ = false;
    bool keepStages_ = true;
    bool windowed_ = false;  // the states keep windows of the latest steps
};

}  // namespace Simulation::Quendel::Detail
