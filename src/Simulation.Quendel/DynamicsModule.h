#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "Computation.h"
#include "Generator.h"
#include "MemoCells.h"
#include "RunModule.h"
#include "RunTables.h"
#include "SimulationModule.h"
#include "SpecsModule.h"

namespace Simulation::Quendel {

namespace Detail {

// The per-run grid table of a memoised dynamics, filled in grid order on demand. With
// AllPhases false it keeps phase 0 only. Slots are computed strictly in order, so "computed" is
// one comparison of the slot index with the count filled so far; uncomputed slots are never read
// and are left uninitialised.
template <typename T, bool AllPhases>
class GridMemo {
public:
    GridMemo(const Specs& specs, std::shared_ptr<RunTables> tables)
        : iterations_(SpecsModule::iterationCount(specs)),
          runPhases_(SpecsModule::phaseCount(specs)),
          phases_(AllPhases ? runPhases_ : 1),
          table_(static_cast<std::size_t>(iterations_) * static_cast<std::size_t>(phases_), std::move(tables)) {}

    // Makes the values of run readable through view as they are computed.
    void Publish(GridView<T>& view, const Run& run) {
        view_ = &view;
        view.Values = table_.get();
        view.Stride = static_cast<std::uint32_t>(phases_);
        view.KeyOffset = AllPhases ? offsetof(Point, Slot) : offsetof(Point, Iteration);
        view.ShowOwn(0, filled_);
        view.RunId.store(run.UniqueId, std::memory_order_relaxed);
    }

    // Value at grid point p (phase within the table), computing every earlier point first.
    template <typename M>
    T Get(const Point& p, const M& m) {
        std::int32_t n = p.Iteration;
        std::int32_t k = AllPhases ? p.Phase : 0;
        if (n < 0 || n >= iterations_ || k < 0 || k >= Phases())
            throw std::out_of_range("The memoised value was requested outside the integration grid.");
        std::size_t s = Slot(n, k);
        if (s >= filled_) Fill(p, s, m);
        return table_[s];
    }

    // The value of a slot computed already: a grid point before the one being filled.
    const T& Computed(std::int32_t n, std::int32_t k) const noexcept { return table_[Slot(n, k)]; }

private:
    // Phases kept per iteration, known at compile time for a table of phase 0 alone.
    std::int32_t Phases() const noexcept { return AllPhases ? phases_ : 1; }

    std::size_t Slot(std::int32_t n, std::int32_t k) const {
        return static_cast<std::size_t>(n) * static_cast<std::size_t>(Phases()) + static_cast<std::size_t>(k);
    }

    template <typename M>
    void Fill(const Point& p, std::size_t last, const M& m) {
        // A computation that needs a point not yet computed while this table is being filled
        // can only be asking for itself: fail instead of recursing without bound.
        if (filling_) throw std::runtime_error(AllPhases ? "memo: recurrent loop" : "memo0: recurrent loop");
        filling_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{filling_};
        do {
            // A cancelled run ends here too, for a model that integrates without any events.
            p.Run->CountStep();
            std::int32_t i = nextIteration_;
            // A table of phase 0 alone steps by iterations: its phase is always 0.
            std::int32_t j = AllPhases ? nextPhase_ : 0;
            Point q{p.Run, p.Specs, SpecsModule::integTime(*p.Specs, i, j), p.Priority, i, j, PointModule::gridSlot(i, j, runPhases_)};
            table_[filled_] = m.InvokeInline(q);
            if (nextIteration_ != i) throw std::runtime_error(AllPhases ? "memo: recurrent loop" : "memo0: recurrent loop");
            if (AllPhases && nextPhase_ != j) throw std::runtime_error("memo recurrent loop");
            ++filled_;
            if (view_) view_->Own.Held = filled_;
            if constexpr (AllPhases) {
                if (++nextPhase_ >= phases_) {
                    nextPhase_ = 0;
                    nextIteration_ = i + 1;
                }
            } else {
                nextIteration_ = i + 1;
            }
        } while (filled_ <= last);
    }

    std::int32_t iterations_;
    std::int32_t runPhases_;
    std::int32_t phases_;
    std::size_t filled_ = 0;
    TableBuffer<T> table_;
    GridView<T>* view_ = nullptr;
    std::int32_t nextIteration_ = 0;
    std::int32_t nextPhase_ = 0;
    bool filling_ = false;
};

// The node of a memoised dynamics: a per-run table found through one run slot.
template <typename T, bool AllPhases>
class MemoNode final : public Node<Point, T> {
public:
    // draw: m takes a number from the run's generator at each grid point, its arguments read at
    // that point alone.
    explicit MemoNode(Dynamics<T> m, bool draw = false) : m_(std::move(m)), draw_(draw) {
        view_.PhaseStep = AllPhases ? 1 : 0;
        this->memo_ = &view_;
    }

    bool Draws() const noexcept { return draw_; }

    // Values already computed in this run are read inline by Dynamics::Invoke, through the view.
    T Eval(const Point& p) const override { return EvalSlow(p); }

    // The table of run r, made at the first request of the run.
    GridMemo<T, AllPhases>& State(const Run& r) const {
        GridMemo<T, AllPhases>& table = slot_.Get(
            r, [](const Run& run) { return GridMemo<T, AllPhases>(run.Specs, run.Tables()); },
            SimulationModule::MemoMisuseMessage);
        if (view_.RunId.load(std::memory_order_relaxed) != r.UniqueId) table.Publish(view_, r);
        return table;
    }

    // The table of run r once the run has made it and shows it through the view, else null. A
    // reader of one run that fills the table point after point keeps it, and fills it through
    // Fill, past the run slot's look-up.
    GridMemo<T, AllPhases>* Table(const Run& r) const noexcept {
        return view_.RunId.load(std::memory_order_relaxed) == r.UniqueId ? slot_.Peek(r) : nullptr;
    }

