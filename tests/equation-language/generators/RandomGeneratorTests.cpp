/*
 * Checks the code generated for normally distributed random numbers in three forms, and the
 * folding of literal trial counts to integers. The value form keeps a generator field and a value
 * field and draws again in each step; the parameter form takes over both fields of its initial
 * companion and keeps that draw; the block form keeps a generator alone and draws wherever it is
 * read. The fixture loads one equation for each of the first two forms, while the block form is
 * built by hand over a scalar unit. Expected texts carry names in braces, which Text replaces by
 * unit numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "GeneratorTesting.h"
#include "equation-language/computations/exprs/random/RandomExprs.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/generators/random/RandomGenerators.h"
#include "model/events/NotSupportedException.h"

namespace {

using namespace Tarnwell::Lang::Computations;
using namespace Tarnwell::Lang::Computations::Testing;
using Generators::FoldedTrials;

constexpr CompMethod Methods[] = {CompMethod::Euler, CompMethod::RungeKutta2, CompMethod::RungeKutta4};

TEST(RandomGenerators, LiteralTrialsFoldOnlyToA32BitInteger) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        CompTermPtr term;
        std::optional<std::int32_t> folded;
    };
    const Case cases[] = {
        {Terms::IntegerTerm::Make(10), 10},
        {Terms::DoubleTerm::Make(2.5), 2},  // halves to the even neighbour
        {Terms::DoubleTerm::Make(3.5), 4},
        {Terms::DoubleTerm::Make(-2.5), -2},
        {Terms::DoubleTerm::Make(7.2), 7},
        {Terms::DoubleTerm::Make(2147483647.4), 2147483647},
        {Terms::DoubleTerm::Make(-2147483648.0), std::numeric_limits<std::int32_t>::min()},
        // Not folded: the generated code rounds these itself.
        {Terms::DoubleTerm::Make(2147483647.5), std::nullopt},
        {Terms::DoubleTerm::Make(1e10), std::nullopt},
        {Terms::DoubleTerm::Make(-1e300), std::nullopt},
        {Terms::DoubleTerm::Make(inf), std::nullopt},
        {Terms::DoubleTerm::Make(std::nan("")), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(FoldedTrials(*c.term), c.folded) << c.term->ToString();
}

class RandomUnits : public ::testing::Test {
protected:
    RandomUnits() {
        g.model.Load("x = normal(0, 1)\n p = normalParam(0, 1)\n b = 1.5\n");
        x = &GeneratorModel::Find<Exprs::NormalExpr>(g.Unit("x"));
        p = &GeneratorModel::Find<Exprs::NormalParamExpr>(g.Unit("p"));
    }
    std::string Text(const std::string& text) const {
        // p0 gets -1 when p has no companion, so the map can be built without following a null
        // pointer. A name that is not listed makes at() throw.
        const std::map<std::string, std::int64_t> numbers{
            {"x", x->Number()}, {"p", p->Number()}, {"p0", p->InitialField() ? p->InitialField()->Number() : -1}};
        return Numbered(text, [&](const std::string& name) { return numbers.at(name); });
    }

    GeneratorModel g;
    CompUnit* x = nullptr;
    CompUnit* p = nullptr;
};

// The initiator makes the first draw, so the value exists before the first step. Within a step
// phase 0 alone draws and the other phases print nothing, which keeps the number constant across
// the provisional points of a Runge-Kutta step.
TEST_F(RandomUnits, AValueFormDrawsAtTheStartAndOncePerStepInPhaseZero) {
    for (CompMethod method : Methods) {
        EXPECT_EQ(g.Declared(*x, method), Text("private Tarnwell.Lang.Simulations.Generators.NormalGenerator gen{x};\n"
                                               "private double var{x};\n"));
        EXPECT_EQ(g.Initiated(*x, method),
                  Text("this.gen{x} = new Tarnwell.Lang.Simulations.Generators.NormalGenerator(ctx);\n"
                       "this.var{x} = this.gen{x}.Next();\n"));
        for (std::int32_t phase : PhasesOf(method))
            EXPECT_EQ(g.Iterated(*x, method, phase), phase == 0 ? Text("this.var{x} = this.gen{x}.Next();\n") : "")
                << NameOf(method) << " phase " << phase;
        EXPECT_EQ(g.Validated(*x, method), "");
        EXPECT_THROW(g.Corrected(*x, method), Tarnwell::NotSupportedException);
    }
}

// p copies the generator and the value from p0, so in the generated code p0 has to be initiated
// before p; otherwise p would copy fields that are not yet set. A corrector is accepted here and
// adds nothing, whereas the value form throws.
TEST_F(RandomUnits, AParameterFormSharesItsInitialCompanionsGeneratorAndNeverDrawsAgain) {
    ASSERT_NE(p->InitialField(), nullptr);
    ASSERT_NE(p->InitialField(), p);
    for (CompMethod method : Methods) {
        EXPECT_EQ(g.Initiated(*p, method), Text("this.gen{p} = this.gen{p0};\nthis.var{p} = this.var{p0};\n"));
        EXPECT_EQ(g.Initiated(*p->InitialField(), method),
                  Text("this.gen{p0} = new Tarnwell.Lang.Simulations.Generators.NormalGenerator(ctx);\n"
                       "this.var{p0} = this.gen{p0}.Next();\n"));
        for (std::int32_t phase : PhasesOf(method)) EXPECT_EQ(g.Iterated(*p, method, phase), "");
        EXPECT_EQ(g.Corrected(*p, method), "");
        EXPECT_EQ(g.Validated(*p, method), "");
    }
}

// Numeric reads go to the stored field, so several reads between two draws see the same number.
// The random evaluator hands out the generator field instead, for a reader that wants to draw for
// itself.
TEST_F(RandomUnits, ReadersGetTheValueOrTheGeneratorField) {
    const CompEvaluatorPtr e = GetEvaluator(g.context, g.Expr(*x));
    const auto& scalar = Evaluators::EvaluatorAs<Evaluators::ScalarEvaluator>(e);
    EXPECT_EQ(Print(scalar.EvaluateDouble()), Text("this.var{x}"));
    EXPECT_EQ(Print(scalar.EvaluateInteger()), Text("System.Convert.ToInt32(this.var{x})"));
    EXPECT_EQ(Print(scalar.EvaluateBoolean()), Text("System.Convert.ToBoolean(this.var{x})"));
    EXPECT_EQ(Print(Evaluators::EvaluatorAs<Evaluators::RandomEvaluator>(e).EvaluateRandomizer()), Text("this.gen{x}"));
    // Index arguments of a unit that is not arrayed are ignored.
    const Code::Expr* i0 = g.arena.Variable("i0");
    const CompEvaluatorPtr indexed = GetEvaluator(g.context, g.Expr(*x), IndexArguments(&i0, 1));
    EXPECT_EQ(Print(Evaluators::EvaluatorAs<Evaluators::ScalarEvaluator>(indexed).EvaluateDouble()), Text("this.var{x}"));
}

// A block form over the scalar unit b: a generator field only, and a fresh draw wherever it is read.
TEST_F(RandomUnits, ABlockFormKeepsOnlyItsGeneratorAndDrawsInPlace) {
    CompUnit& b = g.Unit("b");
    // The expression is made directly over b, so its generator field carries b's number, although
    // b's own equation is the constant 1.5.
    const auto expr = Exprs::NormalBlockExpr::Make(&b, {Terms::IntegerTerm::Make(0), Terms::IntegerTerm::Make(1)});
    const std::string n = std::to_string(b.Number());
    MemberList members;
    AddDeclaratorTo(g.context, *expr, members, CompMethod::RungeKutta4);
    EXPECT_EQ(Print(members), "private Tarnwell.Lang.Simulations.Generators.NormalGenerator gen" + n + ";\n");
    StatementList init, step, check;
    // There is no value field to fill, so the initiator creates the generator and draws nothing.
    AddInitiatorTo(g.context, *expr, init, CompMethod::Euler);
    EXPECT_EQ(Print(init), "this.gen" + n + " = new Tarnwell.Lang.Simulations.Generators.NormalGenerator(ctx);\n");
    // The statements of all phases gather in one list, so finding it empty at the end covers each
    // phase at once.
    for (std::int32_t phase : PhasesOf(CompMethod::RungeKutta4))
        AddIteratorTo(g.context, *expr, step, CompMethod::RungeKutta4, phase);
    AddValidatorTo(g.context, *expr, check, CompMethod::Euler);
    EXPECT_TRUE(step.empty());
    EXPECT_TRUE(check.empty());
    StatementList none;
    EXPECT_THROW(AddCorrectorTo(g.context, *expr, none, CompMethod::Euler), Tarnwell::NotSupportedException);

    const CompEvaluatorPtr e = GetEvaluator(g.context, *expr);
    const auto& scalar = Evaluators::EvaluatorAs<Evaluators::ScalarEvaluator>(e);
    // A read is itself a call of Next(), so two reads in the generated code take two successive
    // numbers from the generator.
    EXPECT_EQ(Print(scalar.EvaluateDouble()), "this.gen" + n + ".Next()");
    EXPECT_EQ(Print(scalar.EvaluateInteger()), "System.Convert.ToInt32(this.gen" + n + ".Next())");
    EXPECT_EQ(Print(Evaluators::EvaluatorAs<Evaluators::RandomEvaluator>(e).EvaluateRandomizer()), "this.gen" + n);
}

// q holds an array, while a draw in place yields one number, so there is no double to give. Making
// the expression stands outside the expected throw: it has to succeed, and the refusal comes when
// a reader asks for the value.
TEST_F(RandomUnits, ABlockDrawOfAUnitThatIsNoScalarIsRefused) {
    g.model.Set("q", "[1, 2]");
    const auto expr = Exprs::NormalBlockExpr::Make(&g.Unit("q"), {Terms::IntegerTerm::Make(0), Terms::IntegerTerm::Make(1)});
    EXPECT_THROW(Evaluators::EvaluatorAs<Evaluators::ScalarEvaluator>(GetEvaluator(g.context, *expr)).EvaluateDouble(),
                 Tarnwell::InvalidOperationException);
}

}  // namespace
