/*
 * Runs small stock-and-flow models and checks both their numbers and the moment at which deferred
 * operands are translated. Models are put together from named units, where a stock takes its flow
 * lazily and the flow can therefore refer back to the stock. Later tests call the integral,
 * smoothing and delay functions directly with operands that count their runs: building must not
 * run a deferred operand, the first evaluation that needs it does, and a success is reused.
 * Operands of a wrong shape, level or kind fail at once if given as values, and at first need if
 * deferred.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ModelTesting.h"
#include "Tarnwell.Lang.Translations/TranslationValueSD.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

namespace {

// The decay stock s' = -0.5 s, s(0) = 100, assembled through the option interface alone, run with
// Euler and DT 1. Returns s at t = 3; counts the translations of the flow.
double DecayStock(int& flowTranslations, std::weak_ptr<int>* modelAlive = nullptr) {
    // The shared pointer serves only as a lifetime marker: the flow's computation keeps a copy, so
    // the weak pointer given to the caller expires once the model is gone.
    auto sentinel = std::make_shared<int>(0);
    if (modelAlive) *modelAlive = sentinel;
    return Q::SimulationModule::RunBySeriesIndex(1, 0, MakeSpecs(0, 5, 1), Sim<double>([&](const SimRun& r) {
        Units units;
        // The flow must be taken lazily, since it asks for the stock in turn; translating it here
        // would need a stock that is not finished yet.
        units.Define("s", [&units](const SimRun&) { return O::Integ(units.Lazy("flow"), O::FromInt(100)); });
        units.Define("flow", [&units, &flowTranslations, sentinel](const SimRun& run) {
            ++flowTranslations;
            // A zero that holds the sentinel, so that the flow's computation tells when it is freed.
            TranslationOption zero = SomeTranslation{Dynamic([sentinel](const Q::Point&) { return 0.0; })};
            // Adding the zero leaves the derivative at -0.5 s, so Euler steps with DT 1 halve the
            // stock: 100, 50, 25, 12.5.
            return O::Mult(O::FromDouble(-0.5), O::Add(units.Eager("s", run), zero));
        });
        const int before = flowTranslations;
        Translation s = O::Get(units.Eager("s", r));
        EXPECT_EQ(flowTranslations, before);  // the derivative is not run while the stock is translated
        double result = NumberAt(s, GridPoint(r, 3));
        // Point 1 is read after point 3, so an earlier point must still give its own value.
        EXPECT_EQ(NumberAt(s, GridPoint(r, 1)), 50.0);
        return result;
    }));
}

// A deferred operand that counts its runs and yields the given value.
TranslationValueModule::DeferredDynamics Deferred(int& runs, TranslationValue<Q::Dynamics<double>> value) {
    // The counter is held by reference and must outlive the operand; the value is copied into it.
    return TranslationValueModule::DeferredDynamics([&runs, value](const SimRun&) {
        ++runs;
        return value;
    });
}

TranslationValue<Q::Dynamics<double>> ConstantDynamics(double x) { return TranslationItem(Q::DynamicsBuilder::Return(x)); }

}  // namespace

TEST(StockAndFlow, TheDecayStockTranslatesAndRunsTranslatingItsFlowOncePerRun) {
    int translations = 0;
    EXPECT_EQ(DecayStock(translations), 12.5);
    EXPECT_EQ(translations, 1);
    EXPECT_EQ(DecayStock(translations), 12.5);
    // Each call makes a run and units of its own, so the flow is translated once more; the two
    // evaluations within a run share one translation.
    EXPECT_EQ(translations, 2);
}

// The flow refers to the stock and the stock to its flow; the run's end must break that cycle.
TEST(StockAndFlow, TheTranslatedModelDoesNotOutliveItsRun) {
    int translations = 0;
    std::weak_ptr<int> modelAlive;
    // The local sentinel is released when DecayStock returns, so a marker still alive here would
    // mean that the cycle kept the flow.
    DecayStock(translations, &modelAlive);
    EXPECT_TRUE(modelAlive.expired());
}

// Constants, system values, arithmetic, a conditional, a table, an integral, a smoothing and a
// delay in one model.
TEST(StockAndFlow, AHandBuiltModelOfEveryNumericBuiltInRuns) {
    std::vector<double> stock, smooth, delayed;
    InRun(MakeSpecs(0, 4, 1), [&](const SimRun& r) {
        Units units;
        // 1 before t = 2, then 0
        units.Define("on", [](const SimRun&) {
            auto step = O::StepwiseTable(O::Table(Q::Table({{0, 1}, {2, 0}})));
            return O::Apply(step, std::vector{O::Time()});
        });
        units.Define("inflow", [&units](const SimRun& run) -> TranslationOption {
            auto rate = O::Mult(O::FromInt(5), O::Add(O::RunCount(), O::FromBoolean(true)));  // 10
            // The condition comes from a unit that changes over time, so the choice is made again
            // at each point: the inflow is 10 at points 0 and 1, and 0 from point 2 on.
            auto chosen = O::IfThenElse(units.Eager("on", run), Q::SimulationBuilder::Return(rate),
                                        Q::SimulationBuilder::Return(O::FromDouble(0)));
            return chosen.Invoke(run);
        });
        units.Define("stock", [&units](const SimRun&) { return O::Integ(units.Lazy("inflow"), O::FromDouble(0)); });
        units.Define("smooth", [&units](const SimRun&) {
            return O::SmoothN(units.Lazy("stock"), Q::SimulationBuilder::Return(O::FromInt(2)), 1, O::FromDouble(0));
        });
        units.Define("delayed", [&units](const SimRun&) { return O::DelayN(units.Lazy("stock"), O::DT(), 1, O::FromInt(0)); });
        for (std::int32_t n = 0; n <= 4; ++n) {
            Q::Point p = GridPoint(r, n);
            stock.push_back(NumberAt(O::Get(units.Eager("stock", r)), p));
            smooth.push_back(NumberAt(O::Get(units.Eager("smooth", r)), p));
            delayed.push_back(NumberAt(O::Get(units.Eager("delayed", r)), p));
        }
    });
    // Each value adds the inflow of the step before: 0 + 10 = 10, 10 + 10 = 20, then nothing more.
    EXPECT_EQ(stock, (std::vector<double>{0, 10, 20, 20, 20}));
    // Traced from the stock: 0 + (10 - 0) / 2 = 5, then 5 + (20 - 5) / 2 = 12.5, then 12.5 + (20 -
    // 12.5) / 2 = 16.25.
    EXPECT_EQ(smooth, (std::vector<double>{0, 0, 5, 12.5, 16.25}));  // m' = (stock - m) / 2
    EXPECT_EQ(delayed, (std::vector<double>{0, 0, 10, 20, 20}));    // the stock one step later
}

TEST(SystemDynamics, DeferredOperandsRunOnceAtTheirFirstEvaluation) {
    InRun(MakeSpecs(0, 4, 1), [](const SimRun& r) {
        int inputRuns = 0, delayRuns = 0;
        auto smoothed = TranslationValueModule::smoothN(Deferred(inputRuns, ConstantDynamics(10)),
                                                        Deferred(delayRuns, ConstantDynamics(2)), 1, ConstantDynamics(0));
        EXPECT_EQ(inputRuns + delayRuns, 0);
        // Each step covers half of the distance to 10, which gives 0, 5, 7.5, 8.75 and 9.375.
        EXPECT_EQ(smoothed.Item().Invoke(GridPoint(r, 2)), 7.5);
        EXPECT_EQ(smoothed.Item().Invoke(GridPoint(r, 4)), 9.375);
        EXPECT_EQ(inputRuns, 1);
        EXPECT_EQ(delayRuns, 1);

        int derivativeRuns = 0;
        auto array = TranslationArray1(R1<Q::Dynamics<double>>{0, {Q::DynamicsBuilder::Return(1.0)}});
        EXPECT_EQ(TranslationError([&] { TranslationValueModule::integ(Deferred(derivativeRuns, ConstantDynamics(1)), array); }),
                  "Expected to see a scalar item.");
        // The initial value is given directly rather than deferred, so its shape is refused while
        // the integral is built and the derivative stays untouched.
        EXPECT_EQ(derivativeRuns, 0);

        // A derivative that yields an array fails during the run, at its first evaluation.
        auto integral = TranslationValueModule::integ(Deferred(derivativeRuns, array), ConstantDynamics(0));
        // Point 0 needs the initial value alone; the derivative, and with it the array, is first
        // read for the step to point 1.
        EXPECT_EQ(integral.Item().Invoke(GridPoint(r, 0)), 0.0);
        EXPECT_EQ(TranslationError([&] { integral.Item().Invoke(GridPoint(r, 1)); }), "Expected to see a scalar item.");

        // Here the delay time is a plain value too, unlike in smoothN, so its array is also
        // refused at building.
        EXPECT_EQ(TranslationError([&] {
                      TranslationValueModule::delayN(Deferred(derivativeRuns, ConstantDynamics(1)), array, 1,
                                                     TranslationArray1(R1<Q::Dynamics<double>>{0, {}}));
                  }),
                  "Expected to see a scalar item.");
    });
}

TEST(SystemDynamics, AFailedTranslationOfADeferredOperandIsTriedAgain) {
    InRun(MakeSpecs(0, 4, 1), [](const SimRun& r) {
        int runs = 0;
        TranslationValueModule::DeferredDynamics flaky([&runs](const SimRun&) {
            if (++runs == 1) throw std::runtime_error("not yet");
            return ConstantDynamics(2);
        });
        auto integral = TranslationValueModule::integ(flaky, ConstantDynamics(1)).Item();
        EXPECT_THROW(integral.Invoke(GridPoint(r, 1)), std::runtime_error);
        // The second attempt succeeds and the integral is computed from the start: 1 + 2 + 2 = 5.
        // Two runs in all show that the failure was not kept while the success was.
        EXPECT_EQ(integral.Invoke(GridPoint(r, 2)), 5.0);
        EXPECT_EQ(runs, 2);
    });
}

TEST(SystemDynamics, OperandsOfTheWrongLevelOrKindAreRefused) {
    InRun(MakeSpecs(0, 4, 1), [](const SimRun& r) {
        int runs = 0;
        auto lazy = [&runs](Translation x) {
            return M::LazyTranslation([&runs, x](const SimRun&) {
                ++runs;
                return x;
            });
        };
        Translation block = DoubleAt(CompCase::TransactTranslation, 1);
        EXPECT_EQ(TranslationError([&] { M::DelayN(lazy(Double(1)), block, 1, Double(0)); }),
                  "Cannot convert Block to Dynamics.");
        EXPECT_EQ(TranslationError([&] { M::Integ(lazy(Double(1)), block); }), "Cannot convert Block to Dynamics.");
        EXPECT_EQ(TranslationError([&] { M::Integ(lazy(Double(1)), String("a")); }), "Expected to see a Double computation.");
        // All three calls failed on the operand given directly, before the lazy one was run.
        EXPECT_EQ(runs, 0);
        // A lazy operand of the wrong kind fails when the run first needs it.
        Translation stock = M::Integ(lazy(String("a")), Int(3));
        EXPECT_EQ(NumberAt(stock, GridPoint(r, 0)), 3.0);
        EXPECT_EQ(TranslationError([&] { NumberAt(stock, GridPoint(r, 1)); }), "Expected to see a Double computation.");
    });
}
