#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Computation.h"
#include "Point.h"
#include "RunTables.h"
#include "Specs.h"

namespace Simulation::Quendel::Detail {

class SweptIntegral;
struct IntegState;
struct DerivativeBatch;
struct SharedConstants;

// The grid values of up to MaxWidth integrals of one run, slot-major: the values of the block's
// integrals at one slot lie side by side, so that a pass over the integrals at a slot walks memory
// in order and a derivative that reads other integrals finds them in the lines the pass has in
// hand. The rest of what a step reads and writes per integral lies the same way: the slots
// filled, the derivative to call, the phase-0 value of the step being filled and the derivatives
// at its inner phases.
// With every stage kept the block holds every slot of the grid. Otherwise it holds the latest
// steps only, one window for all its integrals (once one of them stores the slot past the window,
// the iteration before that slot moves to its front): the steps read nothing older, nor do the
// readers that follow the run, and a reader that asks for an older value gets it computed again
// (IntegState::history), so the pages of a whole grid are touched only for what is read behind.
// An integral that lags behind the window keeps its latest steps in a window of its own until it
// reaches the block's.
struct IntegBlock {
    IntegBlock(std::uint64_t width, std::int32_t iterations, std::int32_t phases, bool windowed,
               std::shared_ptr<RunTables> tables = {});
    ~IntegBlock();

    // The most columns a block has.
    static constexpr std::uint32_t MaxWidth = 64;
    // Iterations a window holds: the step in flight and the one before it at least.
    static constexpr std::int32_t WindowIterations = 16;
    // Set in a count of filled slots while the step of the next slot is under way.
    static constexpr std::uint64_t FillingBit = std::uint64_t{1} << 63;

    const std::uint64_t width;  // columns, up to MaxWidth: a slot's row starts at the row index times this
    std::uint32_t used = 0;  // integrals taken in so far, in the columns 0 .. used - 1
    const std::int32_t phases;
    std::uint64_t lo = 0;  // the first slot held
    std::uint64_t end;  // the slot past the window
    TableBuffer<double> values;  // rows lo .. end - 1; a column's row holds what it has filled
    const bool windowed;         // the window drops old steps
    // A pass asks for the block's next row ahead of it: the run's tables of every slot together
    // are at least PrefetchBytes, more than a core's own caches hold. Those of a small model stay
    // there from one run to the next, and asking would cost instructions for nothing.
    bool prefetch = false;
    static constexpr std::uint64_t PrefetchBytes = std::uint64_t{1} << 20;
    std::shared_ptr<RunTables> tables;  // where the columns' histories come from
    // While every column has filled the same slots, a pass steps them one after the other without
    // looking at their counts, which are then `common` and the place of the pass, and `filled` is
    // out of date until something steps a column by itself (Spread). A pass over a block whose
    // columns differ finds out again whether they end in step.
    bool inStep = false;
    bool passing = false;  // a pass in step is under way: it steps column `frontier`
    std::uint32_t frontier = 0;
    // The columns a pass in step goes through: those taken in, or 0 once a column is stepped apart.
    std::uint32_t stepEnd = 0;
    std::uint64_t common = 0;  // while in step: the slots every column has filled, before the pass
    // Per column, at fixed places, so that a step finds each from the block alone.
    std::uint64_t filled[MaxWidth];  // slots computed from the start of the grid, and FillingBit
    // What a step calls for the derivative: the state's FirstDerivative until then, and from then
    // on the derivative's node when it keeps no grid values of its own.
    const Node<Point, double>* derivative[MaxWidth];
    GridView<double>* views[MaxWidth];  // where inline reads find each column
    // What the views show while the columns are in step, so that a pass shows a slot of all of
    // them with one store; a column apart shows its own count.
    GridCount shown;
    double base[MaxWidth];  // y at phase 0 of the step being filled: the last phase-0 value
    // f at the inner phases of the step being filled, summed as far as the method's formula allows
    // so far: one value a column instead of three, which a step reads and writes in fewer lines.
    double stage[MaxWidth];
    IntegState* states[MaxWidth];
    double scratch[MaxWidth];  // what a pass stores of a slot before the window
    // The compiled derivatives among the columns', which a pass evaluates side by side before it
    // steps the columns; made again when a column comes in or its derivative is made.
    std::unique_ptr<DerivativeBatch> batch;
    bool batchStale = true;
    // Some compiled derivative reads an integral not taken in when the batch was made, at the
    // count of integrals taken then: one taken in later makes the batch again.
    bool batchPartial = false;
    std::size_t batchTaken = 0;

    bool Windowed() const noexcept { return windowed; }

