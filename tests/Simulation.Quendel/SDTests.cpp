#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/EventQueue.h"
#include "Simulation.Quendel/SD.h"
#include "Simulation.Quendel/Table.h"
#include "TestRun.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Testing;

namespace {
Dynamics<double> Constant(double x) { return DynamicsBuilder::Return(x); }
Point At(const SimRun& r, int n) { return PointModule::gridPoint(RunModule::integStartPoint(r), n, 0); }

// x' = -x from 1, read at the stop point.
double Decay(Method method) {
    return InRun(MakeSpecs(0, 1, 0.1, method), [](const SimRun& r) {
        auto x = std::make_shared<Dynamics<double>>();
        *x = SD::Integ(Lazy<Dynamics<double>>::Create([x] { return Constant(0) - *x; }), Constant(1));
        return x->Invoke(RunModule::integStopPoint(r));
    });
}
}  // namespace

TEST(Integ, DecayAgreesWithEachMethodsClosedForm) {
    EXPECT_NEAR(Decay(Method::Euler), std::pow(0.9, 10), 1e-12);
    EXPECT_NEAR(Decay(Method::RungeKutta2), std::pow(0.905, 10), 1e-12);
    // RK4's step factor is the Taylor polynomial of e^-h to fourth order.
    double h = 0.1;
    double factor = 1 - h + h * h / 2 - h * h * h / 6 + h * h * h * h / 24;
    EXPECT_NEAR(Decay(Method::RungeKutta4), std::pow(factor, 10), 1e-12);
    EXPECT_NEAR(Decay(Method::RungeKutta4), std::exp(-1.0) + 3.3e-7, 1e-8);
}

TEST(Integ, EdgeCasesOfTheSteps) {
    EXPECT_EQ(InRun(MakeSpecs(0, 2, 0.5), [](const SimRun& r) {
        return SD::Integ(Lazy<Dynamics<double>>::FromValue(Constant(1)), Constant(0)).Invoke(At(r, 4));
    }), 2.0);
    for (Method m : {Method::RungeKutta2, Method::RungeKutta4})
        EXPECT_EQ(InRun(MakeSpecs(0, 2, 1, m), [](const SimRun& r) {
            return SD::Integ(Lazy<Dynamics<double>>::FromValue(DynamicsModule::Time()), Constant(0)).Invoke(At(r, 1));
        }), 0.5);
}

