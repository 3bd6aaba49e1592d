#include "IntegralSweep.h"

#include <stdexcept>

#include "Run.h"
#include "SpecsModule.h"

namespace Simulation::Quendel::Detail {

namespace {

// The step z at the grid slot t, phase K of its iteration, by method M from the derivative d at the
// grid point before it. The table fills in grid order, so it holds every slot before t; y at
// phase 0 of the current iteration is K slots back, of the previous one a whole iteration back.
// Phase 0 of step n comes right after the inner phases of step n - 1, whose derivatives the state
// keeps: 4 derivative evaluations per Runge-Kutta 4 step and 2 per Runge-Kutta 2 step.
template <Method M, int K>
inline double ZAt(IntegState& s, std::uint64_t t, double h, double d) {
    const double* y = s.y.get();
    double* stage = s.stage;
    if constexpr (M == Method::Euler) {
        return d * h + y[t - 1];
    } else if constexpr (M == Method::RungeKutta2) {
        if constexpr (K == 0) return (d + stage[0]) * (h * 0.5) + y[t - 2];
        stage[0] = d;
        return d * h + y[t - 1];
    } else {
        if constexpr (K == 0) {
            return (d + (stage[2] + stage[2] + (stage[1] + stage[1] + stage[0]))) * (h / 6.0) + y[t - 4];
        } else {
            stage[K - 1] = d;
            if constexpr (K == 3) return d * h + y[t - K];
            return d * (h * 0.5) + y[t - K];
        }
    }
}

inline double Z(IntegState& s, const Point& p, double d) {
    const std::uint64_t t = s.Filled();
    const double h = p.Specs->DT;
    switch (p.Specs->Method) {
        case Method::Euler:
            if (p.Phase == 0) return ZAt<Method::Euler, 0>(s, t, h, d);
            break;
        case Method::RungeKutta2:
            if (p.Phase == 0) return ZAt<Method::RungeKutta2, 0>(s, t, h, d);
            if (p.Phase == 1) return ZAt<Method::RungeKutta2, 1>(s, t, h, d);
            break;
        case Method::RungeKutta4:
            switch (p.Phase) {
                case 0: return ZAt<Method::RungeKutta4, 0>(s, t, h, d);
                case 1: return ZAt<Method::RungeKutta4, 1>(s, t, h, d);
                case 2: return ZAt<Method::RungeKutta4, 2>(s, t, h, d);
                case 3: return ZAt<Method::RungeKutta4, 3>(s, t, h, d);
                default: break;
            }
            break;
    }
    throw std::runtime_error("Incorrect method and/or phase");
}

// The derivative of s at p, made on first use. A derivative that keeps no grid values is called
// directly from then on.
[[gnu::noinline]] double DeriveFirst(IntegState& s, const Point& p) {
    const Dynamics<double>* f = s.derivative;
    if (!f) f = s.derivative = &s.integral->Derivative();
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
    s.y[t] = y;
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
    const Specs& specs = run.Specs;
    while (s.Filled() <= slot) {
        const std::uint64_t t = s.Filled();
        const auto n = static_cast<std::int32_t>(t / static_cast<std::uint64_t>(s.phases));
        const auto k = static_cast<std::int32_t>(t % static_cast<std::uint64_t>(s.phases));
        const Point at{&run, &specs, SpecsModule::integTime(specs, n, k), priority, n, k, static_cast<std::uint32_t>(t)};
        Point previous{};
        if (t > 0) {
            const std::int32_t m = k == 0 ? n - 1 : n;
            const std::int32_t j = k == 0 ? s.phases - 1 : k - 1;
            previous = Point{&run, &specs, SpecsModule::integTime(specs, m, j), priority, m, j, static_cast<std::uint32_t>(t - 1)};
        }
        Step(s, previous, at);
    }
}

// One pass over the integrals at slot next, the grid point at (past the first slot), by method M
// at phase K: the method's step is chosen once for the whole pass.
template <Method M, int K>
void IntegralSweep::Pass(const Run& run, const Point& previous, const Point& at) {
    const std::uint64_t t = next_;
    const double h = run.Specs.DT;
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
            s.y[t] = ZAt<M, K>(s, t, h, d);
            s.SetFilled(t + 1);
        }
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
        } else {
            switch (specs.Method) {
                case Method::Euler: Pass<Method::Euler, 0>(run, previous_, at); break;
                case Method::RungeKutta2:
                    if (phase_ == 0) Pass<Method::RungeKutta2, 0>(run, previous_, at);
                    else Pass<Method::RungeKutta2, 1>(run, previous_, at);
                    break;
                case Method::RungeKutta4:
                    switch (phase_) {
                        case 0: Pass<Method::RungeKutta4, 0>(run, previous_, at); break;
                        case 1: Pass<Method::RungeKutta4, 1>(run, previous_, at); break;
                        case 2: Pass<Method::RungeKutta4, 2>(run, previous_, at); break;
                        default: Pass<Method::RungeKutta4, 3>(run, previous_, at); break;
                    }
                    break;
            }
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
