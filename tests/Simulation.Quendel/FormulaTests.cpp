// Compiled formulas against the same expressions written as closures: every value of every
// integral at every grid point must be the same double, whichever way the run reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/Formula.h"
#include "Simulation.Quendel/ParameterModule.h"
#include "Simulation.Quendel/RunModule.h"
#include "Simulation.Quendel/SD.h"
#include "Simulation.Quendel/SpecsModule.h"
#include "TestRun.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Testing;

namespace {

// An expression written with closures, one node per operation, as code without formulas writes it.
struct Closure {
    Dynamics<double> d;

    Closure(double c) : d(DynamicsBuilder::Return(c)) {}  // NOLINT(google-explicit-constructor)
    explicit Closure(Dynamics<double> value) : d(std::move(value)) {}
    static Closure Read(const Dynamics<double>& value) { return Closure(value); }
    static Closure Time() { return Closure(DynamicsModule::Time()); }
    static Closure ReadParameter(const Parameter<double>& v) {
        return Closure(Dynamics<double>([v](const Point& p) { return v.Invoke(*p.Run); }));
    }
    Dynamics<double> ToDynamics() const { return d; }
};

// x before y, as a program reads them: the order in which draws are first read is the order in
// which the generator gives them their numbers.
template <typename Op>
Closure Binary(const Closure& x, const Closure& y, Op op) {
    return Closure(Dynamics<double>([x, y, op](const Point& p) {
        const double a = x.d.Invoke(p);
        return op(a, y.d.Invoke(p));
    }));
}
Closure operator+(const Closure& x, const Closure& y) {
    return Binary(x, y, [](double a, double b) { return a + b; });
}
Closure operator-(const Closure& x, const Closure& y) {
    return Binary(x, y, [](double a, double b) { return a - b; });
}
Closure operator*(const Closure& x, const Closure& y) {
    return Binary(x, y, [](double a, double b) { return a * b; });
}
Closure operator/(const Closure& x, const Closure& y) {
    return Binary(x, y, [](double a, double b) { return a / b; });
}
Closure operator-(const Closure& x) {
    return Closure(Dynamics<double>([x](const Point& p) { return -x.d.Invoke(p); }));
}
Closure Apply(double (*f)(double), const Closure& x) {
    return Closure(Dynamics<double>([x, f](const Point& p) { return f(x.d.Invoke(p)); }));
}
Closure Apply(double (*f)(double, double), const Closure& x, const Closure& y) { return Binary(x, y, f); }

Formula Apply(double (*f)(double), const Formula& x) { return Formula::Apply(f, x); }
Formula Apply(double (*f)(double, double), const Formula& x, const Formula& y) { return Formula::Apply(f, x, y); }

double Sine(double x) { return std::sin(x); }
double Exp(double x) { return std::exp(x); }
double Power(double x, double y) { return std::pow(x, y); }
double Atan(double x) { return std::atan(x); }

// The derivative of stock i, as an expression of type E over the stocks and the time.
template <typename E>
using Field = std::function<E(std::size_t i, const std::function<E(std::size_t)>& stock, const E& time)>;

struct System {
    std::string name;
    std::size_t stocks;
    Field<Formula> compiled;
    Field<Closure> closures;
};

// One system, written once for both kinds of expression.
template <typename F>
System Make(std::string name, std::size_t stocks, F field) {
    return {std::move(name), stocks, Field<Formula>(field), Field<Closure>(field)};
}

enum class Reads { InTimeOrder, Backwards, LastStockAtStopFirst };

// Every stock at every grid point (every phase when the run keeps them), point after point;
// prepare runs first in the run.
template <typename E>
std::vector<double> Values(const System& system, const Field<E>& field, Method method, bool keepStages, Reads reads,
                           const std::function<void()>& prepare) {
    const Specs specs{0.0, 4.0, 0.05, method, SimpleGeneratorWithSeed{1}};
    return InRun(specs, [&](const SimRun& r) {
        if (prepare) prepare();
        SD::KeepStageValues(r, keepStages);
        const std::size_t n = system.stocks;
        auto stocks = std::make_shared<std::vector<Dynamics<double>>>(n);
        for (std::size_t i = 0; i < n; ++i) {
            auto derivative = Lazy<Dynamics<double>>::Create([stocks, field, i] {
                const std::function<E(std::size_t)> stock = [stocks](std::size_t j) { return E::Read((*stocks)[j]); };
                return field(i, stock, E::Time()).ToDynamics();
            });
            (*stocks)[i] =
                SD::Integ(derivative, DynamicsBuilder::Return(i == 0 ? 10.0 : 1.0 + 0.1 * static_cast<double>(i)));
        }
        const Point origin = RunModule::integStartPoint(r);
        const int steps = 80, phases = keepStages ? SpecsModule::phaseCount(specs) : 1;
        if (reads == Reads::LastStockAtStopFirst) (*stocks)[n - 1].Invoke(PointModule::gridPoint(origin, steps, 0));
        std::vector<double> out;
        for (int k = 0; k <= steps; ++k)
            for (int phase = 0; phase < (k < steps ? phases : 1); ++phase) {
                const Point p = PointModule::gridPoint(origin, k, phase);
                const std::size_t at = out.size();
                out.resize(at + n);
                for (std::size_t m = 0; m < n; ++m) {
                    const std::size_t i = reads == Reads::Backwards ? n - 1 - m : m;
                    out[at + i] = (*stocks)[i].Invoke(p);
                }
            }
        return out;
    });
}

// The compiled system gives every value its closures give, by every method, whether the runs keep
// every stage or the latest only, whichever way they are read.
void ExpectCompiledToEqualClosures(const System& system, const std::function<void()>& prepare = {}) {
    for (Method method : {Method::Euler, Method::RungeKutta2, Method::RungeKutta4})
        for (bool keep : {true, false})
            for (Reads reads : {Reads::InTimeOrder, Reads::Backwards, Reads::LastStockAtStopFirst}) {
                SCOPED_TRACE(system.name + ", method " + std::to_string(static_cast<int>(method)) +
                             (keep ? ", every stage" : ", latest stages") + ", reads " +
                             std::to_string(static_cast<int>(reads)));
                const auto want = Values(system, system.closures, method, keep, reads, prepare);
                const auto got = Values(system, system.compiled, method, keep, reads, prepare);
                ASSERT_EQ(got.size(), want.size());
                for (std::size_t k = 0; k < want.size(); ++k)
                    ASSERT_EQ(got[k], want[k]) << "point " << k / system.stocks << ", stock " << k % system.stocks;
            }
}

TEST(Formula, IntegralsOfCompiledDerivativesEqualTheirClosuresBitForBit) {
    // An auxiliary value written as a plain closure: a formula reads it as any other value.
    const Dynamics<double> wave([](const Point& p) { return 2.0 + std::cos(p.Time); });
    const System systems[] = {
        // Past two blocks of columns: reads cross from one block to the next.
        Make("a chain of 150", 150,
             [](std::size_t i, const auto& stock, const auto&) {
                 using E = std::decay_t<decltype(stock(0))>;
                 return i == 0 ? E(-0.1) * stock(0) : E(0.1) * (stock(i - 1) - stock(i));
             }),
        // The predation term is an auxiliary made into a dynamics of its own and read back.
        Make("predator and prey", 2,
             [](std::size_t i, const auto& stock, const auto&) {
                 using E = std::decay_t<decltype(stock(0))>;
                 const E predation = E::Read((stock(0) * stock(1)).ToDynamics());
                 return i == 0 ? E(1.1) * stock(0) - E(0.4) * predation : E(0.1) * predation - E(0.4) * stock(1);
             }),
        Make("time, functions, division and negation", 3,
             [](std::size_t i, const auto& stock, const auto& time) {
                 using E = std::decay_t<decltype(stock(0))>;
                 if (i == 0) return Apply(Sine, time) - stock(0) / E(3.0);
                 if (i == 1)
                     return -Apply(Power, stock(1) * stock(1) + E(1.0), E(0.25)) + Apply(Exp, -stock(0) * E(0.1));
                 return (stock(2) - stock(1)) / (stock(0) * stock(0) + E(1.0));
             }),
        Make("a value of a closure", 4,
             [wave](std::size_t i, const auto& stock, const auto&) {
                 using E = std::decay_t<decltype(stock(0))>;
                 return E::Read(wave) - stock(i) * E(0.5) + (i > 0 ? stock(i - 1) : E(0.0));
             }),
        Make("values of the run", 3,
             [](std::size_t i, const auto& stock, const auto&) {
                 using E = std::decay_t<decltype(stock(0))>;
                 const Parameter<double> rate([](const ::Simulation::Quendel::Run& r) { return 0.5 + r.Specs.DT; });
                 return E::ReadParameter(rate) * (stock((i + 1) % 3) - stock(i)) -
                        E::ReadParameter(ParameterModule::StopTime()) * E(0.01);
             }),
        // Three blocks of one shape: the rate is the same through the first two and differs in the
        // third, and the zero whose sign the arctangent shows is -0 in the first block only.
        Make("constants alike within blocks", 150,
             [](std::size_t i, const auto& stock, const auto&) {
                 using E = std::decay_t<decltype(stock(0))>;
                 const double rate = i < 128 ? 0.1 : 0.1 + 0.001 * static_cast<double>(i % 3);
                 const double zero = i < 64 ? -0.0 : 0.0;
                 return E(rate) * (stock((i + 149) % 150) - stock(i)) + Apply(Atan, E(1.0) / E(zero)) * E(0.01);
             }),
        // Longer than one program holds: its operands are read as values of their own.
        Make("sums of forty terms", 6,
             [](std::size_t i, const auto& stock, const auto&) {
                 using E = std::decay_t<decltype(stock(0))>;
                 E sum = E(0.0);
                 for (std::size_t k = 0; k < 40; ++k)
                     sum = sum + E(0.001 * static_cast<double>(k + i)) * stock((k + i) % 6);
                 return sum - stock(i) * E(0.3);
             }),
    };
    for (const System& system : systems) ExpectCompiledToEqualClosures(system);
}

// Random draws memoised per iteration, read by the derivatives of a chain of two blocks: the
// generator gives each draw the number it gives when every derivative is evaluated by itself,
// column after column. Stock i reads draw i, every third reads draw i + 5 after it, and stocks 40
// and 66 read a closure that takes draws i and i + 1 itself, before the stocks after them read
// theirs.
TEST(Formula, DerivativesThatReadDrawsTakeTheNumbersTheirClosuresTake) {
    constexpr std::size_t n = 70;
    auto draws = std::make_shared<std::vector<Dynamics<double>>>();
    // A draw belongs to one run: each run makes its own. Three kinds, which take different counts
    // of numbers from the generator.
    const auto makeDraws = [draws] {
        draws->clear();
        for (std::size_t i = 0; i < n; ++i) {
            const double x = static_cast<double>(i);
            if (i % 3 == 1)
                draws->push_back(
                    DynamicsModule::MemoRandomNormal(DynamicsBuilder::Return(x), DynamicsBuilder::Return(1.0)));
            else if (i % 3 == 2)
                draws->push_back(DynamicsModule::MemoRandomExponential(DynamicsBuilder::Return(1.0 + x)));
            else
                draws->push_back(
                    DynamicsModule::MemoRandomUniform(DynamicsBuilder::Return(-x), DynamicsBuilder::Return(x + 1.0)));
        }
    };
    const System system = Make("draws", n, [draws](std::size_t i, const auto& stock, const auto&) {
        using E = std::decay_t<decltype(stock(0))>;
        const auto draw = [&](std::size_t k) { return E::Read((*draws)[k % n]); };
        E d = (i == 0 ? E(-0.1) * stock(0) : E(0.1) * (stock(i - 1) - stock(i))) + draw(i) * E(0.01);
        if (i % 3 == 0) d = d - draw(i + 5) * E(0.02);
        if (i == 40 || i == 66)
            d = d + E::Read(Dynamics<double>([draws, i](const Point& p) {
                    const double a = (*draws)[i].Invoke(p);
                    return a - (*draws)[(i + 1) % n].Invoke(p);
                }));
        return d;
    });
    ExpectCompiledToEqualClosures(system, makeDraws);
}

// x' = -x / 10, y' = u - y / 5 + v / 10 and z' = v - z / 3 + y / 10, u and v draws per iteration: x
// is read through step 10, y and z at step 2, then x at step 11, where the pass that steps x
// catches y up, then z, y drawing u and v in turn at each iteration it skipped; then every stock
// at every step.
template <typename E>
std::vector<double> CatchUpValues(Method method, bool keepStages) {
    const Specs specs{0.0, 4.0, 0.1, method, SimpleGeneratorWithSeed{3}};
    return InRun(specs, [&](const SimRun& r) {
        SD::KeepStageValues(r, keepStages);
        const Dynamics<double> u =
            DynamicsModule::MemoRandomUniform(DynamicsBuilder::Return(0.0), DynamicsBuilder::Return(1.0));
        const Dynamics<double> v =
            DynamicsModule::MemoRandomNormal(DynamicsBuilder::Return(0.0), DynamicsBuilder::Return(1.0));
        auto stocks = std::make_shared<std::vector<Dynamics<double>>>(3);
        for (std::size_t i = 0; i < 3; ++i) {
            auto derivative = Lazy<Dynamics<double>>::Create([stocks, i, u, v] {
                const E self = E::Read((*stocks)[i]);
                if (i == 0) return (-self / E(10.0)).ToDynamics();
                if (i == 1) return (E::Read(u) - self / E(5.0) + E::Read(v) / E(10.0)).ToDynamics();
                return (E::Read(v) - self / E(3.0) + E::Read((*stocks)[1]) / E(10.0)).ToDynamics();
            });
            (*stocks)[i] = SD::Integ(derivative, DynamicsBuilder::Return(1.0 + static_cast<double>(i)));
        }
        const Point origin = RunModule::integStartPoint(r);
        const auto at = [&](std::size_t i, int k) { return (*stocks)[i].Invoke(PointModule::gridPoint(origin, k, 0)); };
        for (int k = 0; k <= 10; ++k) at(0, k);
        at(1, 2);
        at(2, 2);
        at(0, 11);
        std::vector<double> out;
        for (int k = 0; k <= 40; ++k)
            for (std::size_t i = 0; i < 3; ++i) out.push_back(at(i, k));
        return out;
    });
}

TEST(Formula, StocksThatCatchUpInAPassDrawAsTheirClosuresDraw) {
    for (Method method : {Method::Euler, Method::RungeKutta2, Method::RungeKutta4})
        for (bool keep : {true, false}) {
            SCOPED_TRACE("method " + std::to_string(static_cast<int>(method)) + (keep ? ", every stage" : ", latest"));
            const auto want = CatchUpValues<Closure>(method, keep);
            const auto got = CatchUpValues<Formula>(method, keep);
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t k = 0; k < want.size(); ++k)
                ASSERT_EQ(got[k], want[k]) << "step " << k / 3 << ", stock " << k % 3;
        }
}

