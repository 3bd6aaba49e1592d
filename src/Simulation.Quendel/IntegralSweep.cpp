#include "IntegralSweep.h"

#include <stdexcept>

#include "Run.h"
#include "SpecsModule.h"

namespace Simulation::Quendel::Detail {

namespace {

// y at an earlier grid point: the table fills in grid order, so it holds every point before the
// one being filled.
inline double Y(const IntegState& s, std::int32_t n, std::int32_t k) { return s.y[s.Slot(n, k)]; }

// The step z at grid point p from the derivative d at the grid point before it. Phase 0 of step n
// comes right after the inner phases of step n - 1, whose derivatives the state keeps: 4
// derivative evaluations per Runge-Kutta 4 step and 2 per Runge-Kutta 2 step.
inline double Z(IntegState& s, const Point& p, double d) {
    const std::int32_t n = p.Iteration;
    const std::int32_t k = p.Phase;
    const double h = p.Specs->DT;
    double* stage = s.stage;
    switch (p.Specs->Method) {
        case Method::Euler:
            if (k == 0) return d * h + Y(s, n - 1, 0);
            break;
        case Method::RungeKutta2:
            if (k == 0) return (d + stage[0]) * (h * 0.5) + Y(s, n - 1, 0);
            if (k == 1) {
                stage[0] = d;
                return d * h + Y(s, n, 0);
            }
            break;
        case Method::RungeKutta4:
            switch (k) {
                case 0:
                    return (d + (stage[2] + stage[2] + (stage[1] + stage[1] + stage[0]))) * (h / 6.0) + Y(s, n - 1, 0);
                case 1:
                    stage[0] = d;
                    return d * (h * 0.5) + Y(s, n, 0);
                case 2:
                    stage[1] = d;
                    return d * (h * 0.5) + Y(s, n, 0);
                case 3:
                    stage[2] = d;
                    return d * h + Y(s, n, 0);
                default:
                    break;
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

void IntegralSweep::AdvanceTo(const Run& run, std::uint64_t slot, std::int32_t priority) {
    if (sweeping_) return;
    sweeping_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{sweeping_};
    const Specs& specs = run.Specs;
    const std::int32_t phases = SpecsModule::phaseCount(specs);
    while (next_ <= slot) {
        const Point at{&run, &specs, SpecsModule::integTime(specs, iteration_, phase_), priority, iteration_, phase_};
        // An integral read for the first time during the pass joins the list: index, not iterator.
        for (std::size_t m = 0; m < items_.size(); ++m) {
            IntegState& s = *items_[m].state;
            // One being filled further up the stack completes its own slot.
            if (s.filled > next_ || s.filling) continue;
            const SweptIntegral& integral = *items_[m].integral;
            if (s.filled == next_)
                Step(integral, s, previous_, at);
            else
                FillTo(integral, s, run, next_, priority);
        }
        previous_ = at;
        ++next_;
        if (++phase_ == phases) {
            phase_ = 0;
            ++iteration_;
        }
    }
}

}  // namespace Simulation::Quendel::Detail
