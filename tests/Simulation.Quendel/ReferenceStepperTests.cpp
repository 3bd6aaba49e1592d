// The integral sweep against a plain stepper that writes Euler, RK2 and RK4 as their formulas:
// every value of every stock at every grid point must be the same double.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/SD.h"
#include "TestRun.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Testing;

namespace {

using State = std::vector<double>;
// The derivatives of every stock at time t and state y.
using Field = std::function<State(double t, const State& y)>;

State Step(const State& y, const State& d, double factor) {
    State out(y.size());
    for (std::size_t i = 0; i < y.size(); ++i) out[i] = d[i] * factor + y[i];
    return out;
}

// y(n + 1) from y(n) with h = dt, the stage times t + delta(k) as the grid has them.
//   Euler: y + h f(t, y)
//   RK2:   k1 = f(t, y), k2 = f(t + h, y + h k1); y + (h / 2)(k2 + k1)
//   RK4:   k1 = f(t, y), k2 = f(t + h/2, y + (h/2) k1), k3 = f(t + h/2, y + (h/2) k2),
//          k4 = f(t + h, y + h k3); y + (h / 6)(k4 + (k3 + k3 + (k2 + k2 + k1)))
// The sums are grouped as the grid's own formulas group them, so that the doubles agree.
std::vector<State> Reference(Method method, const Field& f, State y, double start, double h, int steps) {
    std::vector<State> out{y};
    for (int n = 0; n < steps; ++n) {
        const double t = start + static_cast<double>(n) * h;
        const State k1 = f(t, y);
        State next(y.size());
        switch (method) {
            case Method::Euler: next = Step(y, k1, h); break;
            case Method::RungeKutta2: {
                const State k2 = f(t + h, Step(y, k1, h));
                for (std::size_t i = 0; i < y.size(); ++i) next[i] = (k2[i] + k1[i]) * (h * 0.5) + y[i];
                break;
            }
            case Method::RungeKutta4: {
                const State k2 = f(t + h * 0.5, Step(y, k1, h * 0.5));
                const State k3 = f(t + h * 0.5, Step(y, k2, h * 0.5));
                const State k4 = f(t + h, Step(y, k3, h));
                for (std::size_t i = 0; i < y.size(); ++i)
                    next[i] = (k4[i] + (k3[i] + k3[i] + (k2[i] + k2[i] + k1[i]))) * (h / 6.0) + y[i];
                break;
            }
        }
        y = std::move(next);
        out.push_back(y);
    }
    return out;
}

// The same field as stocks of the library: stock i integrates component i of f over every stock.
std::vector<State> Swept(Method method, const Field& f, const State& y0, double start, double h, int steps) {
    const double stop = start + h * steps;
    return InRun(Specs{start, stop, h, method, SimpleGeneratorWithSeed{1}}, [&](const SimRun& r) {
        const std::size_t n = y0.size();
        auto stocks = std::make_shared<std::vector<Dynamics<double>>>(n);
        for (std::size_t i = 0; i < n; ++i) {
            auto derivative = Lazy<Dynamics<double>>::Create([stocks, f, i] {
                return Dynamics<double>([stocks, f, i](const Point& p) {
                    State y(stocks->size());
                    for (std::size_t j = 0; j < y.size(); ++j) y[j] = (*stocks)[j].Invoke(p);
                    return f(p.Time, y)[i];
                });
            });
            (*stocks)[i] = SD::Integ(derivative, DynamicsBuilder::Return(y0[i]));
        }
        std::vector<State> out;
        const Point origin = RunModule::integStartPoint(r);
        for (int k = 0; k <= steps; ++k) {
            const Point p = PointModule::gridPoint(origin, k, 0);
            State y(n);
            for (std::size_t i = 0; i < n; ++i) y[i] = (*stocks)[i].Invoke(p);
            out.push_back(std::move(y));
        }
        return out;
    });
}

TEST(ReferenceStepper, TheSweepGivesTheFormulasBitForBit) {
    const struct {
        const char* name;
        Field f;
        State y0;
        double start, h;
        int steps;
    } systems[] = {
        {"decay", [](double, const State& y) { return State{-y[0]}; }, {1}, 0, 0.1, 10},
        {"driven by time", [](double t, const State& y) { return State{std::sin(t) - 0.3 * y[0]}; }, {2}, 1.5, 0.25, 40},
        {"predator and prey",
         [](double, const State& y) {
             return State{1.1 * y[0] - 0.4 * y[0] * y[1], 0.1 * y[0] * y[1] - 0.4 * y[1]};
         },
         {10, 5}, 0, 0.1, 200},
        {"a chain of five",
         [](double t, const State& y) {
             State d(y.size());
             d[0] = 1 + 0.1 * t - y[0] / 3;
             for (std::size_t i = 1; i < y.size(); ++i) d[i] = (y[i - 1] - y[i]) / 3;
             return d;
         },
         {0, 1, 2, 3, 4}, 0, 0.5, 60},
    };
    for (Method method : {Method::Euler, Method::RungeKutta2, Method::RungeKutta4})
        for (const auto& s : systems) {
            SCOPED_TRACE(std::string(s.name) + ", method " + std::to_string(static_cast<int>(method)));
            const auto want = Reference(method, s.f, s.y0, s.start, s.h, s.steps);
            const auto got = Swept(method, s.f, s.y0, s.start, s.h, s.steps);
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t n = 0; n < want.size(); ++n)
                for (std::size_t i = 0; i < want[n].size(); ++i)
                    ASSERT_EQ(got[n][i], want[n][i]) << "step " << n << ", stock " << i;
        }
}

}  // namespace