TEST(Integ, SelfReferringStockEvaluatesOnlyTheDerivativesItNeeds) {
    std::vector<int> seen;
    InRun(MakeSpecs(0, 10, 1), [&](const SimRun& r) {
        auto y = std::make_shared<Dynamics<double>>();
        bool forced = false;
        auto derivative = Lazy<Dynamics<double>>::Create([&, y] {
            forced = true;
            return Dynamics<double>([&, y](const Point& p) {
                seen.push_back(p.Iteration);
                return -y->Invoke(p);
            });
        });
        *y = SD::Integ(derivative, Constant(8));
        EXPECT_EQ(y->Invoke(At(r, 0)), 8.0);
        EXPECT_FALSE(forced);
        y->Invoke(At(r, 3));
    });
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

namespace {
// A chain of stocks s0' = -s0 / 4, si' = (s(i-1) - si) / 4, with one more stock c whose derivative
// looks one step ahead at s1, read in the given order; every stock at every grid point and phase.
using ReadOrder = std::vector<std::pair<int, std::int32_t>> (*)(int stocks, std::int32_t slots);
// Twelve time units: more steps than a window of the latest steps holds.
std::vector<double> ChainValues(Method method, ReadOrder order, bool keepStages = true) {
    static constexpr int Stocks = 5;
    return InRun(MakeSpecs(0, 12, 0.5, method), [&](const SimRun& r) {
        SD::KeepStageValues(r, keepStages);
        auto s = std::make_shared<std::vector<Dynamics<double>>>();
        for (int i = 0; i < Stocks; ++i) {
            auto derivative = Lazy<Dynamics<double>>::Create([s, i] {
                const Dynamics<double>& self = (*s)[static_cast<std::size_t>(i)];
                if (i == 0) return Constant(0) - self / Constant(4);
                if (i < Stocks - 1) return ((*s)[static_cast<std::size_t>(i - 1)] - self) / Constant(4);
                const Dynamics<double> ahead = (*s)[1];
                return Dynamics<double>([ahead, self](const Point& p) {
                    const std::int32_t last = SpecsModule::iterationCount(*p.Specs) - 1;
                    return ahead.Invoke(PointModule::gridPoint(p, std::min(p.Iteration + 1, last), 0)) - self.Invoke(p);
                });
            });
            s->push_back(SD::Integ(derivative, Constant(i == 0 ? 16 : 1)));
        }
        const std::int32_t phases = SpecsModule::phaseCount(r.Specs);
        const std::int32_t slots = SpecsModule::iterationCount(r.Specs) * phases;
        std::vector<double> values(static_cast<std::size_t>(Stocks * slots));
        for (auto [i, t] : order(Stocks, slots)) {
            const std::int32_t n = t / phases, k = t % phases;
            values[static_cast<std::size_t>(i * slots + t)] =
                (*s)[static_cast<std::size_t>(i)].Invoke(PointModule::gridPoint(RunModule::integStartPoint(r), n, k));
        }
        return values;
    });
}
std::vector<std::pair<int, std::int32_t>> GridOrder(int stocks, std::int32_t slots) {
    std::vector<std::pair<int, std::int32_t>> out;
    for (std::int32_t t = 0; t < slots; ++t)
        for (int i = 0; i < stocks; ++i) out.emplace_back(i, t);
    return out;
}

// Reading orders 0 to 2 (0 being grid order), with every stage kept or the latest only: the same
// doubles as grid order with every stage kept.
void ExpectEveryOrderToGiveGridOrdersValues(std::initializer_list<Method> methods,
                                            std::vector<double> (*valuesOf)(Method, int, bool)) {
    for (Method method : methods) {
        const std::vector<double> expected = valuesOf(method, 0, true);
        for (bool keepStages : {true, false})
            for (int order : {0, 1, 2}) {
                SCOPED_TRACE(testing::Message() << "order " << order << ", method " << static_cast<int>(method)
                                                << ", stages kept " << keepStages);
                const std::vector<double> values = valuesOf(method, order, keepStages);
                ASSERT_EQ(values.size(), expected.size());
                for (std::size_t v = 0; v < values.size(); ++v) ASSERT_EQ(values[v], expected[v]) << "value " << v;
            }
    }
}
}  // namespace

// The run's integrals step together, but every order of reading the pull form allowed still
// works and gives the same values: the last point first, backwards, the last stock first, and a
// stock first read long after the others (it catches up by itself). The same holds when the run
// keeps the inner phases of its latest steps only: those orders read dropped values again.
TEST(Integ, EveryReadingOrderGivesTheSameValues) {
    const std::pair<const char*, ReadOrder> orders[] = {
        {"grid order", GridOrder},
        {"backwards",
         [](int stocks, std::int32_t slots) {
             auto out = GridOrder(stocks, slots);
             std::reverse(out.begin(), out.end());
             return out;
         }},
        {"each stock through the grid, last stock first",
         [](int stocks, std::int32_t slots) {
             std::vector<std::pair<int, std::int32_t>> out;
             for (int i = stocks - 1; i >= 0; --i)
                 for (std::int32_t t = 0; t < slots; ++t) out.emplace_back(i, t);
             return out;
         }},
        {"stop point first, then stock 2 late",
         [](int stocks, std::int32_t slots) {
             std::vector<std::pair<int, std::int32_t>> out{{0, slots - 1}};
             for (std::int32_t t = 0; t < slots; ++t)
                 for (int i = 0; i < stocks; ++i)
                     if (i != 2) out.emplace_back(i, t);
             for (std::int32_t t = 0; t < slots; ++t) out.emplace_back(2, t);
             return out;
         }},
    };
    for (Method method : {Method::Euler, Method::RungeKutta2, Method::RungeKutta4}) {
        const std::vector<double> expected = ChainValues(method, GridOrder);
        for (bool keepStages : {true, false})
            for (const auto& [name, order] : orders) {
                SCOPED_TRACE(testing::Message() << name << ", method " << static_cast<int>(method) << ", stages kept "
                                                << keepStages);
                const std::vector<double> values = ChainValues(method, order, keepStages);
                ASSERT_EQ(values.size(), expected.size());
                for (std::size_t v = 0; v < values.size(); ++v) EXPECT_EQ(values[v], expected[v]) << "value " << v;
            }
    }
    // The decay of the chain's head: a plain check that the values are the chain's, not just equal.
    const std::vector<double> euler = ChainValues(Method::Euler, GridOrder);
    EXPECT_EQ(euler[1], 16 * 0.875);
    EXPECT_EQ(euler[6], 16.0 * 117649.0 / 262144.0);  // 16 (7/8)^6
}

namespace {
// More stocks than several of the run's blocks of integrals hold, a third of them reading no
// other stock: s' = i mod 5 - s / 4 for every third stock, s' = (s before - s) / 4 for the rest.
// Read in grid order, backwards, or each stock through the whole grid in turn, so that a stock
// first read late joins a block whose other stocks are far ahead.
std::vector<double> ManyStocks(Method method, int order, bool keepStages) {
    static constexpr int Stocks = 150;
    return InRun(MakeSpecs(0, 12, 0.5, method), [&](const SimRun& r) {
        SD::KeepStageValues(r, keepStages);
        auto s = std::make_shared<std::vector<Dynamics<double>>>();
        for (int i = 0; i < Stocks; ++i) {
            auto derivative = Lazy<Dynamics<double>>::Create([s, i] {
                const Dynamics<double>& self = (*s)[static_cast<std::size_t>(i)];
                if (i % 3 == 0) return Constant(i % 5) - self / Constant(4);
                return ((*s)[static_cast<std::size_t>(i - 1)] - self) / Constant(4);
            });
            s->push_back(SD::Integ(derivative, Constant(i)));
        }
        const std::int32_t phases = SpecsModule::phaseCount(r.Specs);
        const std::int32_t slots = SpecsModule::iterationCount(r.Specs) * phases;
        std::vector<std::pair<int, std::int32_t>> reads = GridOrder(Stocks, slots);
        if (order == 1) std::reverse(reads.begin(), reads.end());
        if (order == 2)
            std::stable_sort(reads.begin(), reads.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<double> values(reads.size());
        for (auto [i, t] : reads)
            values[static_cast<std::size_t>(i * slots + t)] = (*s)[static_cast<std::size_t>(i)].Invoke(
                PointModule::gridPoint(RunModule::integStartPoint(r), t / phases, t % phases));
        return values;
    });
}
}  // namespace

TEST(Integ, StocksBeyondTheWidestBlockGiveTheSameValuesInEveryReadingOrder) {
    // Euler's steps written out: y + h y', with the derivatives' arithmetic in the same order.
    {
        const std::vector<double> values = ManyStocks(Method::Euler, 0, true);
        const std::size_t slots = values.size() / 150;
        std::vector<double> y(150);
        for (int i = 0; i < 150; ++i) y[static_cast<std::size_t>(i)] = i;
        for (std::size_t t = 0; t < slots; ++t) {
            for (std::size_t i = 0; i < 150; ++i) ASSERT_EQ(values[i * slots + t], y[i]) << i << " at " << t;
            std::vector<double> next(150);
            for (std::size_t i = 0; i < 150; ++i) {
                const double d = i % 3 == 0 ? static_cast<double>(i % 5) - y[i] / 4 : (y[i - 1] - y[i]) / 4;
                next[i] = d * 0.5 + y[i];
            }
            y = next;
        }
    }
    ExpectEveryOrderToGiveGridOrdersValues({Method::Euler, Method::RungeKutta4}, ManyStocks);
}

namespace {
// Prey x and predators y in a loop through a memoised product, a stock z that starts at y and
// grows with a random draw per iteration and x's initial value, and a third-order delay of x: the
// reads behind a window of the latest steps go round the loop and into memos and initial values.
// Read at every slot in grid order, then again in grid order or backwards; the values of the
// second reading.
std::vector<double> LoopValues(Method method, int order, bool keepStages) {
    return InRun(MakeSpecs(0, 30, 0.25, method), [&](const SimRun& r) {
        SD::KeepStageValues(r, keepStages);
        auto x = std::make_shared<Dynamics<double>>(), y = std::make_shared<Dynamics<double>>();
        const Dynamics<double> meet =
            DynamicsModule::Memo(Dynamics<double>([x, y](const Point& p) { return x->Invoke(p) * y->Invoke(p); }));
        *x = SD::Integ(Lazy<Dynamics<double>>::Create([x, meet] { return *x / Constant(5) - meet / Constant(100); }),
                       Constant(40));
        *y = SD::Integ(Lazy<Dynamics<double>>::Create([y, meet] { return meet / Constant(200) - *y / Constant(3); }),
                       Constant(9));
        const Dynamics<double> noise = DynamicsModule::MemoRandomUniform(Constant(0), Constant(1));
        const Dynamics<double> growth([x, noise](const Point& p) {
            return noise.Invoke(p) * x->Invoke(RunModule::integStartPoint(*p.Run)) / 40;
        });
        const Dynamics<double> z = SD::Integ(Lazy<Dynamics<double>>::FromValue(growth), *y);
        const Dynamics<double> delayed = SD::DelayNI(Lazy<Dynamics<double>>::FromValue(*x), Constant(2), 3, *x);
        const std::vector<Dynamics<double>> all{*x, *y, z, delayed};
        const int count = static_cast<int>(all.size());
        const std::int32_t phases = SpecsModule::phaseCount(r.Specs);
        const std::int32_t slots = SpecsModule::iterationCount(r.Specs) * phases;
        const auto read = [&](int i, std::int32_t t) {
            return all[static_cast<std::size_t>(i)].Invoke(
                PointModule::gridPoint(RunModule::integStartPoint(r), t / phases, t % phases));
        };
        std::vector<std::pair<int, std::int32_t>> reads = GridOrder(count, slots);
        // Order 2: z and the delay are first read at the stop point, after the loop has run through.
        if (order == 2) std::erase_if(reads, [](const auto& e) { return e.first >= 2; });
        for (auto [i, t] : reads) read(i, t);
        reads = GridOrder(count, slots);
        if (order != 0) std::reverse(reads.begin(), reads.end());
        std::vector<double> values(reads.size());
        for (auto [i, t] : reads) values[static_cast<std::size_t>(i * slots + t)] = read(i, t);
        return values;
    });
}
}  // namespace

// Values read again long after the run computed them, out of order, the same doubles whether
// the run kept every step or its latest only.
TEST(Integ, ValuesReadBehindTheLatestStepsAreTheOnesTheRunComputed) {
    ExpectEveryOrderToGiveGridOrdersValues({Method::Euler, Method::RungeKutta2, Method::RungeKutta4}, LoopValues);
}

namespace {
// c' = 1 from 0, and d' = c(n + 20) / 100 - d / 4 from 8 during the first five iterations n of every
// 40, d' = -d / 4 otherwise: the steps of d fill c twenty iterations ahead of the others, which
// leaves d behind the window of their block again and again. Every slot of d and c in grid order,
// then backwards.
std::vector<double> ReadAheadValues(Method method, bool keepStages) {
    return InRun(MakeSpecs(0, 100, 0.5, method), [&](const SimRun& r) {
        SD::KeepStageValues(r, keepStages);
        const Dynamics<double> c = SD::Integ(Lazy<Dynamics<double>>::FromValue(Constant(1)), Constant(0));
        auto d = std::make_shared<Dynamics<double>>();
        // The lazy holds the cycle through d, which the run breaks when it ends.
        *d = SD::Integ(Lazy<Dynamics<double>>::Create([c, d] {
                           return Dynamics<double>([c, d](const Point& p) {
                               const double decay = d->Invoke(p) / 4;
                               const std::int32_t ahead = p.Iteration + 20;
                               if (p.Iteration % 40 >= 5 || ahead >= SpecsModule::iterationCount(*p.Specs))
                                   return -decay;
                               return c.Invoke(PointModule::gridPoint(p, ahead, 0)) / 100 - decay;
                           });
                       }),
                       Constant(8));
        const std::vector<Dynamics<double>> all{*d, c};
        const std::int32_t phases = SpecsModule::phaseCount(r.Specs);
        const std::int32_t slots = SpecsModule::iterationCount(r.Specs) * phases;
        std::vector<std::pair<int, std::int32_t>> reads = GridOrder(2, slots);
        std::vector<double> values;
        for (int pass = 0; pass < 2; ++pass) {
            for (auto [i, t] : reads)
                values.push_back(all[static_cast<std::size_t>(i)].Invoke(
                    PointModule::gridPoint(RunModule::integStartPoint(r), t / phases, t % phases)));
            std::reverse(reads.begin(), reads.end());
        }
        return values;
    });
}
}  // namespace

// A stock that falls behind the latest steps of its block, catches up and falls behind again
// gives the values of a run that keeps every step.
TEST(Integ, AStockLeftBehindAgainAndAgainGivesTheValuesOfEveryStep) {
    for (Method method : {Method::Euler, Method::RungeKutta2, Method::RungeKutta4}) {
        SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(method));
        const std::vector<double> expected = ReadAheadValues(method, true);
        const std::vector<double> values = ReadAheadValues(method, false);
        ASSERT_EQ(values.size(), expected.size());
        for (std::size_t v = 0; v < values.size(); ++v) ASSERT_EQ(values[v], expected[v]) << "value " << v;
    }
}

// Integrals made before their run began, which the run cannot count ahead: s0' = 1, si' = s(i-1) / 8,
// each stock read at phase 0 through the whole grid in turn from the last. Euler's values against
// its steps written out; Runge-Kutta 4's with the inner phases of the latest steps only against
// those with every phase kept.
TEST(Integ, IntegralsMadeBeforeTheirRunGiveTheirValues) {
    constexpr int Stocks = 100;
    const auto run = [](Method method, bool keepStages) {
        std::vector<Dynamics<double>> s;
        for (int i = 0; i < Stocks; ++i) {
            const Dynamics<double> before = i == 0 ? Constant(8) : s.back();
            s.push_back(SD::Integ(Lazy<Dynamics<double>>::FromValue(before / Constant(8)), Constant(i)));
        }
        return InRun(MakeSpecs(0, 12, 0.5, method), [&](const SimRun& r) {
            SD::KeepStageValues(r, keepStages);
            const std::int32_t slots = SpecsModule::iterationCount(r.Specs);
            std::vector<double> out(static_cast<std::size_t>(Stocks * slots));
            for (int i = Stocks - 1; i >= 0; --i)
                for (std::int32_t t = 0; t < slots; ++t)
                    out[static_cast<std::size_t>(t * Stocks + i)] = s[static_cast<std::size_t>(i)].Invoke(At(r, t));
            return out;
        });
    };
    const std::vector<double> euler = run(Method::Euler, true);
    std::vector<double> y(Stocks);
    for (int i = 0; i < Stocks; ++i) y[static_cast<std::size_t>(i)] = i;
    for (std::size_t t = 0; t * Stocks < euler.size(); ++t) {
        for (std::size_t i = 0; i < Stocks; ++i) ASSERT_EQ(euler[t * Stocks + i], y[i]) << i << " at " << t;
        for (std::size_t i = Stocks; i-- > 0;) y[i] = (i == 0 ? 8.0 : y[i - 1]) / 8 * 0.5 + y[i];
    }
    EXPECT_EQ(run(Method::RungeKutta4, false), run(Method::RungeKutta4, true));
}

// A run that keeps the inner phases of its latest steps only computes an older one again when it
// is read, from the derivative at the phase before; a run that keeps them all only looks it up.
TEST(Integ, ADroppedStageValueIsComputedAgainFromItsStep) {
    for (Method method : {Method::RungeKutta2, Method::RungeKutta4})
        for (bool keepStages : {true, false}) {
            SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(method) << ", stages kept " << keepStages);
            InRun(MakeSpecs(0, 40, 1, method), [&](const SimRun& r) {
                SD::KeepStageValues(r, keepStages);
                int evaluations = 0;
                auto y = std::make_shared<Dynamics<double>>();
                *y = SD::Integ(Lazy<Dynamics<double>>::Create([&evaluations, y] {
                                   return Dynamics<double>([&evaluations, y](const Point& p) {
                                       ++evaluations;
                                       return DynamicsModule::Time().Invoke(p) - y->Invoke(p) / 8;
                                   });
                               }),
                               Constant(1));
                const Point start = RunModule::integStartPoint(r);
                const std::int32_t phases = SpecsModule::phaseCount(r.Specs);
                std::vector<double> inner;
                for (std::int32_t k = 1; k < phases; ++k) inner.push_back(y->Invoke(PointModule::gridPoint(start, 2, k)));
                y->Invoke(RunModule::integStopPoint(r));
                const int stepped = evaluations;
                EXPECT_EQ(stepped, 40 * phases);
                for (int twice = 0; twice < 2; ++twice)
                    for (std::int32_t k = 1; k < phases; ++k)
                        EXPECT_EQ(y->Invoke(PointModule::gridPoint(start, 2, k)), inner[static_cast<std::size_t>(k - 1)]);
                // Read twice, each dropped phase costs one derivative once (the derivative reads y at
                // the earlier inner phases, computed again in turn and kept for the iteration), and
                // the dropped phase 0 of iteration 2 the two steps before it, computed again once.
                EXPECT_EQ(evaluations - stepped, keepStages ? 0 : 2 * phases + phases - 1);
            });
        }
}

