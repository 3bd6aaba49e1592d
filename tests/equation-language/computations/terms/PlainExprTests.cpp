/*
 * Checks the expressions that a unit holds as its raw formula and as its resolved form: which
 * class a raw expression turns into, what term it stands for, and what signal it has. The unit's
 * level decides much of this: the same formula stays a plain one on an ordinary unit and becomes a
 * constant on a constant or initial unit. An expression made with a null unit is a raw one, tied
 * to no unit until SetRawExpr or GetResolvent resolves it for one.
 */
#include <gtest/gtest.h>

#include "../CompTesting.h"
#include "TermTesting.h"
#include "equation-language/computations/exprs/ConstantExpr.h"
#include "equation-language/computations/exprs/DiscreteExpr.h"
#include "equation-language/computations/exprs/DoActionExpr.h"
#include "equation-language/computations/exprs/InitExpr.h"
#include "equation-language/computations/exprs/NumericPolyExpr.h"
#include "equation-language/computations/exprs/ReferenceExpr.h"
#include "equation-language/computations/exprs/ResultExpr.h"
#include "equation-language/computations/exprs/RunIndexExpr.h"
#include "equation-language/computations/exprs/TimeExpr.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/numeric/NumericDiTerm.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"
#include "model/events/NotSupportedException.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;
using namespace Exprs;
using Terms::DoubleTerm;
using Terms::IntegerTerm;
using Terms::VariableTerm;

CompTermPtr Var(const char* name) { return VariableTerm::Make(name); }

// Compares the exact dynamic type, so an object of a derived class does not match, unlike with
// dynamic_cast. A null pointer gives false before it is dereferenced.
template <typename T>
bool Is(const CompExprPtr& e) {
    return e && typeid(*e) == typeid(T);
}

TEST(PlainExprTest, AFormulaOnAConstantUnitIsAConstantAndItsInitialFormAlwaysIs) {
    TermSystem t;
    CompUnit& a = t.Unit("a");
    TermSystem::Set(a, DoubleTerm::Make(1.0));
    CompUnit& c = t.Unit("c");
    // Set before the formula, so that the formula is resolved for a constant unit; v below gets
    // the same formula at its ordinary level.
    c.SetLevel(CompLevel::Constant);
    TermSystem::Set(c, Var("a"));
    EXPECT_TRUE(Is<ConstantExpr>(c.Resolvent()));
    EXPECT_EQ(c.Resolvent()->ToString(), "const (a)");
    EXPECT_EQ(c.Resolvent()->ToTerm()->ToString(), "const (a)");
    CompUnit& v = t.Unit("v");
    TermSystem::Set(v, Var("a"));
    EXPECT_TRUE(Is<TermExpr>(v.Resolvent()));
    EXPECT_TRUE(Is<ConstantExpr>(v.Initial()->Resolvent()));
    // The initial unit of v reads a's initial unit instead of a, so a start value is built from
    // start values.
    EXPECT_EQ(v.Initial()->Inputs().ToVector(), std::vector<CompUnit*>{a.Initial()});
    // The discrete form likewise.
    CompUnit& d = t.Unit("d");
    d.SetRawExpr(DiscreteExpr::Make(nullptr, Var("a")));
    EXPECT_TRUE(Is<DiscreteExpr>(d.Resolvent()));
    EXPECT_TRUE(Is<ConstantExpr>(d.Initial()->Resolvent()));
    EXPECT_EQ(d.Resolvent()->ToTerm()->ToString(), "discrete (a)");
}

TEST(PlainExprTest, AUnitReferringToItsInitialUnitHoldsItsStartValue) {
    TermSystem t;
    CompUnit& a = t.Unit("a");
    TermSystem::Set(a, DoubleTerm::Make(2.0));
    CompUnit& u = t.Unit("u");
    CompUnit& i = *u.Initial();
    // The first argument is the unit to read, the second the formula for that unit's start. So a
    // appears in u's text but not among u's inputs: it is the initial unit that reads it.
    u.SetRawExpr(ReferenceExpr::Make(i, TermExpr::Make(nullptr, Var("a"))));
    EXPECT_EQ(u.Inputs().ToVector(), std::vector<CompUnit*>{&i});
    EXPECT_EQ(u.Resolvent()->ToString(), "reference (u.(init), a)");
    EXPECT_EQ(u.Resolvent()->ToTerm()->ToString(), "u.(init)");
    // The initial unit resolves the start expression for itself.
    EXPECT_EQ(i.Inputs().ToVector(), std::vector<CompUnit*>{&a});
    EXPECT_TRUE(Is<ConstantExpr>(i.Resolvent()));
    EXPECT_TRUE(u.IsResolved());
}

TEST(PlainExprTest, InitResolvesToTheInitialFormAndHasNoValueOfItsOwn) {
    TermSystem t;
    CompUnit& a = t.Unit("a");
    TermSystem::Set(a, DoubleTerm::Make(2.0));
    auto init = std::make_shared<const InitExpr>(TermExpr::Make(nullptr, Var("a")));
    EXPECT_THROW(init->GetSignal(), NotSupportedException);
    EXPECT_THROW(init->GetParameter(), NotSupportedException);
    EXPECT_EQ(init->ToString(), "init (a)");
    EXPECT_EQ(init->ToTerm()->ToString(), "init (a)");
    CompUnit& x = t.Unit("x");
    // The raw init has no signal, but resolving it on a unit does away with it: x ends up with a
    // constant over a.(init), the same form that an initial unit gets.
    x.SetRawExpr(init);
    EXPECT_TRUE(Is<ConstantExpr>(x.Resolvent()));
    EXPECT_EQ(x.Inputs().ToVector(), std::vector<CompUnit*>{a.Initial()});
}