TEST(Formula, ComposesConstantsAndTimeAndRefusesAnEmptyValue) {
    EXPECT_THROW(Formula::Read(Dynamics<double>()), std::invalid_argument);
    const double value = InRun(MakeSpecs(0, 1, 0.5), [](const SimRun& r) {
        const Point p = RunModule::integStartPoint(r);
        return (Formula(3.0) * Formula::Time() + Formula(1.0)).ToDynamics().Invoke(PointModule::gridPoint(p, 2, 0));
    });
    EXPECT_EQ(value, 4.0);
}

double FailPastOne(double t) {
    if (t > 1.0) throw std::runtime_error("past one");
    return t;
}

TEST(Formula, AFunctionThatFailsFailsTheReadOfItsIntegral) {
    for (bool compiled : {false, true}) {
        SCOPED_TRACE(compiled ? "formula" : "closure");
        InRun(MakeSpecs(0, 2, 0.25, Method::RungeKutta4), [&](const SimRun& r) {
            auto stocks = std::make_shared<std::vector<Dynamics<double>>>(3);
            for (std::size_t i = 0; i < 3; ++i) {
                auto derivative = Lazy<Dynamics<double>>::Create([stocks, i, compiled] {
                    if (compiled)
                        return (Formula::Apply(FailPastOne, Formula::Time()) - Formula::Read((*stocks)[i]))
                            .ToDynamics();
                    return (Closure(Apply(FailPastOne, Closure::Time())) - Closure::Read((*stocks)[i])).ToDynamics();
                });
                (*stocks)[i] = SD::Integ(derivative, DynamicsBuilder::Return(1.0));
            }
            const Point origin = RunModule::integStartPoint(r);
            for (std::size_t i = 0; i < 3; ++i) (*stocks)[i].Invoke(PointModule::gridPoint(origin, 4, 0));
            EXPECT_THROW((*stocks)[1].Invoke(PointModule::gridPoint(origin, 8, 0)), std::runtime_error);
        });
    }
}

