#include "IntegralSweep.h"

#include <stdexcept>

#include "Run.h"
#include "SpecsModule.h"

namespace Simulation::Quendel::Detail {

namespace {

// y at an earlier grid point: the table fills in grid order, so it holds every point before the
// one being filled.
inline double Y(const IntegState& s, std::int32_t n, std::int32_t k) { return s.y[s.Slot(n, k)]; }

// The step z at grid point (n, K) by method M from the derivative d at the grid point before it.
// Phase 0 of step n comes right after the inner phases of step n - 1, whose derivatives the state
// keeps: 4 derivative evaluations per Runge-Kutta 4 step and 2 per Runge-Kutta 2 step.
template <Method M, int K>
inline double ZAt(IntegState& s, std::int32_t n, double h, double d) {
    double* stage = s.stage;
    if constexpr (M == Method::Euler) {
        return d * h + Y(s, n - 1, 0);
    } else if constexpr (M == Method::RungeKutta2) {
        if constexpr (K == 0) return (d + stage[0]) * (h * 0.5) + Y(s, n - 1, 0);
        stage[0] = d;
        return d * h + Y(s, n, 0);
    } else {
        if constexpr (K == 0) {
            return (d + (stage[2] + stage[2] + (stage[1] + stage[1] + stage[0]))) * (h / 6.0) + Y(s, n - 1, 0);
        } else {
            stage[K - 1] = d;
            if constexpr (K == 3) return d * h + Y(s, n, 0);
            return d * (h * 0.5) + Y(s, n, 0);
        }
    }
}

inline double Z(IntegState& s, const Point& p, double d) {
    const std::int32_t n = p.Iteration;
    const double h = p.Specs->DT;
    switch (p.Specs->Method) {
        case Method::Euler:
            if (p.Phase == 0) return ZAt<Method::Euler, 0>(s, n, h, d);
            break;
        case Method::RungeKutta2:
            if (p.Phase == 0) return ZAt<Method::RungeKutta2, 0>(s, n, h, d);
            if (p.Phase == 1) return ZAt<Method::RungeKutta2, 1>(s, n, h, d);
            break;
        case Method::RungeKutta4:
            switch (p.Phase) {
                case 0: return ZAt<Method::RungeKutta4, 0>(s, n, h, d);
                case 1: return ZAt<Method::RungeKutta4, 1>(s, n, h, d);
                case 2: return ZAt<Method::RungeKutta4, 2>(s, n, h, d);
                case 3: return ZAt<Method::RungeKutta4, 3>(s, n, h, d);
                default: break;
            }
            break;
    }
    throw std::runtime_error("Incorrect method and/or phase");
}

// Computes the next slot of s, the grid point at; previous is the grid point before it.
[[gnu::always_inline]] inline void Step(const SweptIntegral& integral, IntegState& s, const Point& previous,
                                        const Point& at) {
    // A cancelled run ends here too, for a model that integrates without any events.
    at.Run->CountStep();
    s.filling = true;
    double y;
    try {
        if (s.filled == 0) {
            y = integral.Initial(at);
        } else {
            const Dynamics<double>* f = s.derivative;
            if (!f) f = s.derivative = &integral.Derivative();
            y = Z(s, at, f->Invoke(previous));
        }
    } catch (...) {
        s.filling = false;
        throw;
    }
    s.filling = false;
    s.y[s.filled] = y;
    ++s.filled;
    s.view->Filled.store(s.filled, std::memory_order_relaxed);
}

}  // namespace

IntegralSweep::~IntegralSweep() {
    for (const Item& item : items_) item.state->derivative = nullptr;
}

void IntegralSweep::Add(std::shared_ptr<const SweptIntegral> integral, IntegState* state) {
    items_.push_back(Item{std::move(integral), state});
}

void IntegralSweep::FillTo(const SweptIntegral& integral, IntegState& s, const Run& run, std::uint64_t slot,
                           std::int32_t priority) {
    const Specs& specs = run.Specs;
    while (s.filled <= slot) {
        const std::uint64_t t = s.filled;
        const auto n = static_cast<std::int32_t>(t / static_cast<std::uint64_t>(s.phases));
        const auto k = static_cast<std::int32_t>(t % static_cast<std::uint64_t>(s.phases));
        const Point at{&run, &specs, SpecsModule::integTime(specs, n, k), priority, n, k};
        Point previous{};
        if (t > 0) {
            const std::int32_t m = k == 0 ? n - 1 : n;
            const std::int32_t j = k == 0 ? s.phases - 1 : k - 1;
            previous = Point{&run, &specs, SpecsModule::integTime(specs, m, j), priority, m, j};
        }
        Step(integral, s, previous, at);
    }
}

// One pass over the integrals at slot next, the grid point at (past the first slot), by method M
// at phase K: the method's step is chosen once for the whole pass.
template <Method M, int K>
void IntegralSweep::Pass(const Run& run, const Point& previous, const Point& at) {
    const std::int32_t n = at.Iteration;
    const double h = run.Specs.DT;
    // An integral read for the first time during the pass joins the list: index, not iterator.
    for (std::size_t m = 0; m < items_.size(); ++m) {
        IntegState& s = *items_[m].state;
        // One being filled further up the stack completes its own slot.
        if (s.filled > next_ || s.filling) continue;
        const SweptIntegral& integral = *items_[m].integral;
        if (s.filled != next_) {
            FillTo(integral, s, run, next_, at.Priority);
            continue;
        }
        run.CountStep();
        s.filling = true;
        double d;
        try {
            const Dynamics<double>* f = s.derivative;
            if (!f) f = s.derivative = &integral.Derivative();
            d = f->Invoke(previous);
        } catch (...) {
            s.filling = false;
            throw;
        }
        s.filling = false;
        s.y[next_] = ZAt<M, K>(s, n, h, d);
        s.filled = next_ + 1;
        s.view->Filled.store(next_ + 1, std::memory_order_relaxed);
    }
}

void IntegralSweep::AdvanceTo(const Run& run, std::uint64_t slot, std::int32_t priority) {
    if (sweeping_) return;
    sweeping_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{sweeping_};
    const Specs& specs = run.Specs;
    if (phases_ == 0) phases_ = SpecsModule::phaseCount(specs);
    while (next_ <= slot) {
        const Point at{&run, &specs, SpecsModule::integTime(specs, iteration_, phase_), priority, iteration_, phase_};
        if (next_ == 0) {
            for (std::size_t m = 0; m < items_.size(); ++m) {
                IntegState& s = *items_[m].state;
                if (s.filled == 0 && !s.filling) Step(*items_[m].integral, s, previous_, at);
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
