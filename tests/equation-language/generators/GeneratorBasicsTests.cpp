/*
 * Checks the helpers that wrap code expressions in platform conversion calls, by comparing the
 * printed C# with exact text. Each test builds its expressions in an arena of its own and prints
 * them while that arena is alive. Attribute reads put the same conversions around a map lookup in
 * the transact's value.
 */
#include <gtest/gtest.h>

#include "equation-language/generators/CompGenerators.h"
#include "equation-language/generators/evaluators/ScalarConvert.h"

namespace {

using namespace Tarnwell::Lang::Computations;
using namespace Tarnwell::Lang::Computations::Evaluators;

std::string Print(const Code::Expr* e) { return CompGenerators::GenerateByExpression(*e); }

TEST(ScalarConvert, CallsThePlatformConversions) {
    Code::CodeArena a;
    const Code::Expr* var7 = a.Field(a.This(), "var7");
    EXPECT_EQ(Print(ScalarConvert::ToInteger(a, var7)), "System.Convert.ToInt32(this.var7)");
    EXPECT_EQ(Print(ScalarConvert::ToDouble(a, var7)), "System.Convert.ToDouble(this.var7)");
    // Nested conversions are both kept: x goes to double first and then to boolean.
    EXPECT_EQ(Print(ScalarConvert::ToBoolean(a, ScalarConvert::ToDouble(a, a.Variable("x")))),
              "System.Convert.ToBoolean(System.Convert.ToDouble(x))");
}

TEST(TransactAttributeGenerator, ReadsTheAttributeMapOfTheTransact) {
    Code::CodeArena a;
    EXPECT_EQ(Print(TransactAttributeGenerator::EvaluateDouble(a, "weight")),
              "System.Convert.ToDouble(Microsoft.FSharp.Collections.MapModule.Find<string, object>(\"weight\", "
              "transact.Value))");
    EXPECT_EQ(Print(TransactAttributeGenerator::EvaluateInteger(a, "n")),
              "System.Convert.ToInt32(Microsoft.FSharp.Collections.MapModule.Find<string, object>(\"n\", "
              "transact.Value))");
    // The quote inside the name has to come out escaped, or the generated string literal would end
    // right after the a.
    EXPECT_EQ(Print(TransactAttributeGenerator::EvaluateBoolean(a, "a\"b")),
              "System.Convert.ToBoolean(Microsoft.FSharp.Collections.MapModule.Find<string, object>(\"a\\\"b\", "
              "transact.Value))");
}

}  // namespace
