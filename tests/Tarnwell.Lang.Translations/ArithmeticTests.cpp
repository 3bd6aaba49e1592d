/*
 * Checks arithmetic on translated values: promotion between booleans, integers and doubles,
 * wraparound, IEEE special values and refused operands. Constant operands give a constant result
 * that the tables read at once, while operands at higher levels are evaluated at grid points
 * inside a run. Errors come in two sorts: an unsuitable operand is a translation error, whereas an
 * integer remainder by zero raises an ordinary exception, for computed operands only when they are
 * evaluated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

#include "ModelTesting.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

namespace {

using Binary = Translation (*)(const Translation&, const Translation&);
using Unary = Translation (*)(const Translation&);

// The expected type is checked apart from the value, since integer 1 and double 1.0 would compare
// equal as doubles.
enum class Kind { Int, Double };

// A constant result: its kind, and its value as a double.
void ExpectConstant(const Translation& result, Kind kind, double value, const std::string& what) {
    if (kind == Kind::Int) {
        // ASSERT leaves this helper when the type is wrong, so the std::get below cannot throw and
        // hide the case name.
        ASSERT_TRUE(std::holds_alternative<IntTranslation>(result)) << what;
        EXPECT_EQ(std::get<IntTranslation>(result).Value.ConstValue().Item(), value) << what;
    } else {
        ASSERT_TRUE(std::holds_alternative<DoubleTranslation>(result)) << what;
        // Some cases expect NaN, which is unequal to itself, so a plain equality check could not
        // pass for them.
        EXPECT_PRED2(SameDouble, std::get<DoubleTranslation>(result).Value.ConstValue().Item(), value) << what;
    }
}

}  // namespace

TEST(Arithmetic, BinaryOperatorsPromoteWrapAndFollowIeee) {
    struct Case {
        const char* what;
        Binary op;
        Translation x, y;
        Kind kind;
        // A double holds every 32-bit integer exactly, so one field serves both kinds.
        double value;
    };
    // Booleans count as 0 or 1, and one double operand makes the result a double. Integers wrap:
    // 65536 * 65536 is 2^32, whose low 32 bits are 0. Div gives a double even for two integers,
    // which is why 1 / 0 is infinity and not an error. A remainder takes the sign of the left
    // operand: -7 = -2 * 3 - 1 gives -1, and 7 - 2 * 2.5 gives 2. The smallest integer % -1 needs
    // care, because in C++ that expression is undefined.
    const Case cases[] = {
        {"true + true", M::Add, Bool(true), Bool(true), Kind::Int, 2},
        {"true + 2.5", M::Add, Bool(true), Double(2.5), Kind::Double, 3.5},
        {"2 - true", M::Sub, Int(2), Bool(true), Kind::Int, 1},
        {"1.5 - 2", M::Sub, Double(1.5), Int(2), Kind::Double, -0.5},
        {"2147483647 + 1", M::Add, Int(2147483647), Int(1), Kind::Int, IntMin},
        {"-2147483648 - 1", M::Sub, Int(IntMin), Int(1), Kind::Int, 2147483647},
        {"65536 * 65536", M::Mult, Int(65536), Int(65536), Kind::Int, 0},
        {"true * 3", M::Mult, Bool(true), Int(3), Kind::Int, 3},
        {"7 / 2", M::Div, Int(7), Int(2), Kind::Double, 3.5},
        {"1 / 0", M::Div, Int(1), Int(0), Kind::Double, Inf},
        {"0 / 0", M::Div, Int(0), Int(0), Kind::Double, NaN},
        {"true / true", M::Div, Bool(true), Bool(true), Kind::Double, 1.0},
        {"7 % 3", M::Modulo, Int(7), Int(3), Kind::Int, 1},
        {"-7 % 3", M::Modulo, Int(-7), Int(3), Kind::Int, -1},
        {"7 % -3", M::Modulo, Int(7), Int(-3), Kind::Int, 1},
        {"-2147483648 % -1", M::Modulo, Int(IntMin), Int(-1), Kind::Int, 0},
        {"true % 2", M::Modulo, Bool(true), Int(2), Kind::Int, 1},
        {"7 % 2.5", M::Modulo, Int(7), Double(2.5), Kind::Double, 2.0},
        {"7.5 % 2", M::Modulo, Double(7.5), Int(2), Kind::Double, 1.5},
        {"-7.5 % 2", M::Modulo, Double(-7.5), Int(2), Kind::Double, -1.5},
        {"5.0 % 0", M::Modulo, Double(5.0), Int(0), Kind::Double, NaN},
        {"inf % 2", M::Modulo, Double(Inf), Int(2), Kind::Double, NaN},
        {"3 % inf", M::Modulo, Double(3), Double(Inf), Kind::Double, 3},
    };
    for (const Case& c : cases) ExpectConstant(c.op(c.x, c.y), c.kind, c.value, c.what);
}

TEST(Arithmetic, UnaryFunctions) {
    struct Case {
        const char* what;
        Unary op;
        Translation x;
        Kind kind;
        double value;
    };
    // Round takes halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while Truncate
    // cuts towards zero. NaN and values beyond the integer range, such as 3.0e9, give the smallest
    // integer. Negating the smallest integer wraps back to itself. Abs returns a double even for
    // an integer.
    const Case cases[] = {
        {"Neg true", M::Neg, Bool(true), Kind::Int, -1},
        {"Neg -2147483648", M::Neg, Int(IntMin), Kind::Int, IntMin},
        {"Neg 0.0", M::Neg, Double(0.0), Kind::Double, -0.0},
        {"Round 2.5", M::Round, Double(2.5), Kind::Int, 2},
        {"Round 3.5", M::Round, Double(3.5), Kind::Int, 4},
        {"Round -2.5", M::Round, Double(-2.5), Kind::Int, -2},
        {"Round 2.6", M::Round, Double(2.6), Kind::Int, 3},
        {"Round 3.0e9", M::Round, Double(3.0e9), Kind::Int, IntMin},
        {"Round NaN", M::Round, Double(NaN), Kind::Int, IntMin},
        {"Truncate -2.7", M::Truncate, Double(-2.7), Kind::Int, -2},
        {"Truncate true", M::Truncate, Bool(true), Kind::Int, 1},
        {"Abs -3", M::Abs, Int(-3), Kind::Double, 3.0},
        {"Sqrt -1", M::Sqrt, Int(-1), Kind::Double, NaN},
        {"Log 0", M::Log, Int(0), Kind::Double, -Inf},
        {"Exp 0", M::Exp, Bool(false), Kind::Double, 1.0},
        {"Cos 0", M::Cos, Double(0), Kind::Double, 1.0},
        {"Tanh 0", M::Tanh, Double(0), Kind::Double, 0.0},
    };
    for (const Case& c : cases) ExpectConstant(c.op(c.x), c.kind, c.value, c.what);
    // 0.0 and -0.0 compare equal, so the sign bit is tested on its own.
    EXPECT_TRUE(std::signbit(std::get<DoubleTranslation>(M::Neg(Double(0.0))).Value.ConstValue().Item()));
    // The operands are chosen to expose a swap: Atan2(0, 1) would be 0, and Pow(10, 2) would be
    // 100.
    ExpectConstant(M::Atan2(Int(1), Int(0)), Kind::Double, std::numbers::pi / 2, "Atan2(1, 0)");
    ExpectConstant(M::Pow(Int(2), Int(10)), Kind::Double, 1024.0, "Pow(2, 10)");
}

TEST(Arithmetic, WrongOperandsAreRefused) {
    // A bad operand is refused on either side: on the left here, on the right in the next two
    // lines.
    EXPECT_EQ(TranslationError([] { M::Add(String("a"), Int(1)); }), "Expected numeric operands.");
    EXPECT_EQ(TranslationError([] { M::Div(Int(1), String("a")); }), "Expected numeric operands.");
    EXPECT_EQ(TranslationError([] { M::Pow(Int(1), String("a")); }), "Expected numeric operands.");
    EXPECT_EQ(TranslationError([] { M::Neg(String("a")); }), "Expected a numeric operand.");
    EXPECT_EQ(TranslationError([] { M::Round(String("a")); }), "Expected a numeric operand.");
    EXPECT_EQ(TranslationError([] { M::Sin(String("a")); }), "Expected a numeric operand.");
    // The elements are numeric, so it is the array shape that the binary operators refuse. Neg, in
    // the next test, does accept an array.
    auto array = DoubleArray(CompCase::ConstTranslation, 1, 2);
    EXPECT_EQ(TranslationError([&] { M::Mult(array, Int(1)); }), "Expected to see two scalar arguments.");
    EXPECT_EQ(TranslationError([&] { M::Atan2(Int(1), array); }), "Expected to see two scalar arguments.");
}

TEST(Arithmetic, ResultsStandAtTheHigherLevelAndAreComputedAtEachEvaluation) {
    // The grid runs from 0 to 4 in steps of 1, so grid point n lies at time n.
    InRun(MakeSpecs(0, 4, 1), [](const SimRun& r) {
        // parameter + dynamics: a dynamics
        auto sum = M::Add(DoubleAt(CompCase::ParameterTranslation, 10), M::Time());
        EXPECT_EQ(LevelOf(sum), CompCase::DynamicsTranslation);
        // The sum is computed afresh at each point: 10 + 2 here and 10 + 3 on the next line.
        EXPECT_EQ(NumberAt(sum, GridPoint(r, 2)), 12.0);
        EXPECT_EQ(NumberAt(sum, GridPoint(r, 3)), 13.0);
        // simulation-level integers wrap when evaluated
        auto big = IntTranslation{SimulationTranslation(TranslationItem(Q::SimulationBuilder::Return(2147483647)))};
        // The constant true counts as 1 and the result stands at the simulation level of the other
        // operand, so 2147483647 + 1 wraps only on evaluation.
        auto wrapped = M::Add(big, Bool(true));
        EXPECT_EQ(LevelOf(wrapped), CompCase::SimulationTranslation);
        EXPECT_EQ(NumberAt(wrapped, GridPoint(r, 0)), IntMin);

        // Neg of a dynamics-level double array: same level and shape.
        auto negated = std::get<DoubleTranslation>(M::Neg(DoubleArray(CompCase::DynamicsTranslation, 1, -2))).Value;
        ASSERT_EQ(negated.Case(), CompCase::DynamicsTranslation);
        const auto& a = negated.DynamicsValue().Array<1>();
        // Must stop the test on a wrong size, because the next lines index both elements.
        ASSERT_EQ(a.Array.size(), 2u);
        EXPECT_EQ(a.Array[0].Invoke(GridPoint(r, 0)), -1.0);
        EXPECT_EQ(a.Array[1].Invoke(GridPoint(r, 0)), 2.0);

        // Round turns a double into an integer for computed values too, not just for constants.
        auto rounded = M::Round(M::Time());
        EXPECT_TRUE(std::holds_alternative<IntTranslation>(rounded));
        EXPECT_EQ(NumberAt(rounded, GridPoint(r, 3)), 3.0);
    });
}

// An integer remainder by zero is an error with a message, never a trap: at once for constants,
// and for computed operands through the run's own failure, the run ending with that message.
TEST(Arithmetic, IntegerRemainderByZeroFailsTheRunWithAMessage) {
    try {
        M::Modulo(Int(7), Int(0));
        ADD_FAILURE() << "no error for a constant remainder by zero";
    } catch (const TranslationException&) {
        // This handler stands before the general one, so a translation error fails the test
        // whatever its message says.
        ADD_FAILURE() << "a remainder by zero is not a translation error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Attempted to divide by zero.");
    }

    // The divisor is 2, 1, 0 at iterations 0, 1, 2, so the failure comes in the middle of the run
    // and not at translation.
    Translation divisor = IntTranslation{DynamicsTranslation(
        TranslationItem(Q::Dynamics<std::int32_t>([](const Q::Point& p) { return 2 - p.Iteration; })))};
    auto run = [&] {
        return Q::SimulationModule::RunBySeriesIndex(1, 0, MakeSpecs(0, 4, 1), Sim<double>([&](const SimRun& r) {
            Translation remainder = M::Modulo(Int(7), divisor);  // translated inside the run
            double sum = 0;
            // Point 0 adds 7 % 2 = 1 and point 1 adds 7 % 1 = 0. Point 2 divides by zero, so
            // points 3 and 4 are not reached.
            for (std::int32_t n = 0; n <= 4; ++n) sum += NumberAt(remainder, GridPoint(r, n));
            return sum;
        }));
    };
    try {
        run();
        ADD_FAILURE() << "the run did not fail";
    } catch (const std::domain_error& e) {
        // Only std::domain_error is caught here; another exception type would escape and fail the
        // test.
        EXPECT_STREQ(e.what(), "Attempted to divide by zero.");
    }
}

TEST(Arithmetic, IntTimingStatsAddObservesTheValueAtTheCurrentTime) {
    InRun(MakeSpecs(0, 4, 1), [](const SimRun& r) {
        auto empty = Translation(IntTimingStatsTranslation{ConstTranslation(TranslationItem(Q::IntTimingStats{}))});
        auto added = M::IntTimingStatsAdd(empty, Double(4.4));
        const auto& stats = std::get<IntTimingStatsTranslation>(added).Value;
        // The statistics and the value are both constants, yet the result is a dynamics because
        // the observation is stamped with the current time.
        ASSERT_EQ(stats.Case(), CompCase::DynamicsTranslation);
        Q::IntTimingStats at2 = stats.DynamicsValue().Item().Invoke(GridPoint(r, 2));
        EXPECT_EQ(at2.Count(), 1);
        // The statistics hold integers, so 4.4 is recorded as 4. This value cannot tell rounding
        // from truncation.
        EXPECT_EQ(at2.Last(), 4);
        // The time comes from the point of evaluation, grid point 2, and not from the moment of
        // translation.
        EXPECT_EQ(at2.LastTime(), 2.0);
    });
    auto stats = Translation(IntTimingStatsTranslation{TransactTranslation(TranslationItem(TransactLevel::FromConst(Q::IntTimingStats{})))});
    // Adding needs the current time and so works at the dynamics level; statistics at the transact
    // level cannot be brought there.
    EXPECT_EQ(TranslationError([&] { M::IntTimingStatsAdd(stats, Int(1)); }), "Cannot convert Block to Dynamics.");
    EXPECT_EQ(TranslationError([&] { M::IntTimingStatsAdd(Int(1), Int(1)); }),
              "Expected to see an integer-based sampling statistics.");
}