TEST(PlainExprTest, TermsOfInitialUnitsAreInitialValuesOverConstants) {
    TermSystem t;
    CompUnit& x = t.Unit("x");
    CompUnit& i = *x.Initial();
    struct Case {
        CompExprPtr expr;
        const char* onUnit;
        const char* onInitial;
    };
    // The same operands are tried on x and on x.(init). On x the mean stays mean (a, b); on the
    // initial unit it becomes init (mean (const (a), const (b))), with const around each operand
    // and init around the whole.
    const Case cases[] = {
        {ResultExpr::Make(&x, Var("a")), "result(a)", nullptr},
        {ResultExpr::Make(&i, Var("a")), nullptr, "init (result(const (a)))"},
        {DoActionExpr::Make(&x, Var("a")), "do! a", nullptr},
        {DoActionExpr::Make(&i, Var("a")), nullptr, "init (do! const (a))"},
        {NumericPolyExpr::Make(&x, 2, {Var("a"), Var("b")}), "mean (a, b)", nullptr},
        {NumericPolyExpr::Make(&i, 2, {Var("a"), Var("b")}), nullptr, "init (mean (const (a), const (b)))"},
        {TimeExpr::Make(&x), "iterant (time)", nullptr},
        {RunIndexExpr::Make(&x), "runIndex", nullptr},
        {RunCountExpr::Make(&x), "runCount", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr->ToString());
        // A row fills one of the two texts, depending on the unit its expression was made for, and
        // leaves the other null.
        EXPECT_EQ(c.expr->ToTerm()->ToString(), c.onUnit ? c.onUnit : c.onInitial);
    }
}

TEST(PlainExprTest, TheDefaultExpressionIsTheResolvedTermAsIsOrAtItsStart) {
    TermSystem t;
    CompUnit& a = t.Unit("a");
    EXPECT_EQ(a.GetDefaultExpr(true), nullptr);
    TermSystem::Set(a, Terms::NumericDiTerm::Make(Var("b"), IntegerTerm::Make(1), 0));
    EXPECT_EQ(a.GetDefaultExpr(true)->ToString(), "(b + 1)");
    // Passing false asks for the value at the start. It is the same term wrapped in init, still
    // held by a TermExpr and not by an InitExpr.
    EXPECT_EQ(a.GetDefaultExpr(false)->ToString(), "init ((b + 1))");
    EXPECT_TRUE(Is<TermExpr>(a.GetDefaultExpr(false)));
}

TEST(PlainExprTest, SignalsOfThePlainExpressions) {
    TermSystem t;
    CompUnit& table = t.Unit("table");
    table.SetRawExpr(Testing::Typed(CompType::Table()));
    CompUnit& action = t.Unit("action");
    action.SetRawExpr(Testing::Typed(CompType::Action()));
    CompUnit& x = t.Unit("x");
    x.Unlock();
    // Resolves the raw expression in x, which is why x is unlocked first, and asks the resolved
    // form for its signal. Operands that name a unit go this way; aggregates over integer literals
    // are asked directly.
    auto signal = [&](const CompExprPtr& raw) { return raw->GetResolvent(x)->GetSignal(); };
    const CompSignal time{CompType::Scalar(), CompDimension::Time()};
    EXPECT_EQ(TimeExpr::Make()->GetSignal(), time);
    EXPECT_EQ(RunIndexExpr::Make()->GetSignal().Type, CompType::DiscreteInteger());
    EXPECT_EQ(RunCountExpr::Make()->GetSignal().Type, CompType::DiscreteInteger());
    // Discrete keeps the dimension and makes the type discrete.
    EXPECT_EQ(signal(DiscreteExpr::Make(nullptr, Var("time"))),
              (CompSignal{CompType::DiscreteScalar(), CompDimension::Time()}));
    EXPECT_EQ(signal(DoActionExpr::Make(nullptr, Var("action"))).Type, CompType::DoAction());
    EXPECT_EQ(signal(DoActionExpr::Make(nullptr, Var("table"))), CompSignal::Error());
    // Aggregates: mean starts from the discrete double, the others from the discrete integer.
    const CompTermPtr one = IntegerTerm::Make(1);
    EXPECT_EQ(NumericPolyExpr::Make(nullptr, 3, {one, one})->GetSignal().Type, CompType::DiscreteInteger());
    EXPECT_EQ(NumericPolyExpr::Make(nullptr, 2, {one, one})->GetSignal().Type, CompType::DiscreteScalar());
    // Since time is continuous, the aggregate of 1 and time is a continuous scalar, whereas a
    // table among the operands gives the error signal.
    EXPECT_EQ(signal(NumericPolyExpr::Make(nullptr, 0, {one, Var("time")})).Type, CompType::Scalar());
    EXPECT_EQ(signal(NumericPolyExpr::Make(nullptr, 4, {one, Var("table")})), CompSignal::Error());
    EXPECT_THROW(NumericPolyExpr::Make(nullptr, 5, {one})->GetSignal(), InvalidOperationException);
    // An empty operand list is refused in Make itself, with a different exception from that for
    // the unknown aggregate 5.
    EXPECT_THROW(NumericPolyExpr::Make(nullptr, 0, {}), std::invalid_argument);
    x.Lock();
}

TEST(PlainExprTest, TheStartOfTimeIsTheStartTimeUnit) {
    TermSystem t;
    CompUnit& x = t.Unit("x");
    x.SetRawExpr(TimeExpr::Make());
    CompUnit& i = *x.Initial();
    // The initial unit does not read the running time: it refers by name to starttime, a unit that
    // the test did not create.
    EXPECT_EQ(InputNames(i), std::vector<std::string>{"starttime"});
    EXPECT_EQ(i.Resolvent()->ToString(), "starttime");
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
