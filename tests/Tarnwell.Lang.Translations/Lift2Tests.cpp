/*
 * Checks lift2, which combines two scalars with a function and puts the result at the higher of
 * their levels. All pairs of levels are built and evaluated, at a point or through a transact.
 * Further tests show that two constants are combined at once, that other levels evaluate both
 * operands, then the function, at each evaluation, and that an array on either side is refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LevelTesting.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

namespace {
// From lowest to highest; std::max below picks the higher level by the order of the enumerators.
constexpr CompCase Levels[] = {CompCase::ConstTranslation, CompCase::ParameterTranslation,
                               CompCase::SimulationTranslation, CompCase::DynamicsTranslation,
                               CompCase::TransactTranslation};
}  // namespace

TEST(Lift2, TheResultStandsAtTheHigherLevel) {
    for (CompCase x : Levels)
        for (CompCase y : Levels) EXPECT_EQ(C::lift2Level(x, y), std::max(x, y));

    // Every pair evaluated: at a point, or for a transact entering at that point's time.
    Log transacts;
    InBlockRun([&](const SimRun& r) {
        Q::Point p = GridPoint(r, 1);
        // Not symmetric, so swapped operands would show: 2 and 3 give 23, not 32.
        auto f = [](const int& a, const int& b) { return a * 10 + b; };
        for (CompCase x : Levels) {
            for (CompCase y : Levels) {
                auto combined = C::lift2(f, ScalarAt(x, 2), ScalarAt(y, 3));
                EXPECT_EQ(combined.Case(), std::max(x, y));
                if (combined.Case() == CompCase::TransactTranslation)
                    Enter(transacts, r, p.Time, BlockOf(combined));
                else
                    EXPECT_EQ(At(combined, p), 23);
            }
        }
    });
    // Nine of the 25 pairs contain the transact level: five with it on the left, five on the
    // right, less the pair counted twice. Each sends one transact.
    EXPECT_EQ(transacts, Log(9, Mark{"23", 1, 0}));
}

TEST(Lift2, ConstantsAtOnceOtherLevelsEachEvaluationInOrder) {
    int calls = 0;
    auto sum = C::lift2(
        [&](const int& a, const int& b) {
            ++calls;
            return a + b;
        },
        ScalarAt(CompCase::ConstTranslation, 2), ScalarAt(CompCase::ConstTranslation, 3));
    // The call has already happened while the expression was built, with no run.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sum.ConstValue().Item(), 5);

    InRun(MakeSpecs(0, 4, 1), [](const SimRun& r) {
        // The constant 1.5 is compared with the time, so the answer is false at time 1 and true at
        // time 2.
        auto less =
            C::lift2([](const double& a, const double& b) { return a < b; }, ConstTranslation(TranslationItem(1.5)),
                     DynamicsTranslation(TranslationItem(Q::DynamicsModule::Time())));
        EXPECT_EQ(less.Case(), CompCase::DynamicsTranslation);
        EXPECT_FALSE(At(less, GridPoint(r, 1)));
        EXPECT_TRUE(At(less, GridPoint(r, 2)));

        std::string order;
        auto p = ParameterTranslation(TranslationItem(Q::Parameter<int>([&](const SimRun&) {
            order += "p";
            return 1;
        })));
        auto s = SimulationTranslation(TranslationItem(Sim<int>([&](const SimRun&) {
            order += "s";
            return 2;
        })));
        auto both = C::lift2(
            [&](const int& a, const int& b) {
                order += "f";
                return a - b;
            },
            p, s);
        EXPECT_EQ(both.Case(), CompCase::SimulationTranslation);
        EXPECT_EQ(both.SimulationValue().Item().Invoke(r), -1);
        EXPECT_EQ(both.SimulationValue().Item().Invoke(r), -1);
        // Each evaluation runs the left operand, the right operand and then the function; the
        // second one repeats all three, since nothing is remembered.
        EXPECT_EQ(order, "psfpsf");
    });

    // The array holds a constant and the scalar is a dynamics, so the refusal depends on rank and
    // not on level.
    auto array = C::arr(0, std::vector{ScalarAt(CompCase::ConstTranslation, 1)});
    auto scalar = ScalarAt(CompCase::DynamicsTranslation, 1);
    auto f = [](const int& a, const int& b) { return a + b; };
    const char* message = "Expected to see two scalar arguments.";
    EXPECT_EQ(TranslationError([&] { C::lift2(f, array, scalar); }), message);
    EXPECT_EQ(TranslationError([&] { C::lift2(f, scalar, array); }), message);
    EXPECT_EQ(TranslationError([&] { C::lift2(f, array, array); }), message);
}
