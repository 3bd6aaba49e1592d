/*
 * Checks conversions between the translation levels: going up wraps the value, staying keeps the
 * same payload, and going down is refused with a fixed message. The first test runs every pair of
 * levels. The others show that lifted elements are evaluated lazily and anew each time, that
 * arrays keep their shape, and how map, init and discrete treat each level. Address comparisons
 * tell a kept payload from a copied one, and counters in the closures tell when code runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "LevelTesting.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

namespace {
// Listed from lowest to highest. The tests compare levels with > and cast them to row and column
// numbers, so they rely on the enumerators having this order.
constexpr CompCase Levels[] = {CompCase::ConstTranslation, CompCase::ParameterTranslation,
                               CompCase::SimulationTranslation, CompCase::DynamicsTranslation,
                               CompCase::TransactTranslation};

// The address of the scalar item inside x, whatever its level. It serves only for comparison:
// equal addresses mean that both values share one payload. Rank 0 is required, because Item is
// what it reads.
const void* PayloadOf(const TranslationComp<int>& x) {
    return Detail::WithLevel(x.Case(), [&](auto l) -> const void* { return &x.Value<decltype(l)::value>().Item(); });
}

}  // namespace

TEST(LevelConversions, KeepLiftOrRefuseWithTheMessageOfTheMatrix) {
    // Rows: the source level above the constant; columns: the target levels below it.
    const char* refusals[5][4] = {
        {},
        {"Cannot convert Parameter to a constant."},
        {"Cannot convert Simulation to a constant.", "Cannot convert Simulation to Parameter."},
        {"Cannot convert Dynamics to a constant.", "Cannot convert Dynamics to Parameter.",
         "Cannot convert Dynamics to Simulation."},
        {"Cannot convert Block to a constant.", "Cannot convert Block to Parameter.",
         "Cannot convert Block to Simulation.", "Cannot convert Block to Dynamics."},
    };
    InRun(MakeSpecs(0, 4, 1), [&](const SimRun& r) {
        Q::Point p = GridPoint(r, 2);
        for (CompCase from : Levels) {
            for (CompCase to : Levels) {
                TranslationComp<int> x = ScalarAt(from, 7);
                if (from > to) {
                    // For example, from Dynamics (3) to Parameter (1) reads the second message of
                    // the fourth row. Only cells left of the diagonal are read, so the empty ones
                    // are never used.
                    const char* expected = refusals[static_cast<int>(from)][static_cast<int>(to)];
                    EXPECT_EQ(TranslationError([&] { C::toLevel(to, x); }), expected);
                    // An array fails exactly as an item does.
                    auto array = C::arr(0, std::vector{x, x});
                    EXPECT_EQ(TranslationError([&] { C::toLevel(to, array); }), expected);
                } else if (from == to) {
                    EXPECT_EQ(PayloadOf(C::toLevel(to, x)), PayloadOf(x));  // kept, not copied
                } else if (to != CompCase::TransactTranslation) {
                    // A lift to the transact level is left out, because At evaluates at a point
                    // and a transact-level value has none.
                    TranslationComp<int> lifted = C::toLevel(to, x);
                    EXPECT_EQ(lifted.Case(), to);
                    EXPECT_EQ(At(lifted, p), 7);
                }
            }
        }
    });
}

TEST(LevelConversions, LiftedElementsEvaluateTheirSourceEveryTime) {
    InRun(MakeSpecs(0, 4, 1), [](const SimRun& r) {
        int runs = 0;
        // Returns a different number at every call, so that a cached value would show.
        auto counted = SimulationTranslation(TranslationItem(Sim<int>([&](const SimRun&) { return ++runs; })));
        Q::Dynamics<int> d = C::toDynamics(counted).Item();
        EXPECT_EQ(d.Invoke(GridPoint(r, 0)), 1);
        // The same point again still gives 2: the lifted dynamics keeps no value between
        // evaluations.
        EXPECT_EQ(d.Invoke(GridPoint(r, 0)), 2);

        // A rank-3 array of parameters becomes a rank-3 array of dynamics of the same shape.
        int reads = 0;
        auto p = Q::Parameter<int>([&](const SimRun& run) {
            ++reads;
            return run.Index + 5;
        });
        using P = Q::Parameter<int>;
        // Start indices 2, -1 and 4 at the three depths and an empty second element make a lost or
        // reset shape visible.
        auto params = ParameterTranslation(TranslationArray3(
            R3<P>{2, {RankedArray<P, 2>{-1, {R1<P>{0, {p, p}}, R1<P>{4, {p}}}}, RankedArray<P, 2>{0, {}}}}));
        auto dynamics = C::toDynamics(params);
        // A reference into dynamics, which has to stay alive while a is used.
        const auto& a = dynamics.Array<3>();
        EXPECT_EQ(a.StartIndex, 2);
        EXPECT_EQ(a.Array[0].StartIndex, -1);
        EXPECT_EQ(a.Array[0].Array[1].StartIndex, 4);
        EXPECT_EQ(a.Array[0].Array[0].Array.size(), 2u);
        EXPECT_TRUE(a.Array[1].Array.empty());
        // Converting only wraps the elements; the parameter has not been read yet.
        EXPECT_EQ(reads, 0);
        // The run index is 0 here, so the element gives 0 + 5, and reading it leaves the other
        // elements unread.
        EXPECT_EQ(a.Array[0].Array[1].Array[0].Invoke(GridPoint(r, 1)), 5);
        EXPECT_EQ(reads, 1);
    });
}

TEST(LevelConversions, MapInitAndDiscrete) {
    // Runge-Kutta gives a step intermediate phases, which the discrete checks below need.
    InRun(MakeSpecs(0, 4, 1, Q::Method::RungeKutta4), [](const SimRun& r) {
        int calls = 0;
        auto half = [&](const int& x) {
            ++calls;
            return x / 2.0;
        };
        auto mapped = C::map(half, ConstTranslation(TranslationArray1(R1<int>{0, {1, 3}})));
        // A constant array is mapped at once, one call per element; a parameter is mapped only
        // when it is evaluated.
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(mapped.ConstValue().Array<1>(), (R1<double>{0, {0.5, 1.5}}));

        calls = 0;
        auto deferred = C::map(half, ScalarAt(CompCase::ParameterTranslation, 5));
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(deferred.Case(), CompCase::ParameterTranslation);
        EXPECT_EQ(At(deferred, GridPoint(r, 0)), 2.5);
        EXPECT_EQ(calls, 1);

        // init: a dynamics becomes its value at the start; lower levels come back as they are.
        auto time = DynamicsTranslation(TranslationItem(Q::DynamicsModule::Time()));
        auto start = C::init(time);
        EXPECT_EQ(start.Case(), CompCase::SimulationTranslation);
        EXPECT_EQ(start.SimulationValue().Item().Invoke(r), 0.0);
        auto parameter = ScalarAt(CompCase::ParameterTranslation, 1);
        EXPECT_EQ(PayloadOf(C::init(parameter)), PayloadOf(parameter));

        // discrete: at an intermediate phase, the value at the start of the step.
        Q::Point inner = GridPoint(r, 2, 2);
        // Makes sure that the point lies inside the step and not on its start; otherwise discrete
        // could return the plain time and still pass.
        ASSERT_GT(inner.Time, 2.0);
        EXPECT_EQ(At(C::discrete(time), inner), 2.0);
        EXPECT_EQ(At(time, inner), inner.Time);
        for (CompCase level : {CompCase::ConstTranslation, CompCase::ParameterTranslation,
                               CompCase::SimulationTranslation, CompCase::TransactTranslation}) {
            // Only dynamics change within a step, so the other levels must come back with the
            // payload they had.
            auto x = ScalarAt(level, 3);
            EXPECT_EQ(PayloadOf(C::discrete(x)), PayloadOf(x));
        }
    });
}
