// The code of terms: literals, operators, conditions, function application and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TermCodeTesting.h"
#include "equation-language/computations/exceptions/CompException.h"
#include "equation-language/computations/terms/base/ErrorMessageTerm.h"
#include "equation-language/computations/terms/numeric/BooleanTerm.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/numeric/NumericDiTerm.h"
#include "equation-language/computations/terms/numeric/NumericMonoTerm.h"
#include "equation-language/computations/terms/numeric/RelationTerm.h"
#include "equation-language/computations/terms/tables/LambdaTerm.h"
#include "equation-language/computations/terms/tables/TableFuncTerm.h"
#include "equation-language/computations/terms/sd/FlowTerm.h"
#include "equation-language/computations/terms/tables/TableTerm.h"
#include "equation-language/generators/terms/TermEvaluators.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Terms;
using Evaluators::EvaluatorAs;
using Evaluators::ScalarEvaluator;
using Testing::TermCodeModel;

// The scalar kind a caller wants, which need not be the term's own kind; where the two differ, the
// expected text shows the conversion.
enum class Ask { Double, Integer, Boolean };

// Makes the term's evaluator in the model's context, casts it to a scalar evaluator and prints the
// code it builds with unit names in place of numbered fields. An exception may come from making
// the evaluator, from the cast or from the evaluation; it passes through unchanged, which the
// refusal tests rely on.
std::string Evaluate(TermCodeModel& m, const CompTermPtr& term, Ask ask) {
    CompEvaluatorPtr e = GetEvaluator(m.Context(), *term);
    // The reference points into the evaluator held by e, so e has to stay in scope until the code
    // is built.
    const ScalarEvaluator& s = EvaluatorAs<ScalarEvaluator>(e);
    // Just one of the three methods runs, so a term is tested for the requested kind alone.
    return m.Print(ask == Ask::Double    ? s.EvaluateDouble()
                   : ask == Ask::Integer ? s.EvaluateInteger()
                                         : s.EvaluateBoolean());
}

// The variables the operator cases read.
const char* const Variables = "x = 2.5\n n = 3\n b = true\n t = table((0, 0), (10, 2))\n";

// Each literal is asked for its own kind, which gives a plain literal, or for another kind, which
// wraps that literal in a System.Convert call.
TEST(TermCode, LiteralsBuildTheirNativeKindAndConvertTheOthers) {
    struct Case {
        CompTermPtr term;
        Ask ask;
        const char* expected;
    };
    // Infinities and NaN cannot be written as digits in C#, so the expected texts name the
    // constants of double instead.
    const double inf = std::numeric_limits<double>::infinity();
    // Whole doubles within the 32-bit integer range are expected behind a (double) cast, others
    // without it. The boundary rows fix this: -2147483648.0 is the smallest 32-bit integer and has
    // the cast, while 2147483648.0 is one past the largest and has none.
    const Case cases[] = {
        {DoubleTerm::Make(2.0), Ask::Double, "((double)(2.0))"},
        {DoubleTerm::Make(-2147483648.0), Ask::Double, "((double)(-2147483648.0))"},
        {DoubleTerm::Make(2147483648.0), Ask::Double, "2147483648.0"},
        {DoubleTerm::Make(2.5), Ask::Double, "2.5"},
        {DoubleTerm::Make(3e10), Ask::Double, "3e+10"},
        {DoubleTerm::Make(-0.5), Ask::Double, "-0.5"},
        {DoubleTerm::Make(inf), Ask::Double, "double.PositiveInfinity"},
        {DoubleTerm::Make(-inf), Ask::Double, "double.NegativeInfinity"},
        {DoubleTerm::Make(std::nan("")), Ask::Double, "double.NaN"},
        {DoubleTerm::Make(2.5), Ask::Integer, "System.Convert.ToInt32(2.5)"},
        {DoubleTerm::Make(2.5), Ask::Boolean, "System.Convert.ToBoolean(2.5)"},
        {IntegerTerm::Make(5), Ask::Integer, "5"},
        {IntegerTerm::Make(5), Ask::Double, "System.Convert.ToDouble(5)"},
        {IntegerTerm::Make(5), Ask::Boolean, "System.Convert.ToBoolean(5)"},
        {BooleanTerm::Make(true), Ask::Boolean, "true"},
        {BooleanTerm::Make(false), Ask::Integer, "System.Convert.ToInt32(false)"},
    };
    // The terms are made by hand and read no unit, so one model can serve all the rows.
    TermCodeModel m("");
    for (const Case& c : cases) EXPECT_EQ(Evaluate(m, c.term, c.ask), c.expected) << c.term->ToString();
}