    // The value at p, a grid point of the phases the table keeps, in table, the node's table of
    // p's run (Table): what Eval gives at p.
    T Fill(GridMemo<T, AllPhases>& table, const Point& p) const { return table.Get(p, m_); }

private:
    [[gnu::noinline]] T EvalSlow(const Point& p) const {
        GridMemo<T, AllPhases>& table = State(*p.Run);
        // Interpolate passes inner phases through; Discrete maps them to phase 0 as well.
        if ((AllPhases && p.Phase >= 0) || p.Phase == 0) return table.Get(p, m_);
        return table.Get(PointModule::gridPoint(p), m_);
    }

    mutable RunSlot<GridMemo<T, AllPhases>> slot_;
    mutable GridView<T> view_;
    Dynamics<T> m_;
    const bool draw_;
};

// Memo0 of a random draw m.
template <typename T>
Dynamics<T> MemoDraw(Dynamics<T> m) {
    return Dynamics<T>(std::make_shared<const MemoNode<T, false>>(std::move(m), true));
}

// Whether node is the table of a random draw per iteration (MemoDraw): a reader that fills its
// points in the order its own reads would have filled them takes the same numbers.
bool IsMemoDraw(const Node<Point, double>* node) noexcept;
// The same node as a table of a draw, or null.
const MemoNode<double, false>* AsMemoDraw(const Node<Point, double>* node) noexcept;

}  // namespace Detail

namespace DynamicsModule {

const Dynamics<double>& Time();
const Dynamics<std::int32_t>& IntegIteration();
const Dynamics<std::int32_t>& IntegPhase();

template <typename F, typename T>
auto Map(F f, Dynamics<T> m) {
    return ::Simulation::Quendel::Detail::MapKind(std::move(f), std::move(m));
}

template <typename F, typename A, typename B>
auto Lift2(F f, Dynamics<A> m1, Dynamics<B> m2) {
    return ::Simulation::Quendel::Detail::Lift2Kind(std::move(f), std::move(m1), std::move(m2));
}

template <typename T>
Dynamics<std::vector<T>> OfArray(std::vector<Dynamics<T>> ms) {
    return ::Simulation::Quendel::Detail::OfArrayKind(std::move(ms));
}

template <typename T>
Simulation<T> RunInStartTime(Dynamics<T> m) {
    return Simulation<T>([m = std::move(m)](const Run& r) { return m.Invoke(RunModule::integStartPoint(r)); });
}

template <typename T>
Simulation<T> RunInStopTime(Dynamics<T> m) {
    return Simulation<T>([m = std::move(m)](const Run& r) { return m.Invoke(RunModule::integStopPoint(r)); });
}

// m at phase-0 points; elsewhere m at the phase-0 grid point of the point's iteration.
template <typename T>
Dynamics<T> Discrete(Dynamics<T> m) {
    return Dynamics<T>([m = std::move(m)](const Point& p) {
        return p.Phase == 0 ? m.Invoke(p) : m.Invoke(PointModule::gridPoint(p));
    });
}

// m at grid points of every phase; at event points m at the phase-0 grid point of the iteration.
template <typename T>
Dynamics<T> Interpolate(Dynamics<T> m) {
    return Dynamics<T>([m = std::move(m)](const Point& p) {
        return p.Phase >= 0 ? m.Invoke(p) : m.Invoke(PointModule::gridPoint(p));
    });
}

// Interpolate of a per-run table of m over every grid point, filled in grid order.
template <typename T>
Dynamics<T> Memo(Dynamics<T> m) {
    return Dynamics<T>(std::make_shared<const Detail::MemoNode<T, true>>(std::move(m)));
}

// Discrete of a per-run table of m over the phase-0 grid points.
template <typename T>
Dynamics<T> Memo0(Dynamics<T> m) {
    return Dynamics<T>(std::make_shared<const Detail::MemoNode<T, false>>(std::move(m)));
}

// One draw per grid iteration, kept for every phase and event of that iteration.
Dynamics<double> MemoRandomUniform(Dynamics<double> minimum, Dynamics<double> maximum);
Dynamics<std::int32_t> MemoRandomUniformInt(Dynamics<std::int32_t> minimum, Dynamics<std::int32_t> maximum);
Dynamics<double> MemoRandomTriangular(Dynamics<double> minimum, Dynamics<double> median, Dynamics<double> maximum);
Dynamics<double> MemoRandomNormal(Dynamics<double> mean, Dynamics<double> deviation);
Dynamics<double> MemoRandomExponential(Dynamics<double> mean);
Dynamics<double> MemoRandomErlang(Dynamics<double> beta, Dynamics<std::int32_t> m);
Dynamics<std::int32_t> MemoRandomPoisson(Dynamics<double> mean);
Dynamics<std::int32_t> MemoRandomBinomial(Dynamics<double> probability, Dynamics<std::int32_t> trials);

}  // namespace DynamicsModule

struct DynamicsBuilder {
    template <typename T>
    static Dynamics<T> Return(T value) {
        return Dynamics<T>([value = std::move(value)](const Point&) { return value; });
    }
    static Dynamics<Unit> Zero() {
        return Dynamics<Unit>([](const Point&) { return Unit{}; });
    }
};

// Arithmetic on dynamics of double; the left operand is evaluated first.
Dynamics<double> operator-(const Dynamics<double>& a, const Dynamics<double>& b);
Dynamics<double> operator*(const Dynamics<double>& a, const Dynamics<double>& b);
Dynamics<double> operator/(const Dynamics<double>& a, const Dynamics<double>& b);
Dynamics<double> operator/(const Dynamics<double>& a, double b);

}  // namespace Simulation::Quendel