    // The count of column j, FillingBit set while its step is under way.
    std::uint64_t Count(std::uint32_t j) const noexcept {
        if (!inStep) return filled[j];
        if (!passing || j > frontier) return common;
        return j < frontier ? common + 1 : common | FillingBit;
    }
    // Writes every column's count into `filled`, before one of them moves on by itself.
    [[gnu::noinline]] void Spread() noexcept;

    // The count of slots the view of column j shows: those in the window.
    std::uint64_t Held(std::uint64_t filledSlots) const noexcept { return filledSlots > lo ? filledSlots - lo : 0; }
    void SetFilled(std::uint32_t j, std::uint64_t n) noexcept {
        filled[j] = n;
        views[j]->Own.Held = Held(n);
    }
    // The columns are in step through slot n - 1, and their views show so.
    void MoveCommon(std::uint64_t n) noexcept {
        common = n;
        shown.Held = Held(n);
    }
    // The columns have just come in step: their views show the block's count from now on.
    void ShowCommon() noexcept;

    // Stores v of column j at slot t, its next one, at phase K (0 or not). Phase 0 is the base of
    // the next step.
    template <int K, bool W>
    [[gnu::always_inline]] void Put(std::uint32_t j, std::uint64_t t, double v) noexcept {
        if constexpr (!W) {
            values[t * width + j] = v;
        } else {
            if (K == 0 && t >= end) [[unlikely]]
                Slide(t);
            if (t >= lo) [[likely]]
                values[(t - lo) * width + j] = v;
            else
                KeepBehind(j, t, v);
        }
        if (K == 0) base[j] = v;
    }
    void Put(std::uint32_t j, std::uint64_t t, std::int32_t k, double v) noexcept {
        if (Windowed()) {
            if (k == 0)
                Put<0, true>(j, t, v);
            else
                Put<1, true>(j, t, v);
        } else {
            if (k == 0)
                Put<0, false>(j, t, v);
            else
                Put<1, false>(j, t, v);
        }
    }

    // Where a pass stores slot t, its next one, for the window that starts at lo, and what the
    // views then show: a slot before the window goes to the scratch row, and so would one past it,
    // which no column in step can reach.
    struct Row {
        std::uint64_t lo;
        double* at;
        std::uint64_t held;
    };
    Row RowOf(std::uint64_t t) noexcept {
        if (t >= lo && t < end) [[likely]]
            return {lo, values.get() + (t - lo) * width, t + 1 - lo};
        return {lo, scratch, 0};
    }

    // The value of column j at slot, filled already and not before the window.
    double At(std::uint32_t j, std::uint64_t slot) const noexcept { return values[(slot - lo) * width + j]; }

    // Keeps the iteration before t at the front of the window; t starts an iteration.
    [[gnu::noinline]] void Slide(std::uint64_t t) noexcept;
    // Column j computed v at slot t, behind the window: its own window keeps it. Without room
    // it is kept nowhere, to be computed again if read.
    [[gnu::noinline]] void KeepBehind(std::uint32_t j, std::uint64_t t, double v) noexcept;
};

// The derivative of state at p, made on first use. A derivative that keeps no grid values is
// called directly from then on.
double DeriveFirst(IntegState& state, const Point& p);

// Stands for the derivative of a state until a step first needs it: it makes the derivative then,
// and evaluates it for the steps that cannot call its node directly. Its evaluation lies in
// another unit than the pass, which then calls whatever node it finds without guessing.
class FirstDerivative final : public Node<Point, double> {
public:
    double Eval(const Point& p) const override;
    IntegState* state = nullptr;  // set when the sweep takes the state in
};

// What one integral keeps of one run: its place in the run's sweep and the derivative it steps by.
struct IntegState {
    IntegState(std::int32_t iterationCount, std::int32_t phaseCount, GridView<double>& gridView)
        : iterations(iterationCount), phases(phaseCount), view(&gridView) {}

    std::int32_t iterations;
    std::int32_t phases;
    IntegBlock* block = nullptr;  // set when the sweep takes the integral in, reset when the sweep ends
    std::uint32_t column = 0;
    bool ended = false;  // the run's sweep has ended: its values are gone
    bool catching = false;  // while a catch-up steps it (IntegralSweep::CatchUp)
    // Forced at the first step past the start, looked through the nodes that only hand it on.
    const Detail::Computation<Point, double>* derivative = nullptr;
    const SweptIntegral* integral = nullptr;  // set when the sweep takes the integral in
    FirstDerivative first;
    GridView<double>* view;  // where inline reads find the values
    // Phase 0 of iterations 0 .. historyEnd - 1, made when something reads behind the window of
    // a block that drops old steps: computed again from the start, step by step as the sweep did,
    // which gives the same values as long as the derivative depends on the point alone.
    TableBuffer<double> history;
    std::int32_t historyEnd = 0;
    // The latest slots computed behind the block's window, lagLo .. lagEnd - 1, for the column's
    // own next steps and those that catch up with it: IntegBlock::WindowIterations iterations.
    std::unique_ptr<double[]> lag;
    std::uint64_t lagLo = 0;
    std::uint64_t lagEnd = 0;
    // Inner-phase values recomputed after the window dropped them, for one iteration: a reader
    // that goes back over a past step asks for each several times.
    std::int32_t restoredIteration = -1;
    std::uint32_t restoredMask = 0;  // bit k: phase k is in restored[k - 1]
    double restored[3] = {0.0, 0.0, 0.0};
    double slopes[3] = {0.0, 0.0, 0.0};  // the derivative each of restored came from