// Here the terms come from parsed equations, so the rows cover the typing and resolution of
// operands as well as the code of the operators.
TEST(TermCode, OperatorsOfTypedEquations) {
    struct Case {
        const char* equation;
        Ask ask;
        const char* expected;
    };
    // Powers depend on the exponent's form: the integer literal 1 leaves the base alone, 2, 3 and
    // 5 call a PowN helper, and 0, 6, -1, the double 2.0 or a variable go to Math.Pow. Division
    // works on doubles even for an integer request: 7 / 2 becomes 3.5 and is then converted, and
    // Convert.ToInt32 rounds that to 4, not down to 3. Comparisons bring mixed operands to the
    // wider kind, so a boolean meets an integer as an integer and a double as a double.
    const Case cases[] = {
        {"x ^ 1", Ask::Double, "this.x"},
        {"x ^ 2", Ask::Double, "Tarnwell.Lang.Simulations.Utils.BuiltInFunctions.Pow2(this.x)"},
        {"x ^ 5", Ask::Double, "Tarnwell.Lang.Simulations.Utils.BuiltInFunctions.Pow5(this.x)"},
        {"x ^ 0", Ask::Double, "System.Math.Pow(this.x, System.Convert.ToDouble(0))"},
        {"x ^ 6", Ask::Double, "System.Math.Pow(this.x, System.Convert.ToDouble(6))"},
        {"x ^ (-1)", Ask::Double, "System.Math.Pow(this.x, System.Convert.ToDouble(-1))"},
        {"x ^ 2.0", Ask::Double, "System.Math.Pow(this.x, ((double)(2.0)))"},
        {"x ^ n", Ask::Double, "System.Math.Pow(this.x, System.Convert.ToDouble(this.n))"},
        {"n ^ 3", Ask::Integer,
         "System.Convert.ToInt32(Tarnwell.Lang.Simulations.Utils.BuiltInFunctions.Pow3(System.Convert.ToDouble(this.n))"
         ")"},
        {"n + 1", Ask::Integer, "(this.n + 1)"},
        {"n * x", Ask::Double, "(System.Convert.ToDouble(this.n) * this.x)"},
        {"7 / 2", Ask::Integer, "System.Convert.ToInt32((System.Convert.ToDouble(7) / System.Convert.ToDouble(2)))"},
        {"mod(7, 2)", Ask::Integer, "(7 % 2)"},
        {"mod(x, 2)", Ask::Boolean, "System.Convert.ToBoolean((this.x % System.Convert.ToDouble(2)))"},
        {"log(x, 2)", Ask::Double, "System.Math.Log(this.x, System.Convert.ToDouble(2))"},
        {"arctan(x, n)", Ask::Double, "System.Math.Atan2(this.x, System.Convert.ToDouble(this.n))"},
        {"-n", Ask::Integer, "(0 - this.n)"},
        {"-x", Ask::Double, "(0.0 - this.x)"},
        {"abs(n)", Ask::Integer, "System.Math.Abs(this.n)"},
        {"abs(x)", Ask::Double, "System.Math.Abs(this.x)"},
        {"sqrt(n)", Ask::Integer, "System.Convert.ToInt32(System.Math.Sqrt(System.Convert.ToDouble(this.n)))"},
        {"int(x)", Ask::Double, "System.Math.Floor(this.x)"},
        {"tanh(x)", Ask::Boolean, "System.Convert.ToBoolean(System.Math.Tanh(this.x))"},
        {"not b", Ask::Boolean, "(false == this.b)"},
        {"not b", Ask::Double, "System.Convert.ToDouble((false == this.b))"},
        {"b and n > 2", Ask::Boolean, "(this.b && (this.n > 2))"},
        {"b or b", Ask::Integer, "System.Convert.ToInt32((this.b || this.b))"},
        {"n < x", Ask::Boolean, "(System.Convert.ToDouble(this.n) < this.x)"},
        {"b == n", Ask::Boolean, "(System.Convert.ToInt32(this.b) == this.n)"},
        {"b != x", Ask::Boolean, "(System.Convert.ToDouble(this.b) != this.x)"},
        {"b >= b", Ask::Boolean, "(this.b >= this.b)"},
        {"if b then n else 2", Ask::Integer, "((this.b) ? (this.n) : (2))"},
        {"if n > 1 then x else 2", Ask::Double, "(((this.n > 1)) ? (this.x) : (System.Convert.ToDouble(2)))"},
        {"t(x)", Ask::Double,
         "Tarnwell.Lang.Simulations.Utils.BuiltInFunctions.Interpolate(this.tableX<(result).(table).(value)>, "
         "this.tableY<(result).(table).(value)>, this.tableK<(result).(table).(value)>, this.x)"},
        {"step(t)(n)", Ask::Integer,
         "System.Convert.ToInt32(Tarnwell.Lang.Simulations.Utils.BuiltInFunctions.Transform("
         "this.tableX<(result).(table).(value)>, this.tableY<(result).(table).(value)>, "
         "System.Convert.ToDouble(this.n)))"},
    };
    // A model caches its unit names at the first print and y differs in each row, so every row
    // loads a model of its own. Variables ends with a line break, which puts y on its own line.
    for (const Case& c : cases) {
        TermCodeModel m(std::string(Variables) + "y = " + c.equation);
        EXPECT_EQ(Evaluate(m, m.Term("y"), c.ask), c.expected) << c.equation;
    }
}

