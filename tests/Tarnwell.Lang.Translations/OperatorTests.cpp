/*
 * Checks the logical operators, the comparisons and Not on translations, along with their forms
 * for optional operands. And and Or take their right operand lazily: the tests count its runs, or
 * make it throw, to show when the left operand alone decides. That moment depends on the level of
 * the left operand: while a constant or parameter is combined in the run, or later at a point or
 * for a transact. The comparisons are checked for the common kind of their operands, for the level
 * of the result and for the exact refusal messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "ModelTesting.h"
#include "Tarnwell.Lang.Translations/TranslationOperators.h"
#include "TransactTesting.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

namespace {

namespace Ops = TranslationOperators;
namespace OptOps = TranslationOptionOperators;

// A lazy operand that counts its runs and yields x.
M::LazyTranslation Right(int& runs, Translation x) {
    // Holds the counter by reference, so runs must outlive the operand; x is copied into the
    // closure.
    return M::LazyTranslation([&runs, x](const SimRun&) {
        ++runs;
        return x;
    });
}

// A right operand whose translation fails.
M::LazyTranslation Failing() {
    // Throws only when it is run, so a test that uses it and succeeds has shown that the right
    // operand was left alone.
    return M::LazyTranslation([](const SimRun&) -> Translation { throw TranslationException("right operand failed"); });
}

// Returns a reference into x, so x must outlive its use. A translation of another kind throws
// std::bad_variant_access.
const TranslationComp<bool>& BoolOf(const Translation& x) { return std::get<BooleanTranslation>(x).Value; }

bool ConstBool(const Translation& x) { return BoolOf(x).ConstValue().Item(); }

// The boolean at a point (any level below the transact level) as 1 or 0.
double Truth(const Translation& x, const Q::Point& p) { return NumberAt(x, p); }

Translation BoolParameter(bool x) { return BooleanTranslation{ParameterTranslation(TranslationItem(Q::ParameterBuilder::Return(x)))}; }

}  // namespace

TEST(LogicalOperators, AConstantLeftOperandDecidesNowAndNeverRunsTheRightOneWhenItCan) {
    InRun(MakeSpecs(0, 4, 1), [](const SimRun& r) {
        // False decides And and true decides Or; the 0.5 below counts as true because it is not
        // zero.
        EXPECT_FALSE(ConstBool(Ops::And(Bool(false), Failing()).Invoke(r)));
        EXPECT_TRUE(ConstBool(Ops::Or(Bool(true), Failing()).Invoke(r)));
        EXPECT_TRUE(ConstBool(Ops::Or(Double(0.5), Failing()).Invoke(r)));

        // Otherwise the right operand is the result, at its own level, converted to booleans.
        int runs = 0;
        // Zero at time 2 and one at time 3, so the converted boolean is false and then true.
        Translation dynamic = Dynamic([](const Q::Point& p) { return p.Time - 2; });
        Translation t = Ops::And(Bool(true), Right(runs, dynamic)).Invoke(r);
        EXPECT_EQ(LevelOf(t), CompCase::DynamicsTranslation);
        EXPECT_EQ(Truth(t, GridPoint(r, 2)), 0);
        EXPECT_EQ(Truth(t, GridPoint(r, 3)), 1);
        // The right operand ran once, when the operator was invoked; the two evaluations at points
        // did not run it again.
        EXPECT_EQ(runs, 1);
        // Here the left operand does not decide, so the right 0 is run and becomes a constant
        // false.
        EXPECT_FALSE(ConstBool(Ops::Or(Int(0), Right(runs, Int(0))).Invoke(r)));
        // The right operand's kind is checked when it is run.
        auto wrongKind = Ops::And(Bool(true), Right(runs, String("a")));
        // Building the operator with a String on the right succeeded; the error comes from Invoke.
        EXPECT_EQ(TranslationError([&] { wrongKind.Invoke(r); }), "Expected to see a boolean computation.");
    });
}

TEST(LogicalOperators, ARunLevelLeftOperandDecidesOncePerRun) {
    InRun(MakeSpecs(0, 4, 1), [](const SimRun& r) {
        int runs = 0;
        // The parameter is read within the run, so the result is already a constant and the right
        // operand stays unused.
        EXPECT_FALSE(ConstBool(Ops::And(BoolParameter(false), Right(runs, Bool(true))).Invoke(r)));
        EXPECT_EQ(runs, 0);
        // The left operand is true, so the result takes the level of the right one, which is
        // higher than that of the parameter.
        Translation t = Ops::And(BoolParameter(true), Right(runs, Dynamic([](const Q::Point&) { return 1.0; }))).Invoke(r);
        EXPECT_EQ(LevelOf(t), CompCase::DynamicsTranslation);
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(ConstBool(Ops::Or(BoolParameter(true), Failing()).Invoke(r)));
    });
}

TEST(LogicalOperators, APointOrTransactLeftOperandDecidesWhereItIsEvaluated) {
    Log log;
    // Counts across the whole test and is checked after the run.
    int runs = 0;
    InBlockRun([&](const SimRun& r) {
        // False before time 2 and true from then on, so And needs its right operand only from time
        // 2.
        Translation late = Dynamic([](const Q::Point& p) { return p.Time >= 2 ? 1.0 : 0.0; });
        Translation t = Ops::And(late, Right(runs, Dynamic([](const Q::Point& p) { return p.Time - 3; }))).Invoke(r);
        EXPECT_EQ(LevelOf(t), CompCase::DynamicsTranslation);
        EXPECT_EQ(Truth(t, GridPoint(r, 1)), 0);
        EXPECT_EQ(runs, 0);
        // At time 3 the left operand is true, but the right one is 3 - 3 = 0; at time 4 it is 1.
        EXPECT_EQ(Truth(t, GridPoint(r, 3)), 0);
        EXPECT_EQ(Truth(t, GridPoint(r, 4)), 1);
        EXPECT_EQ(runs, 1);  // once, at the first point where the left operand does not decide

        // A transact-level or array right operand fails where it is evaluated.
        Translation block = Ops::Or(Dynamic([](const Q::Point&) { return 0.0; }), Right(runs, DoubleAt(CompCase::TransactTranslation, 1)))
                                .Invoke(r);
        // Invoke went through. The level of the right operand matters only once the false left
        // operand sends the evaluation on to it.
        EXPECT_EQ(TranslationError([&] { Truth(block, GridPoint(r, 0)); }), "Cannot convert Block to Dynamics.");
        Translation array =
            Ops::Or(Dynamic([](const Q::Point&) { return 0.0; }), Right(runs, DoubleArray(CompCase::ConstTranslation, 1, 2)))
                .Invoke(r);
        EXPECT_EQ(TranslationError([&] { Truth(array, GridPoint(r, 0)); }), "Expected to see a scalar item.");

        // Per transact: the transacts entering before time 2 are decided by the left operand alone.
        Translation perTransact = Ops::Or(BooleanTranslation{TransactTranslation(TranslationItem(TransactLevel::FromDynamics(
                                              Q::DynamicsModule::Map([](double time) { return time < 2; }, Q::DynamicsModule::Time()))))},
                                          Right(runs, Bool(false)))
                                      .Invoke(r);
        // The transact at time 1 sees time < 2 and gets true; the one at time 3 goes on to the
        // right operand, which is false.
        Enter(log, r, 1, BlockOf(BoolOf(perTransact)));
        Enter(log, r, 3, BlockOf(BoolOf(perTransact)));
    });
    EXPECT_EQ(log, (Log{{"true", 1, 0}, {"false", 3, 0}}));
    // One run of the right operand for each of t, block, array and perTransact.
    EXPECT_EQ(runs, 4);
}

TEST(LogicalOperators, TheLeftOperandMustBeANumericScalar) {
    // No Invoke here: unlike the right operand, the left one is checked as soon as the operator is
    // built.
    EXPECT_EQ(TranslationError([] { Ops::And(String("a"), Failing()); }), "Expected to see a boolean computation.");
    EXPECT_EQ(TranslationError([] { Ops::Or(DoubleArray(CompCase::ConstTranslation, 0, 1), Failing()); }),
              "Expected to see a scalar item.");
}

TEST(LogicalOperators, TheOptionFormsPassAbsentOperandsThrough) {
    InRun(MakeSpecs(0, 4, 1), [](const SimRun& r) {
        int runs = 0;
        auto none = [&runs](const SimRun&) {
            ++runs;
            return TranslationOption::None();
        };
        O::LazyOption absent(none);
        // An absent right operand counts as false.
        TranslationOption a = OptOps::And(O::FromBoolean(true), absent).Invoke(r);
        ASSERT_TRUE(O::IsSome(a));
        EXPECT_FALSE(ConstBool(O::Get(a)));
        // An absent right operand still has to be run to find out that it is absent.
        EXPECT_EQ(runs, 1);
        // An absent left operand gives NoneTranslation in every run, the right one never run.
        auto b = OptOps::Or(TranslationOption::None(), absent);
        EXPECT_FALSE(O::IsSome(b.Invoke(r)));
        EXPECT_FALSE(O::IsSome(OptOps::And(O::FromIndex(O::FromInt(1)), absent).Invoke(r)));
        // Still the single run from the first And, so neither of the two calls above ran its right
        // operand.
        EXPECT_EQ(runs, 1);

        EXPECT_FALSE(O::IsSome(OptOps::Not(TranslationOption::None())));
        EXPECT_FALSE(O::IsSome(OptOps::Less(TranslationOption::None(), O::FromInt(1))));
        EXPECT_FALSE(O::IsSome(OptOps::Equal(O::FromInt(1), TranslationOption::None())));
        // The integer 2 is compared with 2.0 as doubles, which makes them equal.
        EXPECT_TRUE(ConstBool(O::Get(OptOps::GreaterOrEqual(O::FromInt(2), O::FromDouble(2.0)))));
    });
}

TEST(Comparisons, CompareByTheCommonKindOfTheOperands) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Translation x, y;
        // One digit per operator, in the order of the operators array below; the two orders must
        // be changed together.
        std::string expected;  // Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual as 1 and 0
    };
    // The first row reads 1 against true as 1 against 1: Equal, LessOrEqual and GreaterOrEqual
    // hold, which gives 100011. With NaN only NotEqual holds. The last row uses both ends of the
    // 32-bit range, where comparing by subtraction would overflow; its lower end is written as a
    // difference because 2147483648 does not fit an int.
    const Case cases[] = {
        {Int(1), Bool(true), "100011"},
        {Int(2), Double(2.0), "100011"},
        {Int(1), Int(2), "011010"},
        {Double(2.5), Int(2), "010101"},
        {Bool(false), Bool(true), "011010"},
        {Double(nan), Double(1), "010000"},
        {Double(nan), Double(nan), "010000"},
        {Int(-2147483647 - 1), Int(2147483647), "011010"},
    };
    Translation (*operators[])(const Translation&, const Translation&) = {Ops::Equal,   Ops::NotEqual,    Ops::Less,
                                                                          Ops::Greater, Ops::LessOrEqual, Ops::GreaterOrEqual};
    for (const Case& c : cases) {
        std::string answers;
        for (auto op : operators) answers += ConstBool(op(c.x, c.y)) ? "1" : "0";
        EXPECT_EQ(answers, c.expected);
    }
    EXPECT_TRUE(ConstBool(Ops::Equal(String("ab"), String("ab"))));
    EXPECT_TRUE(ConstBool(Ops::NotEqual(String("ab"), String("aB"))));
}

TEST(Comparisons, RefuseWhatTheConversionsRefuse) {
    // A String on either side makes Equal and NotEqual want Strings on both. The ordering
    // operators have no String form: they ask for an integer, or for a Double when the other
    // operand is one.
    EXPECT_EQ(TranslationError([] { Ops::Equal(String("2"), Double(2)); }), "Expected to see a String computation.");
    EXPECT_EQ(TranslationError([] { Ops::NotEqual(Int(2), String("2")); }), "Expected to see a String computation.");
    EXPECT_EQ(TranslationError([] { Ops::Less(String("a"), String("b")); }), "Expected to see an integer computation.");
    EXPECT_EQ(TranslationError([] { Ops::Greater(Double(1), String("b")); }), "Expected to see a Double computation.");
    EXPECT_EQ(TranslationError([] { Ops::Less(DoubleArray(CompCase::ConstTranslation, 1, 2), Double(1)); }),
              "Expected to see two scalar arguments.");
}

TEST(Comparisons, TheResultLiesAtTheHigherLevel) {
    Log log;
    InBlockRun([&](const SimRun& r) {
        // Compares 2 with the time, so the answer is false at time 2 and true at time 3.
        Translation less = Ops::Less(DoubleAt(CompCase::ParameterTranslation, 2), Dynamic([](const Q::Point& p) { return p.Time; }));
        EXPECT_EQ(LevelOf(less), CompCase::DynamicsTranslation);
        EXPECT_EQ(Truth(less, GridPoint(r, 2)), 0);
        EXPECT_EQ(Truth(less, GridPoint(r, 3)), 1);
        // The integer constant is raised in kind to double and in level to the transact, where 3
        // >= 3 holds.
        Translation perTransact = Ops::GreaterOrEqual(DoubleAt(CompCase::TransactTranslation, 3), Int(3));
        Enter(log, r, 1, BlockOf(BoolOf(perTransact)));
    });
    EXPECT_EQ(log, (Log{{"true", 1, 0}}));
}

TEST(Not, NegatesEveryElementAtItsLevel) {
    EXPECT_FALSE(ConstBool(Ops::Not(Double(0.5))));
    EXPECT_TRUE(ConstBool(Ops::Not(Bool(false))));
    // The start index 1 must survive, and 0, 3, 0 become true, false, true.
    Translation ints = IntTranslation{ConstTranslation(TranslationArray1(R1<int>(1, {0, 3, 0})))};
    // Kept in a variable because negated below refers into it.
    Translation not_ = Ops::Not(ints);
    const auto& negated = BoolOf(not_).ConstValue().Array<1>();
    EXPECT_EQ(negated.StartIndex, 1);
    EXPECT_EQ(negated.Array, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(TranslationError([] { Ops::Not(String("a")); }), "Expected to see a boolean computation.");
    InRun(MakeSpecs(0, 4, 1), [](const SimRun& r) {
        // The time minus 1 is zero at time 1, so Not gives true there, and false at time 2.
        Translation d = Ops::Not(Dynamic([](const Q::Point& p) { return p.Time - 1; }));
        EXPECT_EQ(Truth(d, GridPoint(r, 1)), 1);
        EXPECT_EQ(Truth(d, GridPoint(r, 2)), 0);
    });
}
