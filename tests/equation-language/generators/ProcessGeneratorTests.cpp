/*
 * Checks how a loaded model is turned into generated processes: the names per method, the binding
 * of parameters, the choice of model parameters and the numbering of models. While it lives, a
 * ParameterBinding records for its units the expression that reads their value from the parameters
 * array, and Find returns it. The units belong to a model that outlasts the binding, so the tests
 * also check that no annotation is left on them afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "GeneratorTesting.h"
#include "equation-language/compiler/EquationModel.h"
#include "equation-language/computations/exprs/sd/IntegExpr.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/CompGenerators.h"
#include "equation-language/generators/ModelGenerator.h"
#include "platform/ArgumentException.h"

namespace {

using namespace Tarnwell::Lang::Computations;
using namespace Tarnwell::Lang::Computations::Generators;
using Tarnwell::ArgumentException;
using Tarnwell::InvalidOperationException;
using Tarnwell::Lang::Syntaxis::EquationModel;

class ProcessGeneratorTest : public ::testing::Test {
protected:
    // A unit that is not found leaves its pointer null, so the binding tests assert the units they
    // need before using them.
    ProcessGeneratorTest() : model(Testing::GeneratorSpecs()), context(arena) {
        model.Load("k = 0.2\nx = integ(-k * x, 50)");
        const CompUnitEnumeratorPtr units = model.Domain().Units().GetEnumerator();
        while (units->MoveNext()) {
            CompUnit* u = units->Current();
            if (u->ToString() == "k") k = u;
            if (auto* integ = dynamic_cast<const Exprs::IntegExpr*>(u->Resolvent().get())) {
                value = &integ->Value();
                entity = &integ->EntityUnit();
            }
        }
    }
    // Find gives null for a unit without a binding; printing that as "none" makes a mismatch fail
    // by comparison instead of by a null access.
    std::string Text(const Code::Expr* e) const { return e ? CompGenerators::GenerateByExpression(*e) : "none"; }

    EquationModel model;
    Code::CodeArena arena;
    CodeContext context;
    CompUnit* k = nullptr;
    CompUnit* entity = nullptr;
    CompUnit* value = nullptr;
};

TEST_F(ProcessGeneratorTest, NamesByMethodAndRefusesAnotherMethod) {
    EXPECT_EQ(ProcessGenerator::GetProcessName(CompMethod::Euler), "EulerProcess");
    EXPECT_EQ(ProcessGenerator::GetProcessName(CompMethod::RungeKutta2), "RK2Process");
    EXPECT_EQ(ProcessGenerator::GetProcessName(CompMethod::RungeKutta4), "RK4Process");
    EXPECT_EQ(ProcessGenerator::GetProcessField(CompMethod::RungeKutta2), "RungeKutta2");
    EXPECT_THROW(ProcessGenerator::GetProcessName(static_cast<CompMethod>(3)), ArgumentException);
    EXPECT_THROW(ProcessGenerator::Generate(context, model.Domain(), static_cast<CompMethod>(-1), {}),
                 ArgumentException);
}

// The position of a pair becomes the index into parameters, so the second pair reads
// parameters[1]. Both units of that pair get the very same expression node. The inner block ends
// the binding's life before the annotations are examined.
TEST_F(ProcessGeneratorTest, ABindingRecordsEachParametersValueInItsUnitsAndTakesItAwayAgain) {
    ASSERT_TRUE(k && value && value->InitialField());
    CompUnit& initial = *value->InitialField();
    {
        ParameterBinding binding(context, ProcessParameterCollection({{k, k}, {&initial, value}}));
        EXPECT_EQ(Text(binding.Find(*k)), "((Tarnwell.Lang.Simulations.Parameters.DoubleParameter)(parameters[0])).Number");
        EXPECT_EQ(Text(binding.Find(initial)),
                  "((Tarnwell.Lang.Simulations.Parameters.DoubleParameter)(parameters[1])).Number");
        EXPECT_EQ(binding.Find(*value), binding.Find(initial));
        EXPECT_EQ(binding.Find(*entity), nullptr);
    }
    EXPECT_TRUE(k->Annotations().empty());
    EXPECT_TRUE(initial.Annotations().empty());
    EXPECT_TRUE(value->Annotations().empty());
}

// k is bound before the entity unit is refused. C++ runs no destructor for an object whose
// constructor throws, so the constructor has to withdraw the entry for k itself.
TEST_F(ProcessGeneratorTest, ABindingThatFailsHalfwayLeavesNoAnnotationBehind) {
    ASSERT_TRUE(k && entity);
    // The integral's entity part is not a number: no parameter can stand for it.
    EXPECT_THROW(ParameterBinding(context, ProcessParameterCollection({{k, k}, {entity, entity}})),
                 InvalidOperationException);
    EXPECT_TRUE(k->Annotations().empty());
    EXPECT_TRUE(entity->Annotations().empty());
}

TEST_F(ProcessGeneratorTest, ResultUnitsAtTheBranchRootsAreNoModelParameters) {
    // An equation's value stands at the root of its branch as its result unit, which nothing reads.
    EXPECT_EQ(ModelGenerator::GetParameters(model.Domain()).Count(), 0);
}

// The counter outlives a single call and may already have advanced, so the test checks the step of
// one and not a fixed number: after Model7 comes Model8.
TEST_F(ProcessGeneratorTest, EachGenerationTakesTheNextModelNumber) {
    const std::string first(ModelGenerator::Generate(context, model.Domain())->Name);
    const std::string second(ModelGenerator::Generate(context, model.Domain())->Name);
    // Asserted because substr(5) below skips exactly these five letters and stoll then expects
    // digits.
    ASSERT_TRUE(first.starts_with("Model"));
    EXPECT_EQ(second, "Model" + std::to_string(std::stoll(first.substr(5)) + 1));
}

}  // namespace