namespace {
// A derivative that only hands on another computation, as a deferred translation does; the first
// hand fails, as a translation can.
class HandingNode final : public Detail::Node<Point, double> {
public:
    explicit HandingNode(Dynamics<double> target) : target_(std::move(target)) {}
    double Eval(const Point& p) const override {
        ++evaluations;
        return target_.Invoke(p);
    }
    const Detail::Computation<Point, double>* Forwarded(const Run&) const override {
        if (++hands == 1) throw std::runtime_error("not yet");
        return &target_;
    }
    mutable int evaluations = 0;
    mutable int hands = 0;

private:
    Dynamics<double> target_;
};
}  // namespace

TEST(Integ, TheStepsEvaluateWhatADerivativeHandsOn) {
    for (Method m : {Method::Euler, Method::RungeKutta2, Method::RungeKutta4}) {
        const auto stock = [](bool handed) {
            return [handed](const SimRun& r) {
                auto y = std::make_shared<Dynamics<double>>();
                auto node = std::make_shared<HandingNode>(Dynamics<double>([y](const Point& p) { return 0.5 - 0.3 * y->Invoke(p); }));
                // Made by the run's lazy, whose end breaks the cycle through y.
                *y = SD::Integ(Lazy<Dynamics<double>>::Create([handed, node] {
                                   return handed ? Dynamics<double>(node)
                                                 : Dynamics<double>([node](const Point& p) { return node->Eval(p); });
                               }),
                               Constant(2));
                std::vector<double> values;
                if (handed) {
                    EXPECT_THROW(y->Invoke(At(r, 10)), std::runtime_error);
                }
                for (int n = 0; n <= 10; ++n) values.push_back(y->Invoke(At(r, n)));
                if (handed) {
                    EXPECT_EQ(node->hands, 2);
                    EXPECT_EQ(node->evaluations, 0);
                }
                return values;
            };
        };
        const Specs specs = MakeSpecs(0, 10, 1, m);
        EXPECT_EQ(InRun(specs, stock(true)), InRun(specs, stock(false)));
    }
}

