// The code of aggregates, lookup tables, the time, the run's quantities and results.
#include <gtest/gtest.h>

#include "TermCodeTesting.h"
#include "equation-language/computations/exprs/NumericPolyExpr.h"
#include "equation-language/computations/exprs/RunIndexExpr.h"
#include "equation-language/computations/exprs/TimeExpr.h"
#include "equation-language/computations/exprs/tables/TableExpr.h"
#include "equation-language/computations/types/CompType.h"
#include "equation-language/generators/exprs/NumericPolyGenerator.h"
#include "equation-language/generators/exprs/ResultGenerator.h"
#include "equation-language/generators/exprs/TimeRunGenerators.h"
#include "equation-language/generators/terms/TermEvaluators.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {
namespace {

using Evaluators::EvaluatorAs;
using Evaluators::ScalarEvaluator;
using Testing::TermCodeModel;
namespace Poly = Generators::NumericPolyGenerator;
using Computations::AddCorrectorTo;
using Computations::AddDeclaratorTo;
using Computations::AddInitiatorTo;
using Computations::AddIteratorTo;

// The one unit of the model whose resolved expression is an E.
template <typename E>
const E& Only(TermCodeModel& m) {
    // The reference returned leads into the model's expressions, so m has to outlive its use.
    const E* found = nullptr;
    // The scan goes on after a match so that a second unit of the kind is noticed.
    for (CompUnit* u : m.Model().Domain().Units())
        if (auto* e = dynamic_cast<const E*>(u->Resolvent().get())) {
            // ASSERT macros need a function that returns void, so a duplicate is recorded with
            // EXPECT and the scan carries on; the last match would then be returned.
            EXPECT_EQ(found, nullptr) << "two units of the kind";
            found = e;
        }
    // There is nothing to refer to when no unit matches. The exception leaves the test body, and
    // GoogleTest reports it as a failure of that test.
    if (!found) throw std::invalid_argument("no unit of the kind");
    return *found;
}

// Covers the printed shape of each aggregate over scalar arguments: nested calls for max and min,
// and nested binary operators for the others.
TEST(BuiltInCode, AggregatesFoldTheirArgumentsFromTheLeft) {
    struct Case {
        const char* equation;
        const char* declared;
        const char* value;
    };
    // With integer arguments alone the field is an int; one real argument makes it a double and
    // wraps the integers in conversions. A mean of one argument is that argument, while three are
    // added and divided by 3 as a double: (2.5 + 3 + 1) / 3.
    const Case cases[] = {
        {"max(n, k, 7)", "private int (result).(poly).(value);\n",
         "System.Math.Max(System.Math.Max(this.n, this.k), 7)"},
        {"min(x, n)", "private double (result).(poly).(value);\n",
         "System.Math.Min(this.x, System.Convert.ToDouble(this.n))"},
        {"mean(x)", "private double (result).(poly).(value);\n", "this.x"},
        {"mean(x, n, 1)", "private double (result).(poly).(value);\n",
         "(((this.x + System.Convert.ToDouble(this.n)) + System.Convert.ToDouble(1)) / ((double)(3)))"},
        {"sum(n, k)", "private int (result).(poly).(value);\n", "(this.n + this.k)"},
        {"prod(x, k)", "private double (result).(poly).(value);\n", "(this.x * System.Convert.ToDouble(this.k))"},
    };
    // The last check of each round reads the field as a double and compares five characters: an
    // int field must come wrapped in a System.Convert call, a double field as a plain read through
    // this.
    for (const Case& c : cases) {
        // Each case gets its own model, since Only expects a single aggregate in it. The model
        // offers one real, x, and two integers, n and k, to mix.
        TermCodeModel m(std::string("x = 2.5\n n = 3\n k = 4\n y = ") + c.equation);
        const auto& e = Only<Exprs::NumericPolyExpr>(m);
        MemberList members;
        AddDeclaratorTo(m.Context(), e, members, CompMethod::Euler);
        EXPECT_EQ(m.Print(members), c.declared) << c.equation;
        StatementList s;
        AddInitiatorTo(m.Context(), e, s, CompMethod::Euler);
        EXPECT_EQ(m.Print(s), std::string("this.(result).(poly).(value) = ") + c.value + ";\n") << c.equation;
        // Readers take the field.
        EXPECT_EQ(m.Print(EvaluatorAs<ScalarEvaluator>(GetEvaluator(m.Context(), e)).EvaluateDouble()).substr(0, 5),
                  std::string(c.declared).find("int") != std::string::npos ? "Syste" : "this.")
            << c.equation;
    }
}

TEST(BuiltInCode, DiscreteAggregatesChangeOnlyAtTheEndOfAStep) {
    struct Case {
        const char* equation;
        int statements;  // under RK4, phases 1, 2, 3, 0
    };
    // max(n, 2) rests on constants and gives one statement in the whole step, while max(time, 2)
    // gives one in each of the four phases.
    for (const Case& c : {Case{"max(n, 2)", 1}, Case{"max(time, 2)", 4}}) {
        TermCodeModel m(std::string("n = 3\n y = ") + c.equation);
        const auto& e = Only<Exprs::NumericPolyExpr>(m);
        StatementList s;
        // The phases share one list, so its size is the total for a step. Phase 0 comes last
        // because it closes the step.
        for (int phase : {1, 2, 3, 0}) AddIteratorTo(m.Context(), e, s, CompMethod::RungeKutta4, phase);
        EXPECT_EQ(static_cast<int>(s.size()), c.statements) << c.equation;
        // The iterator's statements are dropped first, so that the next count covers the corrector
        // alone. Discrete and continuous aggregates both get one statement there.
        s.clear();
        AddCorrectorTo(m.Context(), e, s, CompMethod::RungeKutta4);
        EXPECT_EQ(s.size(), 1u) << c.equation;
    }
}

TEST(BuiltInCode, AggregateStartValuesAndSteps) {
    // The arena is all that this test needs, so no equations are loaded.
    TermCodeModel m("");
    Code::CodeArena& a = m.Arena();
    const CompType* integer = CompType::Integer().get();
    const CompType* real = CompType::Scalar().get();
    // The row is the operation code, and the columns are the integer and the real start value. Row
    // 0 starts at the largest value and row 1 at the smallest, so the first argument takes over; 0
    // leaves a sum unchanged and 1 a product.
    const char* const expected[][2] = {
        {"int.MaxValue", "double.PositiveInfinity"},
        {"int.MinValue", "double.NegativeInfinity"},
        {"0", "0"},
        {"0", "0"},
        {"1", "1"},
    };
    for (int op = 0; op < 5; ++op) {
        EXPECT_EQ(m.Print(Poly::EvaluateInit(a, op, integer)), expected[op][0]);
        EXPECT_EQ(m.Print(Poly::EvaluateInit(a, op, real)), expected[op][1]);
    }
    // Valid codes run from 0 to 4, so 5 and -1 are the nearest values outside on either side.
    EXPECT_THROW(Poly::EvaluateInit(a, 5, integer), InvalidOperationException);
    EXPECT_THROW(Poly::EvaluateNext(a, -1, a.Int(1), a.Int(2)), InvalidOperationException);
}

// The points are split into an array of x values, one of y values and one of slopes. The slope
// from (0, 0) to (10, 2) is 2 / 10 = 0.2, and the last point, with no segment after it, gets 0.
TEST(BuiltInCode, TablesAreThreeArrayFields) {
    TermCodeModel m("t = table((0, 0), (10, 2))");
    MemberList members;
    AddDeclaratorTo(m.Context(), Only<Exprs::TableExpr>(m), members, CompMethod::Euler);
    EXPECT_EQ(m.Print(members),
              "private double[] tableX<(result).(table).(value)> = new double[] { 0.0, 10.0 };\n"
              "private double[] tableY<(result).(table).(value)> = new double[] { 0.0, 2.0 };\n"
              "private double[] tableK<(result).(table).(value)> = new double[] { 0.2, 0.0 };\n");
}

TEST(BuiltInCode, TimeFollowsTheProcessClock) {
    TermCodeModel m("");
    // A time unit is present even though no equation was loaded, so the empty model is enough
    // here.
    const auto& e = Only<Exprs::TimeExpr>(m);
    MemberList members;
    AddDeclaratorTo(m.Context(), e, members, CompMethod::RungeKutta2);
    StatementList init, step;
    AddInitiatorTo(m.Context(), e, init, CompMethod::RungeKutta2);
    // Time is continuous, so both phases of the second-order method copy the clock t into the
    // field. Before the first step the field takes the start time mint instead.
    for (int phase : {1, 0}) AddIteratorTo(m.Context(), e, step, CompMethod::RungeKutta2, phase);
    EXPECT_EQ(m.Print(members), "private double (result).(iterant).(value);\n");
    EXPECT_EQ(m.Print(init), "this.(result).(iterant).(value) = this.mint;\n");
    EXPECT_EQ(m.Print(step), "this.(result).(iterant).(value) = this.t;\nthis.(result).(iterant).(value) = this.t;\n");
    CompEvaluatorPtr time = GetEvaluator(m.Context(), e);
    EXPECT_EQ(m.Print(EvaluatorAs<ScalarEvaluator>(time).EvaluateInteger()),
              "System.Convert.ToInt32(this.(result).(iterant).(value))");
}

// These evaluators are made from the context alone, with no unit or field behind them. Both
// quantities are integers, so an integer read is the bare property and the other kinds add a
// conversion.
TEST(BuiltInCode, RunQuantitiesAreReadFromTheRun) {
    TermCodeModel m("");
    CompEvaluatorPtr index = Generators::RunIndexGenerator::GetEvaluator(m.Context());
    CompEvaluatorPtr count = Generators::RunCountGenerator::GetEvaluator(m.Context());
    EXPECT_EQ(m.Print(EvaluatorAs<ScalarEvaluator>(index).EvaluateInteger()), "run.RunIndex");
    EXPECT_EQ(m.Print(EvaluatorAs<ScalarEvaluator>(index).EvaluateDouble()), "System.Convert.ToDouble(run.RunIndex)");
    EXPECT_EQ(m.Print(EvaluatorAs<ScalarEvaluator>(count).EvaluateInteger()), "run.RunCount");
    EXPECT_EQ(m.Print(EvaluatorAs<ScalarEvaluator>(count).EvaluateBoolean()), "System.Convert.ToBoolean(run.RunCount)");
}

TEST(BuiltInCode, ResultsAreCreatedAtTheStartAndWrittenAtTheEndOfEachStep) {
    namespace R = Generators::ResultGenerator;
    TermCodeModel m("x = time * 2");
    CompUnit& unit = m.ResultUnit("x");
    MemberList members;
    R::AddDeclaratorTo(m.Context(), members, CompMethod::RungeKutta2, unit);
    StatementList init, step;
    // The name holds quotes and a line end on purpose, so the expected text also shows that they
    // are escaped inside the generated literal.
    R::AddInitiatorTo(m.Context(), init, CompMethod::RungeKutta2, unit, *m.Term("x"), "model.\"x\"\n");
    // Both phases write to the same list, and the single WriteValue expected below shows that
    // phase 1 adds nothing.
    for (int phase : {1, 0}) R::AddIteratorTo(m.Context(), step, CompMethod::RungeKutta2, phase, unit, *m.Term("x"));
    EXPECT_EQ(m.Print(members), "private Tarnwell.Lang.Simulations.SimulationResultDoubleRef res<(result).(value)>;\n");
    EXPECT_EQ(m.Print(init),
              "this.res<(result).(value)> = run.CreateResultRef(\"model.\\\"x\\\"\\n\", (this.time * "
              "System.Convert.ToDouble(2)));\n");
    EXPECT_EQ(m.Print(step),
              "this.res<(result).(value)>.WriteValue((this.time * System.Convert.ToDouble(2)), point);\n");

    // The two flags are independent: defined tells whether a value of the type can become a
    // result, iterated whether that result is written again as the run goes on.
    struct Kind {
        CompTypePtr type;
        bool defined, iterated;
    };
    // Queues and storages can be results but are not written at each step; tables and actions can
    // be neither.
    for (const Kind& k : {Kind{CompType::DiscreteBoolean(), true, true}, Kind{CompType::Queue(), true, false},
                          Kind{CompType::Storage(), true, false}, Kind{CompType::DoubleTimingStats(), true, true},
                          Kind{CompType::Table(), false, false}, Kind{CompType::Action(), false, false}}) {
        EXPECT_EQ(R::CanBeDefined(k.type.get()), k.defined) << k.type->ToString();
        EXPECT_EQ(R::CanBeIterated(k.type.get()), k.iterated) << k.type->ToString();
    }
    // The reference type follows the kind of the value, so a dictionary facility gets a reference
    // class of its own in place of the double one used for x.
    EXPECT_EQ(CompGenerators::GenerateByExpression(
                  *m.Arena().TypeReference(R::GetResultPrototype(m.Arena(), CompType::DictionaryFacility().get()))),
              "Tarnwell.Lang.Simulations.SimulationResultDictionaryFacilityRef");
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
