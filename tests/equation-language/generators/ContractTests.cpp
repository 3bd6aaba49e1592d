/*
 * Checks generator contracts that hold whatever the equation: the number, name and phase sequence
 * of each integration method, the checked cast between evaluator interfaces, and the expressions
 * for which the Add functions throw or append nothing. The model tests share a fixture whose
 * context is built over an arena. They hand the same statement and member lists to call after call
 * without clearing them, so one emptiness check at the end covers the whole run of calls. The
 * long-chain test also guards against stack use that grows with the length of a chain.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GeneratorTesting.h"
#include "equation-language/compiler/EquationModel.h"
#include "equation-language/computations/exprs/ConstantExpr.h"
#include "equation-language/computations/exprs/DiscreteExpr.h"
#include "equation-language/computations/exprs/InitExpr.h"
#include "equation-language/computations/exprs/InstanceExpr.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/codes/GenericCodes.h"
#include "model/events/NotSupportedException.h"

namespace {

using namespace Tarnwell::Lang::Computations;
using Tarnwell::InvalidCastException;
using Tarnwell::NotSupportedException;
using Tarnwell::Lang::Syntaxis::EquationModel;

// The loops over methods below read this array, so a method missing here would go untested by them
// without any failure.
constexpr CompMethod Methods[] = {CompMethod::Euler, CompMethod::RungeKutta2, CompMethod::RungeKutta4};

TEST(CompMethod, NamesValuesAndPhaseOrder) {
    struct Case {
        CompMethod method;
        int value;
        const char* name;
        std::vector<std::int32_t> phases;
    };
    // Phase 0 closes each sequence, which is why the later tests can treat a nonzero phase as one
    // that is not the last.
    const Case cases[] = {{CompMethod::Euler, 0, "Euler", {0}},
                          {CompMethod::RungeKutta2, 1, "RungeKutta2", {1, 0}},
                          {CompMethod::RungeKutta4, 2, "RungeKutta4", {1, 2, 3, 0}}};
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(c.method), c.value);
        EXPECT_EQ(NameOf(c.method), c.name);
        auto phases = PhasesOf(c.method);
        EXPECT_EQ(std::vector<std::int32_t>(phases.begin(), phases.end()), c.phases) << c.name;
    }
}

TEST(CodeContract, AnEvaluatorCastToAnInterfaceItLacksIsAnInvalidCast) {
    struct Scalar final : Evaluators::ScalarEvaluator {
        const Code::Expr* EvaluateDouble() const override { return nullptr; }
        const Code::Expr* EvaluateInteger() const override { return nullptr; }
        const Code::Expr* EvaluateBoolean() const override { return nullptr; }
    };
    // Held through the general evaluator pointer, so which interfaces the object has can only be
    // found at run time.
    CompEvaluatorPtr e = std::make_shared<Scalar>();
    EXPECT_NO_THROW(Evaluators::EvaluatorAs<Evaluators::ScalarEvaluator>(e));
    EXPECT_THROW(Evaluators::EvaluatorAs<Evaluators::TableEvaluator>(e), InvalidCastException);
    // An empty pointer is reported in the same way as a wrong interface, not dereferenced.
    EXPECT_THROW(Evaluators::EvaluatorAs<Evaluators::ScalarEvaluator>(CompEvaluatorPtr()), InvalidCastException);
}

class CodeContractModel : public ::testing::Test {
protected:
    CodeContractModel() : model(Testing::GeneratorSpecs()), context(arena) {}

    EquationModel model;
    // Members are built in declaration order and the context is constructed from the arena, so the
    // arena has to stay above it.
    Code::CodeArena arena;
    CodeContext context;
    StatementList statements;
    MemberList members;
};

TEST_F(CodeContractModel, APrecompiledExpressionCannotBeGenerated) {
    CompUnit& k = model.Set("k", "0.2");
    Exprs::InitExpr init(Exprs::ConstantExpr::Make(&k, Terms::DoubleTerm::Make(0.2)));
    IndexArguments none;
    EXPECT_THROW(GetEvaluator(context, init), NotSupportedException);
    EXPECT_THROW(GetEvaluator(context, init, none), NotSupportedException);
    for (CompMethod m : Methods) {
        EXPECT_THROW(AddDeclaratorTo(context, init, members, m), NotSupportedException);
        EXPECT_THROW(AddInitiatorTo(context, init, statements, m), NotSupportedException);
        EXPECT_THROW(AddIteratorTo(context, init, statements, m, 0), NotSupportedException);
        EXPECT_THROW(AddCorrectorTo(context, init, statements, m), NotSupportedException);
        EXPECT_THROW(AddValidatorTo(context, init, statements, m), NotSupportedException);
    }
    // EXPECT_THROW discards the exception, so the call is repeated to read its message, which must
    // quote the refused expression as text. A call that did not throw would already have failed
    // above.
    try {
        GetEvaluator(context, init);
    } catch (const NotSupportedException& e) {
        EXPECT_NE(std::string(e.what()).find("init (const (0.2))"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(members.empty());
    EXPECT_TRUE(statements.empty());
}

TEST_F(CodeContractModel, AConstantIsNeverIteratedAndADiscreteFormulaOnlyInTheLastPhase) {
    CompUnit& k = model.Set("k", "0.2");
    Exprs::ConstantExpr constant(&k, Terms::DoubleTerm::Make(0.2));
    Exprs::DiscreteExpr discrete(&k, Terms::DoubleTerm::Make(0.2));
    for (CompMethod m : Methods) {
        for (std::int32_t phase : PhasesOf(m)) {
            AddIteratorTo(context, constant, statements, m, phase);
            // Phase 0 is skipped for the discrete formula because there it may emit code.
            // RungeKutta4 thus asks it in phases 1, 2 and 3, and Euler, whose only phase is 0,
            // does not ask it at all.
            if (phase != 0) AddIteratorTo(context, discrete, statements, m, phase);
        }
    }
    EXPECT_TRUE(statements.empty());
}

TEST_F(CodeContractModel, InstancesForwardAlongLongChainsWithoutRecursionAndAddNothing) {
    CompUnit& k = model.Set("k", "0.2");
    // Instances each over the one before: deeper than a recursive walk should go.
    std::vector<CompUnit*> units{&k};
    for (int i = 1; i <= 20000; ++i) {
        std::string name = "i";
        name += std::to_string(i);
        CompUnit& u = model.Set(name, "0");
        // Replaces the placeholder formula "0" with a reference to the previous unit: i1 stands
        // over k, i2 over i1, and so on.
        u.SetRawExpr(Exprs::InstanceExpr::Make(*units.back()));
        units.push_back(&u);
    }
    const CompUnit& last = *units.back();
    // If the resolvent were no longer an instance, the checks below would pass without walking any
    // chain.
    ASSERT_NE(dynamic_cast<const Exprs::InstanceExpr*>(last.Resolvent().get()), nullptr);
    // Addresses are compared: the walk must end at k's own expression object, not at an equal one.
    EXPECT_EQ(&Generators::ValueSource(last), k.Resolvent().get());
    for (CompMethod m : Methods) {
        AddDeclaratorTo(context, *last.Resolvent(), members, m);
        AddInitiatorTo(context, *last.Resolvent(), statements, m);
        AddIteratorTo(context, *last.Resolvent(), statements, m, 0);
        AddCorrectorTo(context, *last.Resolvent(), statements, m);
        AddValidatorTo(context, *last.Resolvent(), statements, m);
    }
    EXPECT_TRUE(members.empty());
    EXPECT_TRUE(statements.empty());
}

}  // namespace