TEST(Formula, AStopEndsAnIntegrationOfCompiledDerivatives) {
    std::stop_source stop;
    Sim<double> model([](const SimRun& r) {
        auto stocks = std::make_shared<std::vector<Dynamics<double>>>(100);
        for (std::size_t i = 0; i < stocks->size(); ++i) {
            auto derivative = Lazy<Dynamics<double>>::Create(
                [stocks, i] { return (Formula(0.5) - Formula::Read((*stocks)[i]) * Formula(0.1)).ToDynamics(); });
            (*stocks)[i] = SD::Integ(derivative, DynamicsBuilder::Return(0.0));
        }
        // Every stock is read at the start, so that each pass steps them all in one batch.
        const Point origin = RunModule::integStartPoint(r);
        for (const auto& s : *stocks) s.Invoke(origin);
        return DynamicsModule::RunInStopTime(stocks->back()).Invoke(r);
    });
    stop.request_stop();
    EXPECT_THROW(SimulationModule::RunBySeriesIndex(1, 0, MakeSpecs(0, 1e6, 1), model, stop.get_token()),
                 RunCancelledException);
}

// A chain of compiled derivatives, each reading its own draw per iteration, whose maximum is read
// at the point drawn.
Sim<double> DrawingChain(std::size_t count, std::function<double(const Point&, std::size_t)> maximum) {
    return Sim<double>([count, maximum](const SimRun& r) {
        auto stocks = std::make_shared<std::vector<Dynamics<double>>>(count);
        for (std::size_t i = 0; i < count; ++i) {
            const Dynamics<double> u = DynamicsModule::MemoRandomUniform(
                DynamicsBuilder::Return(0.0), Dynamics<double>([maximum, i](const Point& p) { return maximum(p, i); }));
            auto derivative = Lazy<Dynamics<double>>::Create([stocks, i, u] {
                return (Formula::Read(u) - Formula::Read((*stocks)[i]) * Formula(0.1)).ToDynamics();
            });
            (*stocks)[i] = SD::Integ(derivative, DynamicsBuilder::Return(0.0));
        }
        // Every stock is read at the start, so that each pass steps them all in one batch.
        const Point origin = RunModule::integStartPoint(r);
        for (const auto& s : *stocks) s.Invoke(origin);
        return DynamicsModule::RunInStopTime(stocks->back()).Invoke(r);
    });
}