    std::uint64_t Filled() const noexcept { return block->Count(column) & ~IntegBlock::FillingBit; }
    // While the state computes its next slot, by itself or in a pass: a read of that slot is a
    // recurrent loop, and a pass or catch-up leaves the state to the step under way.
    bool Filling() const noexcept { return (block->Count(column) & IntegBlock::FillingBit) != 0; }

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
// during a pass, and one that lags behind the passes catches up with the others that lag, so every
// read the recursive form allowed still works.
// The values live in blocks of columns, one per integral in the order they were taken in, each
// block as wide as the integrals the run has made and not taken in yet, up to IntegBlock::MaxWidth
// columns; a block, once made, never moves.
class IntegralSweep {
public:
    IntegralSweep();
    IntegralSweep(const IntegralSweep&) = delete;
    IntegralSweep& operator=(const IntegralSweep&) = delete;
    // The derivatives kept by the states go with the run, and so do the values their views show.
    ~IntegralSweep();

    // Counts an integral made in the run, which a read may take in later: the blocks are made as
    // wide as the integrals expected, so that a run keeps little more than their values.
    void Expect() noexcept { ++expected_; }

    // Takes integral in, its values in the next column, readable through the state's view; state
    // lives as long as integral. A state whose sweep has ended is refused.
    void Add(std::shared_ptr<const SweptIntegral> integral, IntegState* state, const Run& run);

    // Steps every integral through slot, the grid point (iteration, phase) of run. Does nothing
    // while a pass is under way: the caller fills itself.
    void AdvanceTo(const Run& run, std::uint64_t slot, std::int32_t priority);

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
        const IntegBlock& block = *state.block;
        if (slot >= block.lo) [[likely]]
            return block.At(state.column, slot);
        return ReadDropped(state, run, slot, priority);
    }

    // Whether the run's integrals keep the values of every phase of every step. Fixed once the
    // first integral is taken in: a pass steps every state the same way, and later calls change
    // nothing.
    bool KeepsStages() const noexcept { return keepStages_; }
    void KeepStages(bool keep) noexcept {
        if (blocks_.empty()) keepStages_ = keep;
    }

private:
    // Read of a slot before the window.
    static double ReadDropped(IntegState& state, const Run& run, std::uint64_t slot, std::int32_t priority);
    // Phase 0 of iteration n, filled already and before the window: from the history, which
    // runs on to n first.
    static double PhaseZero(IntegState& state, const Run& run, std::int32_t n, std::int32_t priority);

    // The first slot of every integral taken in that has none yet.
    [[gnu::noinline]] void StepFirst(const Point& at);
    template <Method M, int K, bool W>
    void Pass(const Run& run, const Point& previous, const Point& at);
    template <bool W>
    [[gnu::always_inline]] inline void PassAt(const Run& run, const Point& at);

    // The integrals taken in, which the states' integral pointers refer to.
    std::vector<std::shared_ptr<const SweptIntegral>> integrals_;
    std::vector<std::unique_ptr<IntegBlock>> blocks_;
    std::uint64_t expected_ = 0;  // integrals made in the run
    std::uint64_t next_ = 0;  // the first slot not yet stepped by a pass
    std::int32_t iteration_ = 0;
    std::int32_t phase_ = 0;
    std::int32_t phases_ = 0;  // of the run's method; 0 before the first pass
    Point previous_{};
    std::vector<double> registers_;     // where the blocks' compiled derivatives are evaluated
    static constexpr std::size_t RegisterSlack = 64 / sizeof(double);  // room to align them
    double* registerRows_ = nullptr;                                   // the first of them on a cache line
    std::unique_ptr<SharedConstants> constants_;  // the rows of constants the blocks' batches share
    std::vector<IntegState*> lagging_;  // the states a catch-up steps, in the order they came
    bool catching_ = false;
    bool sweeping_ = false;
    bool keepStages_ = true;
    bool windowed_ = false;  // the blocks keep windows of the latest steps
};

}  // namespace Simulation::Quendel::Detail