// Two stocks first read at the stop time after the run's integration has passed it (another stock
// was read there first) catch up together, slot by slot, in the order they were first read; their
// values are those of reading in grid order.
TEST(Integ, StocksFirstReadAfterTheOthersCatchUpTogether) {
    for (Method m : {Method::Euler, Method::RungeKutta2, Method::RungeKutta4}) {
        const auto run = [m](bool late) {
            std::vector<std::pair<char, std::uint32_t>> steps;
            std::vector<double> values;
            InRun(MakeSpecs(0, 3, 1, m), [&](const SimRun& r) {
                auto a = std::make_shared<Dynamics<double>>(), b = std::make_shared<Dynamics<double>>();
                *a = SD::Integ(Lazy<Dynamics<double>>::Create([a, b, &steps] {
                                   return Dynamics<double>([b, &steps](const Point& p) {
                                       steps.emplace_back('a', p.Slot);
                                       return b->Invoke(p);
                                   });
                               }),
                               Constant(1));
                *b = SD::Integ(Lazy<Dynamics<double>>::Create([a, b, &steps] {
                                   return Dynamics<double>([a, &steps](const Point& p) {
                                       steps.emplace_back('b', p.Slot);
                                       return -a->Invoke(p);
                                   });
                               }),
                               Constant(0));
                const Dynamics<double> other = SD::Integ(Lazy<Dynamics<double>>::FromValue(Constant(1)), Constant(0));
                const Point stop = RunModule::integStopPoint(r);
                if (late) {
                    other.Invoke(stop);
                    a->Invoke(stop);
                }
                for (int n = 0; n <= 3; ++n) values.push_back(a->Invoke(At(r, n)));
                for (int n = 0; n <= 3; ++n) values.push_back(b->Invoke(At(r, n)));
                *a = {};
                *b = {};
            });
            return std::pair{steps, values};
        };
        SCOPED_TRACE(static_cast<int>(m));
        const auto [steps, values] = run(true);
        EXPECT_EQ(values, run(false).second);
        ASSERT_FALSE(steps.empty());
        for (std::size_t i = 0; i < steps.size(); ++i)
            EXPECT_EQ(steps[i], (std::pair<char, std::uint32_t>{i % 2 ? 'b' : 'a', static_cast<std::uint32_t>(i / 2)})) << i;
    }
}