// A reference may become either a field read or the referenced term itself, and one sum shows
// both.
TEST(TermCode, ReferencesToUnitsWithoutFieldsAreTheirTermsInline) {
    // The aggregate's hidden unit has a field of its own; the time unit is a formula over its
    // result unit, read through its field.
    TermCodeModel m("n = 3\n y = max(n, 2) + time");
    // The aggregate of integers needs a conversion before it can be added as a double; time is
    // added as it stands.
    EXPECT_EQ(Evaluate(m, m.Term("y"), Ask::Double),
              "(System.Convert.ToDouble(this.(result).(poly).(value)) + this.time)");
}

// Terms that have no scalar code must throw instead of yielding some text. The terms are built
// directly, which allows operands and operator codes that the equations above do not produce.
TEST(TermCode, RefusalsEndTheRequestWithTheirErrors) {
    TermCodeModel m(std::string(Variables) + "y = x");
    CompUnit& t = m.Unit("t");
    auto ask = [&](const CompTermPtr& term) { return Evaluate(m, term, Ask::Double); };

    // The left operand is a table, which has no single value to compare.
    const CompTermPtr relation = RelationTerm::Make(ReferenceTerm::Make(t), IntegerTerm::Make(1), 0);
    relation->GetSignal();  // records the operands' types
    EXPECT_THROW(ask(relation), InvalidOperationException);
    // Both operands are ordinary integer literals, which convert to double without trouble, so the
    // refusal does not come from them.
    EXPECT_THROW(ask(NumericDiTerm::Make(IntegerTerm::Make(1), IntegerTerm::Make(2), 8)), InvalidOperationException);
    EXPECT_THROW(ask(NumericMonoTerm::Make(IntegerTerm::Make(1), 16)), InvalidOperationException);
    EXPECT_THROW(ask(ErrorMessageTerm::Make("broken")), InvalidOperationException);
    // A bare table is no number; it yields one only when applied to an argument, as t(x) does
    // above.
    EXPECT_THROW(ask(TableTerm::FromXY({0, 1}, {0, 1})), InvalidOperationException);
    // A table is not a step function: the cast of its evaluator fails.
    EXPECT_THROW(ask(TableFuncTerm::Make(ReferenceTerm::Make(t))), std::logic_error);

    // EXPECT_THROW checks the type alone, so these two cases catch the exception to compare its
    // message too. ADD_FAILURE covers a call that returns normally, and an exception of another
    // type escapes and fails the test.
    try {
        ask(LambdaTerm::Make(TableFuncTerm::Make(ReferenceTerm::Make(t)),
                             {IntegerTerm::Make(1), IntegerTerm::Make(2)}));
        ADD_FAILURE() << "two arguments of a step table";
    } catch (const Exceptions::InvalidTermException& e) {
        EXPECT_STREQ(e.what(), "Expected only one argument");
    }
    try {
        // An empty argument list on a plain table is refused with a different exception type than
        // the surplus argument of a step table.
        ask(LambdaTerm::Make(ReferenceTerm::Make(t), {}));
        ADD_FAILURE() << "a table without argument";
    } catch (const Exceptions::InvalidExprException& e) {
        EXPECT_STREQ(e.what(), "The table function must have one scalar parameter");
    }
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations

namespace Tarnwell::Lang::Computations {
namespace {

// Equations nest as deep as the parser allows; their code is built and printed without
// exhausting the stack (run under the sanitizers too).
TEST(TermCode, DeepEquationsGenerate) {
    // The sum has 999 operands joined by 998 additions, each adding one level to the tree.
    std::string sum = "x";
    for (int i = 0; i < 998; ++i) sum += " + x";
    // Each round wraps the text so far in a product inside a conditional, so 300 rounds nest both
    // kinds of expression.
    std::string nested = "1";
    for (int i = 0; i < 300; ++i) nested = "if b then x * (" + nested + ") else 2";
    for (const std::string& equation : {sum, nested}) {
        TermCodeModel m(std::string("x = 2.5\n b = true\n y = ") + equation);
        const std::string text = Evaluate(m, m.Term("y"), Ask::Double);
        // The first operand of the sum lies deepest on the left, hence the run of opening
        // brackets; the nested text starts with its outer condition, ((this.b).
        EXPECT_EQ(text.substr(0, 3), equation == sum ? "(((" : "((t");
        // Fields print as this.x, longer than x, so complete code must exceed its equation in
        // length.
        EXPECT_EQ(text.size() > equation.size(), true);
    }
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations

namespace Tarnwell::Lang::Computations {
namespace {

// No unit is a conveyor, so its flows end in the error of the evaluator they are asked of.
TEST(TermCode, ConveyorFlowsEndInAnError) {
    // The unit y holds a plain number and stands where the flow terms take their conveyor.
    TermCodeModel m("t = table((0, 0), (10, 2))\n y = 1");
    CompUnit& y = m.Unit("y");
    const CompTermPtr table = ReferenceTerm::Make(m.Unit("t"));
    EXPECT_THROW(Evaluate(m, MaxInflowTerm::Make(table, y), Ask::Double), InvalidOperationException);
    EXPECT_THROW(Evaluate(m, OutflowTerm::Make(table, y), Ask::Double), InvalidOperationException);
    // This flow gets an integer as its first operand where the others get a table, and
    // std::logic_error is expected, as for the failed evaluator cast in the refusals above.
    EXPECT_THROW(Evaluate(m, OverflowTerm::Make(IntegerTerm::Make(1), y), Ask::Double), std::logic_error);
    EXPECT_THROW(Evaluate(m, LeakageFlowTerm::Make(table, y), Ask::Double), InvalidOperationException);
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
