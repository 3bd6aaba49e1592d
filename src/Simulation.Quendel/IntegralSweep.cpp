#include "IntegralSweep.h"

#include <stdexcept>

#include "Run.h"
#include "SpecsModule.h"

namespace Simulation::Quendel::Detail {

namespace {

// The factor of the step of method M at phase K on a grid of step h.
template <Method M, int K>
constexpr double StepFactor(double h) {
    if constexpr (M == Method::RungeKutta2) return K == 0 ? h * 0.5 : h;
    else if constexpr (M == Method::RungeKutta4) return K == 0 ? h / 6.0 : K == 3 ? h : h * 0.5;
    else return h;
}

// The step z at phase K of an iteration by method M from the derivative d at the grid point before
// it; c is StepFactor<M, K>(h). y at phase 0 of the step is the state's base, kept apart from the
// table. Phase 0 of step n comes right after the inner phases of step n - 1, whose derivatives the
// state keeps: 4 derivative evaluations per Runge-Kutta 4 step and 2 per Runge-Kutta 2 step.
template <Method M, int K>
inline double ZAt(IntegState& s, double c, double d) {
    const double y = s.base;
    double* stage = s.stage;
    if constexpr (M == Method::Euler) {
        return d * c + y;
    } else if constexpr (M == Method::RungeKutta2) {
        if constexpr (K == 0) return (d + stage[0]) * c + y;
        stage[0] = d;
        return d * c + y;
    } else {
        if constexpr (K == 0) {
            return (d + (stage[2] + stage[2] + (stage[1] + stage[1] + stage[0]))) * c + y;
        } else {
            stage[K - 1] = d;
            return d * c + y;
        }
    }
}

inline double Z(IntegState& s, const Point& p, double d) {
    const double h = p.Specs->DT;
    switch (p.Specs->Method) {
        case Method::Euler:
            if (p.Phase == 0) return ZAt<Method::Euler, 0>(s, StepFactor<Method::Euler, 0>(h), d);
            break;
        case Method::RungeKutta2:
            if (p.Phase == 0) return ZAt<Method::RungeKutta2, 0>(s, StepFactor<Method::RungeKutta2, 0>(h), d);
            if (p.Phase == 1) return ZAt<Method::RungeKutta2, 1>(s, StepFactor<Method::RungeKutta2, 1>(h), d);
            break;
        case Method::RungeKutta4:
            switch (p.Phase) {
                case 0: return ZAt<Method::RungeKutta4, 0>(s, StepFactor<Method::RungeKutta4, 0>(h), d);
                case 1: return ZAt<Method::RungeKutta4, 1>(s, StepFactor<Method::RungeKutta4, 1>(h), d);
                case 2: return ZAt<Method::RungeKutta4, 2>(s, StepFactor<Method::RungeKutta4, 2>(h), d);
                case 3: return ZAt<Method::RungeKutta4, 3>(s, StepFactor<Method::RungeKutta4, 3>(h), d);
                default: break;
            }
            break;
    }
    throw std::runtime_error("Incorrect method and/or phase");
}

// The grid point of slot t of run, whose method has the given phase count.
Point SlotPoint(const Run& run, std::uint64_t t, std::int32_t phases, std::int32_t priority) {
    const auto n = static_cast<std::int32_t>(t / static_cast<std::uint64_t>(phases));
    const auto k = static_cast<std::int32_t>(t % static_cast<std::uint64_t>(phases));
    return Point{&run, &run.Specs, SpecsModule::integTime(run.Specs, n, k), priority, n, k, static_cast<std::uint32_t>(t)};
}

// The derivative of s at p, made on first use. A derivative that keeps no grid values is called
// directly from then on.
[[gnu::noinline]] double DeriveFirst(IntegState& s, const Point& p) {
    const Computation<Point, double>* f = s.derivative;
    if (!f) {
        f = &s.integral->Derivative();
        while (const Computation<Point, double>* g = f->GetNode()->Forwarded(*p.Run)) f = g;
        s.derivative = f;
    }
    if (!f->GetNode()->Memo()) s.plainDerivative = f->GetNode().get();
    return f->Invoke(p);
}

inline double Derive(IntegState& s, const Point& p) {
    if (const Node<Point, double>* node = s.plainDerivative) return node->Eval(p);
    return DeriveFirst(s, p);
}

// Computes the next slot of s, the grid point at; previous is the grid point before it.
[[gnu::always_inline]] inline void Step(IntegState& s, const Point& previous, const Point& at) {
    // A cancelled run ends here too, for a model that integrates without any events.
    at.Run->CountStep();
    s.filling = true;
    double y;
    try {
        y = s.Filled() == 0 ? s.integral->Initial(at) : Z(s, at, Derive(s, previous));
    } catch (...) {
        s.filling = false;
        throw;
    }
    s.filling = false;
    const std::uint64_t t = s.Filled();
    s.Put(t, at.Iteration, at.Phase, y);
    s.SetFilled(t + 1);
}

}  // namespace

IntegralSweep::~IntegralSweep() {
    for (IntegState* state : states_) {
        state->derivative = nullptr;
        state->plainDerivative = nullptr;
    }
}

void IntegralSweep::Add(std::shared_ptr<const SweptIntegral> integral, IntegState* state) {
    state->integral = integral.get();
    if (states_.empty()) windowed_ = state->Windowed();
    states_.push_back(state);
    try {
        integrals_.push_back(std::move(integral));
    } catch (...) {
        states_.pop_back();
        throw;
    }
}

void IntegralSweep::FillTo(const SweptIntegral& integral, IntegState& s, const Run& run, std::uint64_t slot,
                           std::int32_t priority) {
    if (!s.integral) s.integral = &integral;
    while (s.Filled() <= slot) {
        const std::uint64_t t = s.Filled();
        const Point previous = t > 0 ? SlotPoint(run, t - 1, s.phases, priority) : Point{};
        Step(s, previous, SlotPoint(run, t, s.phases, priority));
    }
}

void IntegralSweep::CatchUp(const SweptIntegral& integral, IntegState& state, const Run& run, std::uint64_t slot,
                            std::int32_t priority) {
    if (sweeping_ || catching_) {
        FillTo(integral, state, run, slot, priority);
        if (catching_ && !state.catching) {
            lagging_.push_back(&state);
            state.catching = true;
        }
        return;
    }
    if (!state.integral) state.integral = &integral;
    catching_ = true;
    struct Reset {
        IntegralSweep& sweep;
        ~Reset() {
            for (IntegState* s : sweep.lagging_) s->catching = false;
            sweep.lagging_.clear();
            sweep.catching_ = false;
        }
    } reset{*this};
    lagging_.push_back(&state);
    state.catching = true;
    const std::uint64_t first = state.Filled();
    Point previous = first > 0 ? SlotPoint(run, first - 1, state.phases, priority) : Point{};
    for (std::uint64_t t = first; t <= slot; ++t) {
        const Point at = SlotPoint(run, t, state.phases, priority);
        // Those first read while this slot is stepped join the list: index, not iterator.
        for (std::size_t m = 0; m < lagging_.size(); ++m) {
            IntegState& s = *lagging_[m];
            if (s.filling) continue;
            const std::uint64_t filled = s.Filled();
            if (filled == t) Step(s, previous, at);
            else if (filled < t) FillTo(*s.integral, s, run, t, priority);
        }
        previous = at;
    }
}

double IntegralSweep::ReadDropped(IntegState& s, const Run& run, std::uint64_t slot, std::int32_t priority) {
    const auto phases = static_cast<std::uint64_t>(s.phases);
    const auto n = static_cast<std::int32_t>(slot / phases);
    const auto k = static_cast<std::int32_t>(slot % phases);
    if (k == 0) return s.y0[n];
    // An inner phase the window dropped: the step again from phase 0 of its iteration and the
    // derivative at the phase before, which may come back here for an earlier phase (never for
    // this one), so it ends at phase 0.
    if (s.restoredIteration == n && (s.restoredMask >> k & 1u)) return s.restored[k - 1];
    const Specs& specs = run.Specs;
    const double d = Derive(s, SlotPoint(run, slot - 1, s.phases, priority));
    const double h = specs.DT;
    const double y = s.y0[n];
    const double z = specs.Method == Method::RungeKutta4 && k < 3 ? d * (h * 0.5) + y : d * h + y;
    if (s.restoredIteration != n) {
        s.restoredIteration = n;
        s.restoredMask = 0;
    }
    s.restored[k - 1] = z;
    s.restoredMask |= 1u << k;
    return z;
}

// One pass over the integrals at slot next, the grid point at (past the first slot), by method M
// at phase K: the method's step is chosen once for the whole pass.
template <Method M, int K, bool W>
void IntegralSweep::Pass(const Run& run, const Point& previous, const Point& at) {
    const std::uint64_t t = next_;
    const double c = StepFactor<M, K>(run.Specs.DT);
    // Every state stepped here has stored the slots before t, so all have the same window.
    bool moved = false;
    const std::uint64_t index = W ? t - IntegState::WindowLo(t, static_cast<std::uint64_t>(phases_), moved) : t;
    const std::int32_t iteration = at.Iteration;
    // An integral read for the first time during the pass joins the list: index, not iterator,
    // and the end looked at again once reached.
    std::size_t m = 0;
    for (std::size_t end = states_.size(); m < end; end = states_.size()) {
        for (; m < end; ++m) {
            IntegState& s = *states_[m];
            const std::uint64_t filled = s.Filled();
            if (filled != t) [[unlikely]] {
                // One being filled further up the stack completes its own slot; one behind catches up.
                if (filled < t && !s.filling) FillTo(*s.integral, s, run, t, at.Priority);
                continue;
            }
            if (s.filling) [[unlikely]]
                continue;
            run.CountStep();
            // Marked as the sweep's current state rather than by its own flag: one store per state,
            // cleared with the pass (or by AdvanceTo when a derivative throws).
            current_ = &s;
            const double d = Derive(s, previous);
            const double z = ZAt<M, K>(s, c, d);
            if constexpr (W && K == 0) {
                if (moved) [[unlikely]]
                    s.Slide(t);
                s.y0[iteration] = z;
            }
            s.window[index] = z;
            if constexpr (K == 0) s.base = z;
            s.filled = t + 1;
            s.view->Held.store(index + 1, std::memory_order_relaxed);
        }
    }
}

template <bool W>
inline void IntegralSweep::PassAt(const Run& run, const Point& at) {
    switch (run.Specs.Method) {
        case Method::Euler: Pass<Method::Euler, 0, false>(run, previous_, at); break;
        case Method::RungeKutta2:
            if (phase_ == 0) Pass<Method::RungeKutta2, 0, W>(run, previous_, at);
            else Pass<Method::RungeKutta2, 1, W>(run, previous_, at);
            break;
        case Method::RungeKutta4:
            switch (phase_) {
                case 0: Pass<Method::RungeKutta4, 0, W>(run, previous_, at); break;
                case 1: Pass<Method::RungeKutta4, 1, W>(run, previous_, at); break;
                case 2: Pass<Method::RungeKutta4, 2, W>(run, previous_, at); break;
                default: Pass<Method::RungeKutta4, 3, W>(run, previous_, at); break;
            }
            break;
    }
}

void IntegralSweep::AdvanceTo(const Run& run, std::uint64_t slot, std::int32_t priority) {
    if (sweeping_) return;
    sweeping_ = true;
    struct Reset {
        IntegralSweep& sweep;
        ~Reset() {
            sweep.sweeping_ = false;
            sweep.current_ = nullptr;
        }
    } reset{*this};
    const Specs& specs = run.Specs;
    if (phases_ == 0) phases_ = SpecsModule::phaseCount(specs);
    while (next_ <= slot) {
        const Point at{&run,       &specs, SpecsModule::integTime(specs, iteration_, phase_), priority,
                       iteration_, phase_, static_cast<std::uint32_t>(next_)};
        if (next_ == 0) {
            for (std::size_t m = 0; m < states_.size(); ++m) {
                IntegState& s = *states_[m];
                if (s.Filled() == 0 && !s.filling) Step(s, previous_, at);
            }
        } else if (windowed_) {
            PassAt<true>(run, at);
        } else {
            PassAt<false>(run, at);
        }
        previous_ = at;
        ++next_;
        if (++phase_ == phases_) {
            phase_ = 0;
            ++iteration_;
        }
    }
}

}  // namespace Simulation::Quendel::Detail