// A derivative that fails once in the middle of the run's steps: the stocks stepped before it
// keep their step, and reading again goes on from the failed one. Every derivative is evaluated
// once at each point it needs, and the values are those of a run without the failure.
TEST(Integ, AFailedStepIsTakenUpAgainWhereItFailed) {
    constexpr int Stocks = 6;
    for (Method m : {Method::Euler, Method::RungeKutta4}) {
        const auto run = [m](int failing) {
            std::vector<std::pair<int, std::uint32_t>> evaluated;
            std::vector<double> values;
            bool failed = false;
            InRun(MakeSpecs(0, 6, 0.5, m), [&](const SimRun& r) {
                auto s = std::make_shared<std::vector<Dynamics<double>>>();
                for (int i = 0; i < Stocks; ++i)
                    s->push_back(SD::Integ(Lazy<Dynamics<double>>::Create([s, i, failing, &evaluated, &failed] {
                                               return Dynamics<double>([s, i, failing, &evaluated, &failed](const Point& p) {
                                                   evaluated.emplace_back(i, p.Slot);
                                                   if (i == failing && p.Iteration == 5 && !failed) {
                                                       failed = true;
                                                       throw std::runtime_error("once");
                                                   }
                                                   const double self = (*s)[static_cast<std::size_t>(i)].Invoke(p);
                                                   const double before = i == 0 ? 0.0 : (*s)[static_cast<std::size_t>(i - 1)].Invoke(p);
                                                   return (before - self) / 4;
                                               });
                                           }),
                                           Constant(i == 0 ? 16 : 1)));
                for (int n = 0; n < SpecsModule::iterationCount(r.Specs); ++n)
                    for (int i = 0; i < Stocks; ++i) {
                        double v;
                        try {
                            v = (*s)[static_cast<std::size_t>(i)].Invoke(At(r, n));
                        } catch (const std::runtime_error&) {
                            v = (*s)[static_cast<std::size_t>(i)].Invoke(At(r, n));
                        }
                        values.push_back(v);
                    }
                *s = {};
            });
            return std::pair{evaluated, values};
        };
        SCOPED_TRACE(static_cast<int>(m));
        const auto [plain, expected] = run(-1);
        for (int failing : {0, 3, Stocks - 1}) {
            SCOPED_TRACE(failing);
            auto [evaluated, values] = run(failing);
            EXPECT_EQ(values, expected);
            // The failed evaluation comes once more, right after it failed, and nothing else does.
            const auto failed = std::find_if(evaluated.begin(), evaluated.end(), [&](const auto& e) {
                return e.first == failing && e.second / static_cast<std::uint32_t>(SpecsModule::phaseCount(MakeSpecs(0, 6, 0.5, m))) == 5;
            });
            ASSERT_NE(failed, evaluated.end());
            ASSERT_NE(failed + 1, evaluated.end());
            EXPECT_EQ(*failed, *(failed + 1));
            evaluated.erase(failed);
            EXPECT_EQ(evaluated, plain);
        }
    }
}

