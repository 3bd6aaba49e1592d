/*
 * Checks the operator and literal terms: the type each gets from its operands, the text it prints,
 * and what it resolves to. The typing tests share a fixture whose system holds a table unit and a
 * continuous unit, and they resolve their terms in units made for the purpose. Printing and
 * IsNumber are checked on unresolved terms and need no system. Operators are passed to Make as
 * numbers, and the expected texts show which number stands for which sign.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "../CompTesting.h"
#include "TermTesting.h"
#include "equation-language/computations/terms/numeric/BooleanTerm.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/InlineConditionTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/numeric/LogicalDiTerm.h"
#include "equation-language/computations/terms/numeric/LogicalMonoTerm.h"
#include "equation-language/computations/terms/numeric/NumericDiTerm.h"
#include "equation-language/computations/terms/numeric/NumericMonoTerm.h"
#include "equation-language/computations/terms/numeric/NumericPolyTerm.h"
#include "equation-language/computations/terms/numeric/RelationTerm.h"
#include "equation-language/computations/terms/variables/TimeTerm.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;
using namespace Terms;

CompTermPtr I(std::int32_t v) { return IntegerTerm::Make(v); }
CompTermPtr D(double v) { return DoubleTerm::Make(v); }
CompTermPtr B(bool v) { return BooleanTerm::Make(v); }
CompTermPtr Var(const char* name) { return VariableTerm::Make(name); }

// A system with a time built-in, a table unit "tab" and a continuous double unit "c".
struct TypingFixture : ::testing::Test {
    TermSystem t;
    void SetUp() override {
        t.Unit("tab").SetRawExpr(Testing::Typed(CompType::Table()));
        t.Unit("c").SetRawExpr(Testing::Typed(CompType::Scalar()));
    }
    // The type of the term resolved in a fresh unit.
    const CompType* TypeOf(const CompTermPtr& term) {
        // The count gives each call a unit of its own, x1, x2 and so on, so no earlier formula
        // carries over.
        CompUnit& x = t.Unit("x" + std::to_string(++made));
        // Hands out a bare pointer that does not keep the type alive, and the tests compare it by
        // address. That works only as long as a CompType accessor gives the same shared object at
        // each call.
        return TermSystem::Set(x, term)->GetSignal().Type.get();
    }
    int made = 0;
};

TEST_F(TypingFixture, TypesFollowTheOperandsReduced) {
    const CompType* DI = CompType::DiscreteInteger().get();
    const CompType* DD = CompType::DiscreteScalar().get();
    const CompType* DB = CompType::DiscreteBoolean().get();
    const CompType* CD = CompType::Scalar().get();
    const CompType* CB = CompType::Boolean().get();
    const CompType* Err = Types::InstructionType::Error().get();
    struct Case {
        const char* label;
        CompTermPtr term;
        const CompType* type;
    };
    // Division and power give a scalar even for two integers, while + and * stay integer, also
    // with true as an operand. A continuous condition is enough to make the result continuous: if
    // c then 1 else 2 is an integer, but not a discrete one. A table as operand, condition or
    // branch gives the error type and no exception, and so does the unknown operator 8.
    const Case cases[] = {
        {"1 + 2", NumericDiTerm::Make(I(1), I(2), 0), DI},
        {"1 / 2", NumericDiTerm::Make(I(1), I(2), 3), DD},
        {"time + 1", NumericDiTerm::Make(TimeTerm::Make(), I(1), 0), CD},
        {"true * 2", NumericDiTerm::Make(B(true), I(2), 2), DI},
        {"mod (5, 2.5)", NumericDiTerm::Make(I(5), D(2.5), 5), DD},
        {"2 ^ 2", NumericDiTerm::Make(I(2), I(2), 4), DD},
        {"int (2.7)", NumericMonoTerm::Make(D(2.7), 3), DI},
        {"int (c)", NumericMonoTerm::Make(Var("c"), 3), CompType::Integer().get()},
        {"(- true)", NumericMonoTerm::Make(B(true), 0), DI},
        {"abs (1)", NumericMonoTerm::Make(I(1), 1), DI},
        {"sqrt (4)", NumericMonoTerm::Make(I(4), 2), DD},
        {"tab + 1", NumericDiTerm::Make(Var("tab"), I(1), 0), Err},
        {"(! 2.5)", LogicalMonoTerm::Make(D(2.5)), DB},
        {"(! c)", LogicalMonoTerm::Make(Var("c")), CB},
        {"true && c", LogicalDiTerm::Make(B(true), Var("c"), 0), CB},
        {"true == 1.5", RelationTerm::Make(B(true), D(1.5), 0), DB},
        {"tab < 1", RelationTerm::Make(Var("tab"), I(1), 2), Err},
        {"1 >= tab", RelationTerm::Make(I(1), Var("tab"), 5), Err},
        {"if 1.5 then 1 else 2", InlineConditionTerm::Make(D(1.5), I(1), I(2)), DI},
        {"if c then 1 else 2", InlineConditionTerm::Make(Var("c"), I(1), I(2)), CompType::Integer().get()},
        {"if true then 1 else 2.5", InlineConditionTerm::Make(B(true), I(1), D(2.5)), DD},
        {"if tab then 1 else 2", InlineConditionTerm::Make(Var("tab"), I(1), I(2)), Err},
        {"if true then tab else 2", InlineConditionTerm::Make(B(true), Var("tab"), I(2)), Err},
        {"unknown operator", NumericDiTerm::Make(I(1), I(2), 8), Err},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The streamed call runs only when the comparison fails; it then resolves the term once
        // more, in another unit, to print the type.
        EXPECT_EQ(TypeOf(c.term), c.type) << TypeOf(c.term)->ToString();
    }
}

TEST_F(TypingFixture, ARelationKeepsItsOperandsLatestSignals) {
    auto relation = RelationTerm::Make(I(1), Var("c"), 2);
    // The cast is unchecked and relies on a relation resolving to a RelationTerm again.
    auto resolved = std::static_pointer_cast<const RelationTerm>(TermSystem::Set(t.Unit("r"), relation));
    // Called for its side effect: the two operand signals read below are the ones kept from this
    // call.
    resolved->GetSignal();
    EXPECT_EQ(resolved->LeftSignal().Type, CompType::DiscreteInteger());
    EXPECT_EQ(resolved->RightSignal().Type, CompType::Scalar());
    t.Unit("c").SetRawExpr(Testing::Typed(CompType::DiscreteBoolean()));
    // The same term object is asked again after c was retyped, and it must then hold c's new type
    // and not the one kept from the first call.
    resolved->GetSignal();
    EXPECT_EQ(resolved->RightSignal().Type, CompType::DiscreteBoolean());
}

TEST(OperatorTermTest, TextForms) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        CompTermPtr term;
        const char* text;
    };
    // A negative literal is bracketed without a blank, as (-3), and a minus applied to a term has
    // one, as (- x), so the text keeps the two apart. A whole double prints like an integer, and a
    // missing left operand leaves its place empty, as in ( + b).
    const Case cases[] = {
        {D(-0.5), "(-0.5)"},
        {D(2), "2"},
        {D(0.5), "0.5"},
        {D(1e20), "1E+20"},
        {D(inf), "infinity"},
        {D(-inf), "(- infinity)"},
        {D(std::nan("")), "nan"},
        {I(-3), "(-3)"},
        {I(42), "42"},
        {B(true), "true"},
        {B(false), "false"},
        {NumericMonoTerm::Make(Var("x"), 0), "(- x)"},
        {NumericMonoTerm::Make(Var("x"), 1), "abs (x)"},
        {NumericMonoTerm::Make(Var("x"), 3), "int (x)"},
        {NumericMonoTerm::Make(Var("x"), 10), "arcsin (x)"},
        {NumericMonoTerm::Make(Var("x"), 15), "tanh (x)"},
        {NumericDiTerm::Make(Var("a"), Var("b"), 0), "(a + b)"},
        {NumericDiTerm::Make(nullptr, Var("b"), 0), "( + b)"},
        {NumericDiTerm::Make(Var("a"), Var("b"), 4), "(a ^ b)"},
        {NumericDiTerm::Make(Var("a"), Var("b"), 5), "mod (a, b)"},
        {NumericDiTerm::Make(D(8), D(2), 6), "log (8, 2)"},
        {NumericDiTerm::Make(Var("a"), Var("b"), 7), "arctan (a, b)"},
        {NumericPolyTerm::Make(1, {Var("a"), I(2), D(-1.5)}), "max (a, 2, (-1.5))"},
        {LogicalMonoTerm::Make(Var("x")), "(! x)"},
        {LogicalDiTerm::Make(Var("a"), Var("b"), 0), "(a && b)"},
        {LogicalDiTerm::Make(Var("a"), Var("b"), 1), "(a || b)"},
        {RelationTerm::Make(Var("a"), Var("b"), 1), "(a != b)"},
        {RelationTerm::Make(Var("a"), Var("b"), 3), "(a <= b)"},
        {InlineConditionTerm::Make(Var("c"), Var("a"), Var("b")), "inline if c then a else b"},
        {TimeTerm::Make(), "time"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.term->ToString(), c.text);
    // Each number lies past the known ones: 15 is tanh and 5 is >=, so 16 and 6 have no text.
    // Printing throws here, whereas typing a NumericDiTerm with the unknown operator 8 gives the
    // error type.
    EXPECT_THROW(NumericMonoTerm::Make(Var("x"), 16)->ToString(), InvalidOperationException);
    EXPECT_THROW(RelationTerm::Make(Var("a"), Var("b"), 6)->ToString(), InvalidOperationException);
    EXPECT_THROW(LogicalMonoTerm::Make(Var("x"), 1)->ToString(), InvalidOperationException);
    EXPECT_THROW(NumericPolyTerm::Make(5, {Var("a")})->ToString(), InvalidOperationException);
}

// Integer 1 and double 1.0 both match 1, but true does not count as a number. A nan equals
// nothing, and 0 + 1 fails because the sum is not worked out for this question.
TEST(OperatorTermTest, IsNumberHoldsOnlyForEqualNumericLiterals) {
    EXPECT_TRUE(I(1)->IsNumber(1));
    EXPECT_TRUE(D(1.0)->IsNumber(1));
    EXPECT_FALSE(D(1.5)->IsNumber(1));
    EXPECT_FALSE(B(true)->IsNumber(1));
    EXPECT_FALSE(D(std::nan(""))->IsNumber(0));
    EXPECT_FALSE(NumericDiTerm::Make(I(0), I(1), 0)->IsNumber(1));
}

TEST(OperatorTermTest, LiteralsAndOperatorsAreTheirOwnForms) {
    TermSystem t;
    CompUnit& x = t.Unit("x");
    x.Unlock();
    CompTermPtr one = I(1);
    // Compares pointers: a literal hands back itself in both forms, while the sum further down
    // must come back as a new object. Both are resolved by hand and not through Set, so the test
    // unlocks x before and locks it afterwards.
    EXPECT_EQ(one->GetResolvent(x), one);
    EXPECT_EQ(one->GetInitial(x), one);
    EXPECT_EQ(one->GetParameter(), CompParameter::FromInt(1));
    EXPECT_EQ(D(0.5)->GetParameter(), CompParameter::FromDouble(0.5));
    EXPECT_EQ(B(true)->GetParameter(), CompParameter::FromBoolean(true));
    // An operator over literals is rebuilt, never folded, and has no parameter.
    auto sum = NumericDiTerm::Make(one, I(2), 0);
    CompTermPtr resolved = sum->GetResolvent(x);
    EXPECT_NE(resolved, sum);
    EXPECT_EQ(resolved->ToString(), "(1 + 2)");
    EXPECT_EQ(resolved->GetParameter(), std::nullopt);
    x.Lock();
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
