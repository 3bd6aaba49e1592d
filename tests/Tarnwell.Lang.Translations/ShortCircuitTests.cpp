/*
 * Pins down when the right operand of C::liftAnd and C::liftOr is run. A constant left operand
 * decides while the operation is built, a parameter decides once the run is known, and a dynamics
 * operand decides at each grid point. The right operand is a simulation that counts its runs,
 * throws, or yields a value of an unsuitable shape or level, so running it too early or too often
 * is visible. The last test checks that an operand referring back to its own operation is freed
 * after the run.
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

using BoolComp = TranslationComp<bool>;

BoolComp Bool(bool b) { return ConstTranslation(TranslationItem(b)); }

// Running this operand throws, so a test that uses it passes only if the operand is left alone.
Sim<BoolComp> Failing() {
    return Sim<BoolComp>([](const SimRun&) -> BoolComp { throw std::domain_error("right operand run"); });
}

}  // namespace

TEST(ShortCircuit, ConstantsDecideAtOnce) {
    InRun(MakeSpecs(0, 4, 1), [](const SimRun& r) {
        EXPECT_FALSE(C::liftAnd(Bool(false), Failing()).Invoke(r).ConstValue().Item());
        EXPECT_TRUE(C::liftOr(Bool(true), Failing()).Invoke(r).ConstValue().Item());
        Sim<BoolComp> y = Failing();
        // When the constant does not decide, the result is y itself, not a wrapper around it.
        // Comparing nodes shows this without running y, which would throw.
        EXPECT_EQ(C::liftAnd(Bool(true), y).GetNode(), y.GetNode());
        EXPECT_EQ(C::liftOr(Bool(false), y).GetNode(), y.GetNode());
    });
    // A nested array is no valid left operand at either level, and the error comes from liftAnd
    // itself, before anything is invoked.
    auto rows = C::arr(0, std::vector{C::arr(0, std::vector{Bool(true)})});
    for (CompCase level : {CompCase::ConstTranslation, CompCase::DynamicsTranslation})
        EXPECT_EQ(TranslationError([&] { C::liftAnd(C::toLevel(level, rows), Failing()); }),
                  "Expected to see a scalar item.");
}

TEST(ShortCircuit, RunLevelsRunTheRightOperandOnlyWhereTheLeftDoesNotDecide) {
    // The left operand is true in run 1 only.
    auto body = [](const SimRun& r) {
        auto x =
            ParameterTranslation(TranslationItem(Q::Parameter<bool>([](const SimRun& run) { return run.Index == 1; })));
        // y yields a dynamics-level array, which is passed on unchecked.
        auto yValue = C::arr(0, std::vector{ScalarAt(CompCase::DynamicsTranslation, 1)});
        int yRuns = 0;
        auto y = Sim<BoolComp>([&](const SimRun&) {
            ++yRuns;
            return C::map([](const int& v) { return v != 0; }, yValue);
        });
        BoolComp result = C::liftAnd(x, y).Invoke(r);
        // In run 0 the left operand is false, so the answer is a constant and y is not run. In run
        // 1 it is true, and the result takes over the level and rank of y.
        if (r.Index == 0) {
            EXPECT_EQ(yRuns, 0);
            EXPECT_FALSE(result.ConstValue().Item());
        } else {
            EXPECT_EQ(yRuns, 1);
            EXPECT_EQ(result.Case(), CompCase::DynamicsTranslation);
            EXPECT_EQ(result.Rank(), 1);
        }
        return Q::Unit{};
    };
    // The two indices are separate runs of a series of two; the body runs afresh in each, so yRuns
    // starts from zero both times.
    for (int index : {0, 1}) Q::SimulationModule::RunBySeriesIndex(2, index, MakeSpecs(0, 4, 1), Sim<Q::Unit>(body));
}

// The right operand is translated where it is first needed and kept for the rest of the run.
TEST(ShortCircuit, DynamicsRunTheRightOperandOncePerRunWhereItIsFirstNeeded) {
    InRun(MakeSpecs(0, 4, 1), [](const SimRun& r) {
        // With DT 1 this is false at points 0 and 1 and true from point 2 on, so "and" needs its
        // right operand from point 2 and "or" needs it before that.
        auto afterTwo = DynamicsTranslation(
            TranslationItem(Q::DynamicsModule::Map([](double t) { return t >= 2; }, Q::DynamicsModule::Time())));
        int yRuns = 0;
        auto y = Sim<BoolComp>([&](const SimRun&) {
            ++yRuns;
            return ParameterTranslation(TranslationItem(Q::ParameterBuilder::Return(false)));
        });
        BoolComp andResult = C::liftAnd(afterTwo, y).Invoke(r);
        EXPECT_EQ(andResult.Case(), CompCase::DynamicsTranslation);
        EXPECT_FALSE(At(andResult, GridPoint(r, 1)));
        EXPECT_EQ(yRuns, 0);
        EXPECT_FALSE(At(andResult, GridPoint(r, 2)));
        EXPECT_FALSE(At(andResult, GridPoint(r, 3)));
        // Points 2 and 3 both needed y, yet it ran once: the first need translated it and the
        // second reused the result.
        EXPECT_EQ(yRuns, 1);

        BoolComp orResult = C::liftOr(afterTwo, y).Invoke(r);
        EXPECT_TRUE(At(orResult, GridPoint(r, 3)));
        EXPECT_FALSE(At(orResult, GridPoint(r, 1)));
        // The new operation keeps its own translation of y, hence the second run. Point 3 was
        // decided by the left operand, so it was point 1 that caused it.
        EXPECT_EQ(yRuns, 2);

        // A transact-level or array right operand fails where it is needed, and only there.
        auto block =
            Sim<BoolComp>([](const SimRun&) { return TransactTranslation(TranslationItem(TransactLevel::FromConst(true))); });
        BoolComp blocked = C::liftAnd(afterTwo, block).Invoke(r);
        // The left operand is false at point 1, so the unsuitable block goes unnoticed until point
        // 2 needs it.
        EXPECT_FALSE(At(blocked, GridPoint(r, 1)));
        EXPECT_EQ(TranslationError([&] { At(blocked, GridPoint(r, 2)); }), "Cannot convert Block to Dynamics.");
        auto rows = Sim<BoolComp>([](const SimRun&) { return C::arr(0, std::vector{Bool(true)}); });
        BoolComp arrayed = C::liftOr(afterTwo, rows).Invoke(r);
        EXPECT_EQ(TranslationError([&] { At(arrayed, GridPoint(r, 0)); }), "Expected to see a scalar item.");
    });
}

// A right operand at the dynamics or the constant level gives its own value wherever the left
// one does not decide.
TEST(ShortCircuit, ADynamicsOrConstantRightOperandIsReadAtEachPoint) {
    InRun(MakeSpecs(0, 4, 1), [](const SimRun& r) {
        auto afterTwo = DynamicsTranslation(
            TranslationItem(Q::DynamicsModule::Map([](double t) { return t >= 2; }, Q::DynamicsModule::Time())));
        auto odd = Sim<BoolComp>([](const SimRun&) {
            return DynamicsTranslation(TranslationItem(Q::Dynamics<bool>([](const Q::Point& p) { return p.Iteration % 2 == 1; })));
        });
        BoolComp andOdd = C::liftAnd(afterTwo, odd).Invoke(r);
        BoolComp orOdd = C::liftOr(afterTwo, odd).Invoke(r);
        BoolComp andTrue = C::liftAnd(afterTwo, Sim<BoolComp>([](const SimRun&) { return Bool(true); })).Invoke(r);
        // The expected points are 3 for andOdd, 1 to 4 for orOdd and 2 to 4 for andTrue. A value
        // of the right operand kept from one point to the next would break the first two.
        for (std::int32_t n = 0; n <= 4; ++n) {
            EXPECT_EQ(At(andOdd, GridPoint(r, n)), n >= 2 && n % 2 == 1) << n;
            EXPECT_EQ(At(orOdd, GridPoint(r, n)), n >= 2 || n % 2 == 1) << n;
            EXPECT_EQ(At(andTrue, GridPoint(r, n)), n >= 2) << n;
        }
    });
}

TEST(ShortCircuit, ACycleThroughTheRightOperandEndsWithTheRun) {
    auto probe = std::make_shared<int>(0);
    std::weak_ptr<int> watch = probe;
    InRun(MakeSpecs(0, 4, 1), [&](const SimRun& r) {
        // y refers back to the "and" that holds it, as a definition that uses itself would.
        auto self = std::make_shared<std::optional<Sim<BoolComp>>>();
        // The lambda owns both self and a copy of probe, so it forms the cycle and its lifetime
        // can be watched through probe. It returns true here, as held is 0 and the run index is 0.
        auto y = Sim<BoolComp>([self, held = probe](const SimRun& run) { return Bool(*held == 0 && run.Index == 0); });
        auto x = DynamicsTranslation(TranslationItem(Q::DynamicsBuilder::Return(true)));
        *self = C::liftAnd(x, y);
        EXPECT_TRUE(At((*self)->Invoke(r), GridPoint(r, 0)));
    });
    // This drops the test's own reference; the weak pointer is then expired only if the lambda
    // holding the other copy was destroyed with the run.
    probe.reset();
    EXPECT_TRUE(watch.expired());
}