// A stock that a derivative first reads after the others have taken many steps together joins
// them in the middle of a step: its values and theirs are those of reading it from the start.
TEST(Integ, AStockFirstReadByADerivativeLateJoinsTheSteps) {
    for (Method m : {Method::Euler, Method::RungeKutta4})
        for (bool keepStages : {true, false}) {
            const auto run = [&](bool early) {
                return InRun(MakeSpecs(0, 12, 0.5, m), [&](const SimRun& r) {
                    SD::KeepStageValues(r, keepStages);
                    auto s = std::make_shared<std::vector<Dynamics<double>>>();
                    const Dynamics<double> late = SD::Integ(Lazy<Dynamics<double>>::FromValue(Constant(1)), Constant(2));
                    for (int i = 0; i < 4; ++i)
                        s->push_back(SD::Integ(Lazy<Dynamics<double>>::Create([s, i, late] {
                                                   return Dynamics<double>([s, i, late](const Point& p) {
                                                       const double self = (*s)[static_cast<std::size_t>(i)].Invoke(p);
                                                       const double in = i == 0 ? 1.0 : (*s)[static_cast<std::size_t>(i - 1)].Invoke(p);
                                                       return (in - self) / 4 + (i == 2 && p.Time >= 4 ? late.Invoke(p) : 0.0);
                                                   });
                                               }),
                                               Constant(i)));
                    const std::int32_t iterations = SpecsModule::iterationCount(r.Specs);
                    std::vector<double> values, lateValues;
                    for (int n = 0; n < iterations; ++n) {
                        if (early) lateValues.push_back(late.Invoke(At(r, n)));
                        for (const auto& x : *s) values.push_back(x.Invoke(At(r, n)));
                    }
                    if (!early)
                        for (int n = 0; n < iterations; ++n) lateValues.push_back(late.Invoke(At(r, n)));
                    *s = {};
                    return std::pair{values, lateValues};
                });
            };
            SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(m) << ", stages kept " << keepStages);
            const auto early = run(true);
            EXPECT_EQ(run(false), early);
            EXPECT_EQ(early.second.back(), 14.0);
        }
}

