/*
 * Checks the statements that an integral contributes to a generated simulation, for Euler and for
 * Runge-Kutta of second and fourth order. The fixture loads a small model and finds its integral;
 * the tests ask for fields, initial assignments, phase updates and derivative samples and compare
 * the printed code. The value field holds the current result, Y the value at the start of the
 * step, and K1 to K4 the sampled derivatives. Under Runge-Kutta the provisional phases recompute
 * the value from Y, and phase 0 closes the step and moves Y on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GeneratorTesting.h"
#include "equation-language/compiler/EquationModel.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/CompGenerators.h"
#include "equation-language/generators/codes/IntegCodes.h"
#include "equation-language/generators/sd/IntegGenerator.h"
#include "model/events/NotSupportedException.h"
#include "platform/ArgumentException.h"

namespace {

using namespace Tarnwell::Lang::Computations;
namespace IG = Generators::IntegGenerator;
using Tarnwell::ArgumentException;
using Tarnwell::NotSupportedException;
using Tarnwell::Lang::Syntaxis::EquationModel;

// A source of values that reads a local "s".
class Source final : public CompEvaluable {
    // Each kind of read names a different local, so the printed text reveals which one the
    // generator asked for.
    struct Value final : Evaluators::ScalarEvaluator {
        explicit Value(Code::CodeArena& arena) : a(arena) {}
        const Code::Expr* EvaluateDouble() const override { return a.Variable("s"); }
        const Code::Expr* EvaluateInteger() const override { return a.Variable("i"); }
        const Code::Expr* EvaluateBoolean() const override { return a.Variable("b"); }
        Code::CodeArena& a;
    };

public:
    CompEvaluatorPtr GetEvaluator(CodeContext& c) const override { return std::make_shared<Value>(c.Arena()); }
    CompEvaluatorPtr GetEvaluator(CodeContext& c, IndexArguments) const override { return GetEvaluator(c); }
};

class IntegGeneratorTest : public ::testing::Test {
protected:
    // The walk leaves integ null when no unit resolves to an integral, which is why each test
    // asserts it first. The pointer refers into the model, so the model has to stay loaded while
    // integ is used.
    IntegGeneratorTest() : model(Testing::GeneratorSpecs()), context(arena) {
        model.Load("k = 0.2\nx = integ(-k * x, 50)");
        const CompUnitEnumeratorPtr units = model.Domain().Units().GetEnumerator();
        while (units->MoveNext())
            if (auto* e = dynamic_cast<const Exprs::IntegExpr*>(units->Current()->Resolvent().get())) integ = e;
    }
    // "var" and the value unit's number.
    std::string Var(const std::string& part = "") const {
        return "var" + std::to_string(integ->Value().Number()) + part;
    }
    static std::string Text(const StatementList& statements) { return Testing::Print(statements); }
    // Every "{v}" in pattern replaced by the value unit's field prefix.
    std::string Expand(std::string pattern) const {
        // The search restarts from the beginning each time and still ends, because the inserted
        // name, such as var7, contains no {v} itself.
        for (std::size_t at; (at = pattern.find("{v}")) != std::string::npos;) pattern.replace(at, 3, Var());
        return pattern;
    }

    EquationModel model;
    Code::CodeArena arena;
    // Built from arena and therefore declared after it, since members are initialised in order of
    // declaration.
    CodeContext context;
    const Exprs::IntegExpr* integ = nullptr;
};

// The count is the length of a chain of integrals. For 3 under Euler and a unit numbered 7 the
// fields are var7N3, var7K1N3, var7N2, var7K1N2, var7 and var7K1: the last integral of the chain
// carries no ending.
TEST_F(IntegGeneratorTest, DeclaresTheFieldsOfEachMethodAndEachChainedIntegralFromTheHighestEndingDown) {
    ASSERT_NE(integ, nullptr);
    struct Case {
        CompMethod method;
        std::int32_t count;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {CompMethod::Euler, 1, {"", "K1"}},
        {CompMethod::RungeKutta2, 1, {"", "Y", "K1", "K2"}},
        {CompMethod::RungeKutta4, 1, {"", "Y", "K1", "K2", "K3", "K4"}},
        {CompMethod::Euler, 3, {"N3", "K1N3", "N2", "K1N2", "", "K1"}},
    };
    for (const Case& c : cases) {
        MemberList members;
        IG::AddDeclaratorTo(context, members, c.method, integ->Value(), c.count);
        ASSERT_EQ(members.size(), c.parts.size());
        for (std::size_t i = 0; i < members.size(); ++i) {
            const auto* f = static_cast<const Code::FieldMember*>(members[i]);
            EXPECT_EQ(f->Name, Var(c.parts[i]));
            EXPECT_EQ(f->Type->Name, "System.Double");
            EXPECT_EQ(f->Visibility, Code::Access::Private);
        }
    }
}

// Y is copied from the field just set, so the source is read once per integral. With a count of 2,
// both N2 statements come before those without an ending.
TEST_F(IntegGeneratorTest, InitialisesTheValueAndUnderRungeKuttaTheStepStart) {
    ASSERT_NE(integ, nullptr);
    StatementList euler, rk4;
    IG::AddInitiatorTo(context, euler, CompMethod::Euler, integ->Value(), 1, Source());
    IG::AddInitiatorTo(context, rk4, CompMethod::RungeKutta4, integ->Value(), 2, Source());
    EXPECT_EQ(Text(euler), Expand("this.{v} = s;\n"));
    EXPECT_EQ(Text(rk4), Expand("this.{v}N2 = s;\nthis.{v}YN2 = this.{v}N2;\nthis.{v} = s;\nthis.{v}Y = this.{v};\n"));
}

// Euler gives the same update for phase 0 and phase 3. Phase 0 of RungeKutta4 weighs its samples
// 1, 2, 2, 1: with dt = 0.6 and samples 1, 2, 2, 3 the value moves by 0.1 * (1 + 4 + 4 + 3) = 1.2.
// Y is assigned after the update, because the update still reads the old step start.
TEST_F(IntegGeneratorTest, IteratesEachPhaseOfEachMethod) {
    ASSERT_NE(integ, nullptr);
    struct Case {
        CompMethod method;
        std::int32_t phase;
        const char* text;
    };
    const Case cases[] = {
        {CompMethod::Euler, 0, "this.{v} = (this.{v} + (this.dt * this.{v}K1));\n"},
        {CompMethod::Euler, 3, "this.{v} = (this.{v} + (this.dt * this.{v}K1));\n"},
        {CompMethod::RungeKutta2, 1, "this.{v} = (this.{v}Y + (this.dt * this.{v}K1));\n"},
        {CompMethod::RungeKutta2, 0,
         "this.{v} = (this.{v}Y + ((this.dt / 2.0) * (this.{v}K1 + this.{v}K2)));\nthis.{v}Y = this.{v};\n"},
        {CompMethod::RungeKutta4, 1, "this.{v} = (this.{v}Y + (this.dt * (this.{v}K1 / 2.0)));\n"},
        {CompMethod::RungeKutta4, 2, "this.{v} = (this.{v}Y + (this.dt * (this.{v}K2 / 2.0)));\n"},
        {CompMethod::RungeKutta4, 3, "this.{v} = (this.{v}Y + (this.dt * this.{v}K3));\n"},
        {CompMethod::RungeKutta4, 0,
         "this.{v} = (this.{v}Y + ((this.dt / 6.0) * (((this.{v}K1 + (2.0 * this.{v}K2)) + (2.0 * this.{v}K3)) + "
         "this.{v}K4)));\nthis.{v}Y = this.{v};\n"},
    };
    for (const Case& c : cases) {
        StatementList s;
        IG::AddIteratorTo(context, s, c.method, c.phase, integ->Value(), 1);
        EXPECT_EQ(Text(s), Expand(c.text)) << NameOf(c.method) << " " << c.phase;
    }
    // RungeKutta2 has phases 0 and 1, RungeKutta4 has 0 to 3. A number outside these is refused
    // rather than treated as the closing phase.
    StatementList s;
    EXPECT_THROW(IG::AddIteratorTo(context, s, CompMethod::RungeKutta2, 2, integ->Value(), 1), ArgumentException);
    EXPECT_THROW(IG::AddIteratorTo(context, s, CompMethod::RungeKutta4, 4, integ->Value(), 1), ArgumentException);
    EXPECT_THROW(IG::AddIteratorTo(context, s, CompMethod::RungeKutta4, -1, integ->Value(), 1), ArgumentException);
}

// The initiator samples K1, and each phase samples the derivative that a later phase will use:
// phase 1 fills K2, phase 2 fills K3, phase 3 fills K4, and phase 0 fills K1 again at the closed
// step, ready for the next one.
TEST_F(IntegGeneratorTest, TheSynchronisingPartSamplesTheDerivativeIntoThePhasesSample) {
    ASSERT_NE(integ, nullptr);
    // The value unit serves as its own derivative here: its evaluator reads its value field.
    const CompUnit& v = integ->Value();
    StatementList s;
    IG::Synch::AddInitiatorTo(context, s, CompMethod::RungeKutta4, v, v);
    for (std::int32_t phase : PhasesOf(CompMethod::RungeKutta4))
        IG::Synch::AddIteratorTo(context, s, CompMethod::RungeKutta4, phase, v, v);
    EXPECT_EQ(Text(s), Expand("this.{v}K1 = this.{v};\nthis.{v}K2 = this.{v};\nthis.{v}K3 = this.{v};\n"
                              "this.{v}K4 = this.{v};\nthis.{v}K1 = this.{v};\n"));
    EXPECT_THROW(IG::Synch::AddIteratorTo(context, s, CompMethod::RungeKutta2, 2, v, v), ArgumentException);
    EXPECT_THROW(IG::Synch::AddCorrectorTo(), NotSupportedException);
}

// Integer and boolean reads convert the one double field; the integral keeps no separate fields
// for them.
TEST_F(IntegGeneratorTest, TheIntegralsEvaluatorReadsTheValueFieldAndIsNeverCorrected) {
    ASSERT_NE(integ, nullptr);
    const CompEvaluatorPtr evaluator = GetEvaluator(context, *integ);
    const auto& e = Evaluators::EvaluatorAs<Evaluators::ScalarEvaluator>(evaluator);
    EXPECT_EQ(CompGenerators::GenerateByExpression(*e.EvaluateDouble()), Expand("this.{v}"));
    EXPECT_EQ(CompGenerators::GenerateByExpression(*e.EvaluateInteger()), Expand("System.Convert.ToInt32(this.{v})"));
    EXPECT_EQ(CompGenerators::GenerateByExpression(*e.EvaluateBoolean()),
              Expand("System.Convert.ToBoolean(this.{v})"));
    // This unit is not arrayed, so passing an index leaves the printed text unchanged.
    const Code::Expr* index[] = {arena.Int(1)};
    EXPECT_EQ(CompGenerators::GenerateByExpression(
                  *Evaluators::EvaluatorAs<Evaluators::ScalarEvaluator>(GetEvaluator(context, *integ, index))
                       .EvaluateDouble()),
              Expand("this.{v}"));
    StatementList s;
    EXPECT_THROW(AddCorrectorTo(context, *integ, s, CompMethod::Euler), NotSupportedException);
    EXPECT_THROW(IG::AddCorrectorTo(), NotSupportedException);
}

}  // namespace