TEST(Formula, ALoopThroughTheArgumentOfADrawReadInABatchIsRefused) {
    // The draw's maximum reads the draw itself from the fourth iteration on, when the batch fills
    // the tables it knows.
    auto draws = std::make_shared<std::vector<Dynamics<double>>>();
    for (Method method : {Method::Euler, Method::RungeKutta2, Method::RungeKutta4}) {
        SCOPED_TRACE(static_cast<int>(method));
        int iterations = 0;
        const Sim<double> model([&](const SimRun& r) {
            auto stocks = std::make_shared<std::vector<Dynamics<double>>>(4);
            auto self = std::make_shared<std::vector<Dynamics<double>>>(4);
            for (std::size_t i = 0; i < 4; ++i) {
                const Dynamics<double> maximum([self, i, &iterations](const Point& p) {
                    iterations = std::max(iterations, p.Iteration);
                    return p.Iteration < 3 ? 1.0 : (*self)[i].Invoke(p);
                });
                (*self)[i] = DynamicsModule::MemoRandomUniform(DynamicsBuilder::Return(0.0), maximum);
                auto derivative = Lazy<Dynamics<double>>::Create([stocks, self, i] {
                    return (Formula::Read((*self)[i]) - Formula::Read((*stocks)[i]) * Formula(0.1)).ToDynamics();
                });
                (*stocks)[i] = SD::Integ(derivative, DynamicsBuilder::Return(0.0));
            }
            const Point origin = RunModule::integStartPoint(r);
            for (const auto& s : *stocks) s.Invoke(origin);
            struct Clear {
                std::shared_ptr<std::vector<Dynamics<double>>> self;
                ~Clear() {
                    for (auto& d : *self) d = Dynamics<double>();
                }
            } clear{self};
            return (*stocks)[3].Invoke(PointModule::gridPoint(origin, 10, 0));
        });
        try {
            SimulationModule::RunBySeriesIndex(1, 0, MakeSpecs(0, 20, 1, method), model);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "memo0: recurrent loop");
        }
        EXPECT_EQ(iterations, 3);
    }
}

TEST(Formula, AStopMidRunEndsARunThatDrawsAtEveryStep) {
    // The stop comes from inside the run, at iteration 1000 of 10^5, through a draw's argument: the
    // run ends soon after, within a few thousand points of any kind.
    for (Method method : {Method::Euler, Method::RungeKutta4}) {
        SCOPED_TRACE(static_cast<int>(method));
        std::stop_source stop;
        std::int32_t last = 0;
        const auto model = DrawingChain(10, [&](const Point& p, std::size_t) {
            last = std::max(last, p.Iteration);
            if (p.Iteration == 1000) stop.request_stop();
            return 1.0;
        });
        EXPECT_THROW(SimulationModule::RunBySeriesIndex(1, 0, MakeSpecs(0, 1e5, 1, method), model, stop.get_token()),
                     RunCancelledException);
        EXPECT_GE(last, 1000);
        EXPECT_LT(last, 1500);
    }
}

}  // namespace