TEST(Integ, AStockWhoseStepNeedsItsOwnNextValueFails) {
    InRun(MakeSpecs(0, 2, 1), [](const SimRun& r) {
        auto y = std::make_shared<Dynamics<double>>();
        *y = SD::Integ(Lazy<Dynamics<double>>::Create([y] {
                           return Dynamics<double>([y](const Point& p) {
                               return y->Invoke(PointModule::gridPoint(p, p.Iteration + 1, 0));
                           });
                       }),
                       Constant(0));
        try {
            y->Invoke(At(r, 2));
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "memo: recurrent loop");
        }
        // The failed step left the stock readable where it was computed, and failing again.
        EXPECT_EQ(y->Invoke(At(r, 0)), 0.0);
        EXPECT_THROW(y->Invoke(At(r, 1)), std::runtime_error);
    });
}

TEST(Integ, WrongPhaseIsReported) {
    InRun(MakeSpecs(0, 2, 1), [](const SimRun& r) {
        auto y = SD::Integ(Lazy<Dynamics<double>>::FromValue(Constant(1)), Constant(0));
        EXPECT_THROW(y.Invoke(Point{&r, &r.Specs, 1, 0, 1, 1}), std::out_of_range);
    });
}

TEST(Smooth, FirstOrderMatchesTheExample) {
    InRun(MakeSpecs(0, 5, 1), [](const SimRun& r) {
        auto s = SD::SmoothNI(Lazy<Dynamics<double>>::FromValue(Constant(1)), Lazy<Dynamics<double>>::FromValue(Constant(2)), 1,
                              Constant(0));
        EXPECT_EQ(s.Invoke(At(r, 1)), 0.5);
        EXPECT_EQ(s.Invoke(At(r, 2)), 0.75);
        EXPECT_EQ(s.Invoke(At(r, 3)), 0.875);
        auto flat = SD::SmoothNI(Lazy<Dynamics<double>>::FromValue(Constant(3)), Lazy<Dynamics<double>>::FromValue(Constant(2)), 3,
                                 Constant(3));
        EXPECT_EQ(flat.Invoke(At(r, 5)), 3.0);
    });
    EXPECT_THROW(SD::SmoothNI(Lazy<Dynamics<double>>::FromValue(Constant(1)), Lazy<Dynamics<double>>::FromValue(Constant(1)), 0,
                              Constant(0)),
                 std::out_of_range);
}

TEST(Smooth, FirstOrderSmoothAgreesWithTheExponentialUnderRK4) {
    // y' = (1 - y) / 2 from 0: y = 1 - exp(-t / 2).
    double y = InRun(MakeSpecs(0, 4, 0.01, Method::RungeKutta4), [](const SimRun& r) {
        return SD::SmoothNI(Lazy<Dynamics<double>>::FromValue(Constant(1)), Lazy<Dynamics<double>>::FromValue(Constant(2)), 1,
                            Constant(0))
            .Invoke(RunModule::integStopPoint(r));
    });
    EXPECT_NEAR(y, 1 - std::exp(-2.0), 1e-9);
}

TEST(Delay, ThirdOrderStartsAtTheInitialValueAndFollowsItsClosedForm) {
    // A step input of 1 into a third-order delay of time 3 (each stage 1), from 0:
    // output = 1 - exp(-t) (1 + t + t^2 / 2).
    InRun(MakeSpecs(0, 6, 0.01, Method::RungeKutta4), [](const SimRun& r) {
        auto d = SD::DelayNI(Lazy<Dynamics<double>>::FromValue(Constant(1)), Constant(3), 3, Constant(0));
        double t = 6;
        EXPECT_NEAR(d.Invoke(RunModule::integStopPoint(r)), 1 - std::exp(-t) * (1 + t + t * t / 2), 1e-8);
        auto held = SD::DelayNI(Lazy<Dynamics<double>>::FromValue(Constant(5)), Constant(3), 3, Constant(5));
        EXPECT_NEAR(held.Invoke(At(r, 0)), 5.0, 1e-12);
        EXPECT_NEAR(held.Invoke(RunModule::integStopPoint(r)), 5.0, 1e-12);
    });
}

TEST(Table, LookupsMatchTheExamples) {
    Table t({{0, 0}, {10, 100}});
    EXPECT_EQ(t.Lookup(2.5), 25);
    EXPECT_EQ(t.Lookup(-1), 0);
    EXPECT_EQ(t.Lookup(11), 100);
    EXPECT_EQ(t.Lookup(std::nan("")), 0);
    EXPECT_EQ(t.LookupStepwise(9.9), 0);
    EXPECT_EQ(t.LookupStepwise(10), 100);
    Table three({{0, 1}, {1, 3}, {3, 7}});
    EXPECT_EQ(three.Lookup(2), 5);
    EXPECT_EQ(three.LookupStepwise(2), 3);
    Table one({{4, 9}});
    for (double x : {-5.0, 4.0, 100.0}) {
        EXPECT_EQ(one.Lookup(x), 9);
        EXPECT_EQ(one.LookupStepwise(x), 9);
    }
    Table empty({});
    try {
        empty.Lookup(1);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid index.");
    }
    EXPECT_THROW(empty.LookupStepwise(1), std::runtime_error);
}

TEST(GridSlot, OnlyPointsOnTheGridGetOne) {
    const struct {
        std::int32_t n, k, phases;
        std::uint32_t slot;
    } cases[] = {
        {0, 0, 4, 0},
        {3, 2, 4, 14},
        {7, 0, 1, 7},
        {-1, 0, 4, Point::NoSlot},
        {2, -1, 4, Point::NoSlot},
        {2, 4, 4, Point::NoSlot},
        {2, 2, 2, Point::NoSlot},
        // Beyond any table: no slot rather than one that wraps round onto a filled one.
        {0x7fffffff, 3, 4, Point::NoSlot},
        {0x3fffffff, 3, 4, Point::NoSlot},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PointModule::gridSlot(c.n, c.k, c.phases), c.slot) << c.n << ", " << c.k << " of " << c.phases;
}

// A point that carries its slot, one made by hand without it and an event point of the same
// iteration read the same stored values, from the stock and from memos of every phase or phase 0;
// points off the grid are still refused.
TEST(GridSlot, PointsWithAndWithoutTheirSlotReadTheSameValues) {
    InRun(MakeSpecs(0, 2, 0.5, Method::RungeKutta4), [](const SimRun& r) {
        auto y = std::make_shared<Dynamics<double>>();
        *y = SD::Integ(Lazy<Dynamics<double>>::Create([y] { return Constant(1) - *y; }), Constant(0));
        const Dynamics<double> memo = DynamicsModule::Memo(*y - DynamicsModule::Time());
        const Dynamics<double> memo0 = DynamicsModule::Memo0(*y * Constant(2));
        const Dynamics<double>* const read[] = {y.get(), &memo, &memo0};
        const Point start = RunModule::integStartPoint(r);
        const std::int32_t iterations = SpecsModule::iterationCount(r.Specs);
        for (std::int32_t n = 0; n < iterations; ++n)
            for (std::int32_t k = 0; k < 4; ++k) {
                SCOPED_TRACE(testing::Message() << n << ", " << k);
                const Point on = PointModule::gridPoint(start, n, k);
                const Point bare{&r, &r.Specs, on.Time, 0, n, k};
                ASSERT_EQ(on.Slot, static_cast<std::uint32_t>(n * 4 + k));
                ASSERT_EQ(bare.Slot, Point::NoSlot);
                for (const Dynamics<double>* d : read) {
                    const double first = d->Invoke(on);  // computes the slot when it is the first read
                    EXPECT_EQ(d->Invoke(on), first);
                    EXPECT_EQ(d->Invoke(bare), first);
                }
                const Point event{&r, &r.Specs, on.Time, 0, n, -1};
                if (k == 0) {
                    const Point queued = MakeEventPoint(r, on.Time, 0);  // carries the slot of (n, 0)
                    ASSERT_EQ(queued.Slot, on.Slot);
                    for (const Dynamics<double>* d : read) {
                        EXPECT_EQ(d->Invoke(event), d->Invoke(on));
                        EXPECT_EQ(d->Invoke(queued), d->Invoke(on));
                    }
                }
            }
        EXPECT_EQ(y->Invoke(PointModule::gridPoint(start, 0, 1)), 0.5 * 0.5);  // half a step of slope 1
        EXPECT_THROW(y->Invoke(Point{&r, &r.Specs, 0.5, 0, 1, 4}), std::out_of_range);
        EXPECT_THROW(y->Invoke(PointModule::gridPoint(start, -1, 0)), std::out_of_range);
        EXPECT_THROW(y->Invoke(PointModule::gridPoint(start, iterations, 0)), std::out_of_range);
        EXPECT_THROW(memo.Invoke(Point{&r, &r.Specs, 0.5, 0, 1, 4}), std::out_of_range);
    });
}
