/*
 * Checks the C# text generated for array literals, ranges, loop indices, comprehensions,
 * aggregates over arrays and arrayed results. Each test loads equations into the fixture's model,
 * finds the hidden unit that carries the expression under test, and compares the printed code with
 * an exact string. Generated field names carry unit numbers, so the expected strings hold
 * placeholders in braces, which Text or a local lambda over a map fills in from the loaded model.
 * Load must therefore run before an expected string with placeholders is built.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "GeneratorTesting.h"
#include "equation-language/computations/exprs/arrays/ArrayExpr.h"
#include "equation-language/computations/exprs/arrays/RangeExpr.h"
#include "equation-language/computations/exprs/arrays/VectorExpr.h"
#include "equation-language/computations/exprs/ResultExpr.h"
#include "equation-language/computations/exprs/NumericPolyExpr.h"
#include "equation-language/generators/exprs/ResultGenerator.h"
#include "equation-language/generators/indices/IndexCode.h"
#include "platform/InvalidOperationException.h"

namespace {

using namespace Tarnwell::Lang::Computations;
using namespace Tarnwell::Lang::Computations::Testing;
using Evaluators::EvaluatorAs;

// GoogleTest builds a new fixture object for each test, so units and their numbers from one test
// do not reach another.
class ArrayUnits : public ::testing::Test {
protected:
    // The creation number of the unit named, or of the hidden unit of the kind below it ("v:vector").
    std::string Text(const std::string& text) {
        // The callback receives the text between the braces: "var{v:vector}" asks Number for the
        // key "v:vector".
        return Numbered(text, [&](const std::string& key) { return Number(key); });
    }
    // Splits the key at its first colon: "k:last" becomes the unit name "k" and the kind "last". A
    // key without a colon is a plain unit name.
    std::int64_t Number(const std::string& key) {
        const std::size_t colon = key.find(':');
        if (colon == std::string::npos) return g.Unit(key).Number();
        const std::string kind = key.substr(colon + 1);
        // The bounds of a range are units of their own that Of cannot look up by kind. They are
        // reached by finding the range below the unit first and then asking its descriptor.
        if (kind == "start" || kind == "last") {
            const auto& d = static_cast<const Exprs::RangeExpr&>(g.Expr(Of(key.substr(0, colon), "range"))).Descriptor();
            return (kind == "start" ? d.Start() : d.Last()).Number();
        }
        return Of(key.substr(0, colon), kind).Number();
    }
    // Finds the hidden unit of a given expression kind, starting from the named unit. Tests use it
    // both for the units they generate code from and, through Number, for the numbers in the
    // expected text.
    CompUnit& Of(const std::string& name, const std::string& kind) {
        CompUnit& u = g.Unit(name);
        if (kind == "vector") return GeneratorModel::Find<Exprs::VectorExpr>(u);
        if (kind == "range") return GeneratorModel::Find<Exprs::RangeExpr>(u);
        if (kind == "index") return GeneratorModel::Find<Exprs::ArrayIndexExpr>(u);
        if (kind == "poly") return GeneratorModel::Find<Exprs::NumericPolyExpr>(u);
        // "array" has no test of its own: each kind not matched above ends here and is looked up
        // as an array. A new kind needs its own line before this one.
        return GeneratorModel::Find<Exprs::ArrayExpr>(u);
    }

    // Holds the model, the code arena and the generator context together, so expressions built in
    // a test belong to the same arena as the generated ones.
    GeneratorModel g;
};

// Follows one literal through declaration, initiation, correction and validation, then checks the
// fill order of two dimensions and the phases in which elements are computed again.
TEST_F(ArrayUnits, AVectorLiteralKeepsItsElementsInAFieldWithOneStatementEach) {
    g.model.Load("v = [1, 2, 3]\n w = [[1.5, 2.5], [3.5, 4.5]]\n c = [time, 1]\n");
    CompUnit& v = Of("v", "vector");
    // All three elements are integers, so the field is int[]; a real element would need a wider
    // element type.
    EXPECT_EQ(g.Declared(v, CompMethod::Euler), Text("private int[] var{v:vector};\n"));
    // A slot is the index value less the lower bound of its dimension. Literals count from 0, and
    // the subtraction is printed unfolded, hence (2 - 0) for the last element.
    const std::string elements = Text("this.var{v:vector}[(0 - 0)] = 1;\n"
                                      "this.var{v:vector}[(1 - 0)] = 2;\n"
                                      "this.var{v:vector}[(2 - 0)] = 3;\n");
    // Initiation allocates before it fills. The length is last less first plus one: (2 - 0) + 1 =
    // 3.
    EXPECT_EQ(g.Initiated(v, CompMethod::Euler),
              Text("this.var{v:vector} = ((int[])(System.Array.CreateInstance(typeof(int), ((2 - 0) + 1))));\n") +
                  elements);
    // Correction assigns the elements again but does not allocate, so the array created at
    // initiation stays in use.
    EXPECT_EQ(g.Corrected(v, CompMethod::Euler), elements);
    EXPECT_EQ(g.Validated(v, CompMethod::Euler), "");

    // The first own dimension varies fastest.
    EXPECT_EQ(g.Iterated(Of("w", "vector"), CompMethod::Euler, 0),
              Text("this.var{w:vector}[(0 - 0)][(0 - 0)] = 1.5;\n"
                   "this.var{w:vector}[(1 - 0)][(0 - 0)] = 3.5;\n"
                   "this.var{w:vector}[(0 - 0)][(1 - 0)] = 2.5;\n"
                   "this.var{w:vector}[(1 - 0)][(1 - 0)] = 4.5;\n"));

    // A discrete vector is computed again in phase 0 only; a continuous one in every phase.
    for (std::int32_t phase : PhasesOf(CompMethod::RungeKutta4)) {
        // The two sides must agree: text is expected to be empty exactly when the phase is not 0.
        EXPECT_EQ(g.Iterated(v, CompMethod::RungeKutta4, phase).empty(), phase != 0) << phase;
        // The element "time" makes c continuous, so the intermediate phases need fresh values as
        // well.
        EXPECT_FALSE(g.Iterated(Of("c", "vector"), CompMethod::RungeKutta4, phase).empty()) << phase;
    }
}

// The elements are booleans, so a boolean read takes the element as it is, while double and
// integer reads wrap the same element in a System.Convert call.
TEST_F(ArrayUnits, AVectorElementIsReadInTheKindAsked) {
    g.model.Load("b = [true, false]\n");
    const Code::Expr* one = g.arena.Int(1);
    const CompEvaluatorPtr whole = GetEvaluator(g.context, g.Expr(Of("b", "vector")));
    // Reading an element takes two steps: the evaluator of the whole vector accepts the
    // subscripts, here one argument at the address of one, and returns the evaluator of a single
    // item.
    const CompEvaluatorPtr item =
        EvaluatorAs<Evaluators::SubscriptEvaluator>(whole).EvaluateSubscript(IndexArguments(&one, 1));
    const auto& scalar = EvaluatorAs<Evaluators::ScalarEvaluator>(item);
    EXPECT_EQ(Print(scalar.EvaluateBoolean()), Text("this.var{b:vector}[(1 - 0)]"));
    EXPECT_EQ(Print(scalar.EvaluateDouble()), Text("System.Convert.ToDouble(this.var{b:vector}[(1 - 0)])"));
    EXPECT_EQ(Print(scalar.EvaluateInteger()), Text("System.Convert.ToInt32(this.var{b:vector}[(1 - 0)])"));
}

TEST_F(ArrayUnits, ARangeKeepsItsBoundsAndReadsThemOncePerStep) {
    g.model.Load("a = [2 * i | i <- 1 .. 3]\n");
    CompUnit& r = Of("a", "range");
    const Descriptors::RangeDescriptor& d = static_cast<const Exprs::RangeExpr&>(g.Expr(r)).Descriptor();
    // Three units take part: the range and its two bounds. Short keys keep the expected text
    // readable, and at throws on a key missing from the map.
    const std::map<std::string, std::int64_t> n{{"r", r.Number()}, {"s", d.Start().Number()}, {"l", d.Last().Number()}};
    const auto text = [&](const std::string& t) { return Numbered(t, [&](const std::string& k) { return n.at(k); }); };
    // The range copies the values of its bound units into two fields of its own. Initiation,
    // correction and phase 0 share this text.
    const std::string bounds = text("this.start{r}D = this.var{s};\nthis.last{r}D = this.var{l};\n");
    EXPECT_EQ(g.Declared(r, CompMethod::Euler), text("private int start{r}D;\nprivate int last{r}D;\n"));
    EXPECT_EQ(g.Initiated(r, CompMethod::Euler), bounds);
    EXPECT_EQ(g.Corrected(r, CompMethod::Euler), bounds);
    EXPECT_EQ(g.Validated(r, CompMethod::Euler), "");
    for (std::int32_t phase : PhasesOf(CompMethod::RungeKutta4))
        EXPECT_EQ(g.Iterated(r, CompMethod::RungeKutta4, phase), phase == 0 ? bounds : "") << phase;

    // The flag of EvaluateStart and EvaluateLast picks the source: true reads the range's stored
    // copy, while false, or no argument for the start, reads the bound's own unit.
    const CompEvaluatorPtr e = GetEvaluator(g.context, g.Expr(r));
    const auto& range = EvaluatorAs<Evaluators::RangeEvaluator>(e);
    EXPECT_EQ(Print(range.EvaluateStart()), text("this.var{s}"));
    EXPECT_EQ(Print(range.EvaluateStart(true)), text("this.start{r}D"));
    EXPECT_EQ(Print(range.EvaluateLast(false)), text("this.var{l}"));
    EXPECT_EQ(Print(range.EvaluateLast(true)), text("this.last{r}D"));

    // The comprehension's loops run over the range's computed bounds.
    CompUnit& element = static_cast<const Exprs::ArrayExpr&>(g.Expr(Of("a", "array"))).Descriptor().Element();
    // The count comes from the bound units and not from the stored copies. For 1 .. 3 it amounts
    // to (3 - 1) + 1 = 3.
    const Indices::IndexCode code(g.arena, *element.Space()->Index());
    EXPECT_EQ(Print(code.EvaluateCount(0)), text("((this.var{l} - this.var{s}) + 1)"));
}

TEST_F(ArrayUnits, AnIndexHasAValueOnlyInsideTheLoops) {
    g.model.Load("a = [2 * i | i <- 1 .. 3]\n");
    const CompExpr& index = g.Expr(Of("a", "index"));
    // Without index arguments there is no enclosing loop to supply a value, so asking for an
    // evaluator must fail at once.
    EXPECT_THROW(GetEvaluator(g.context, index), Tarnwell::InvalidOperationException);
    const Code::Expr* any = g.arena.Variable("k");
    // One argument is enough to make the index readable. The printed name is i0, the loop variable
    // of the first dimension, and not the "k" handed in.
    const CompEvaluatorPtr e = GetEvaluator(g.context, index, IndexArguments(&any, 1));
    const auto& value = EvaluatorAs<Evaluators::ScalarEvaluator>(e);
    EXPECT_EQ(Print(value.EvaluateInteger()), "i0");
    EXPECT_EQ(Print(value.EvaluateDouble()), "System.Convert.ToDouble(i0)");
}

// Index values of a literal count from 0; a comprehension's from its range's start.
TEST_F(ArrayUnits, SubscriptsAndRangePropertiesReadTheArraysIndex) {
    // The literals v and w give fixed bounds, while a and the range in k have bounds held by
    // units. The expected values below therefore mix plain numbers and field reads.
    g.model.Load("v = [1, 2, 3]\n w = [[1, 2], [3, 4]]\n a = [2 * i | i <- 1 .. 3]\n"
                 "e = v[1]\n n = length(v)\n m = length(w, 1)\n h = high(w, 0)\n lo = low(a)\n k = length(1 .. 4)\n");
    struct Case {
        const char* unit;
        const char* value;
    };
    // Without a dimension, length multiplies the dimension sizes starting from 1, so n is 1 * ((2
    // - 0) + 1) = 3. With a dimension it gives that size alone: m is (1 - 0) + 1 = 2.
    for (const Case& c : {Case{"e", "this.var{v:vector}[(1 - 0)]"},
                          Case{"n", "(1 * ((2 - 0) + 1))"},
                          Case{"m", "((1 - 0) + 1)"},
                          Case{"h", "1"},
                          Case{"k", "((this.var{k:last} - this.var{k:start}) + 1)"}}) {
        // The unit's formula, as the result unit under it reads it.
        const CompEvaluatorPtr e = GetEvaluator(g.context, g.Expr(GeneratorModel::Find<Exprs::ResultExpr>(g.Unit(c.unit))));
        EXPECT_EQ(Print(EvaluatorAs<Evaluators::ScalarEvaluator>(e).EvaluateInteger()), Text(c.value)) << c.unit;
    }
}

TEST_F(ArrayUnits, AnAggregateOverAnArrayLoopsOverTheArraysOwnDimensions) {
    g.model.Load("w = [[1.5, 2.5], [3.5, 4.5]]\n m = min(w)\n e = mean(w)\n");
    // The upper bound is inclusive: two elements per dimension give the test i0 <= 1.
    const std::string loops = "for (int i0 = 0; (i0 <= 1); i0 = (i0 + 1)) {\n"
                              "\tfor (int i1 = 0; (i1 <= 1); i1 = (i1 + 1)) {\n";
    // The minimum starts at positive infinity, so the first element read replaces it whatever its
    // value.
    EXPECT_EQ(g.Initiated(GeneratorModel::Find<Exprs::NumericPolyExpr>(g.Unit("m")), CompMethod::Euler),
              Text("this.var{m:poly} = double.PositiveInfinity;\n" + loops +
                   "\t\tthis.var{m:poly} = System.Math.Min(this.var{m:poly}, this.var{w:vector}[(i0 - 0)][(i1 - 0)]);\n"
                   "\t}\n}\n"));
    // The mean adds up inside the loops and divides once after them. The count is 1 * 2 * 2 = 4,
    // so the elements give 12 / 4 = 3. The cast keeps the division in doubles.
    EXPECT_EQ(g.Iterated(GeneratorModel::Find<Exprs::NumericPolyExpr>(g.Unit("e")), CompMethod::Euler, 0),
              Text("this.var{e:poly} = 0;\n" + loops +
                   "\t\tthis.var{e:poly} = (this.var{e:poly} + this.var{w:vector}[(i0 - 0)][(i1 - 0)]);\n"
                   "\t}\n}\n"
                   "this.var{e:poly} = (this.var{e:poly} / ((double)(((1 * ((1 - 0) + 1)) * ((1 - 0) + 1)))));\n"));
}

// Each element of an arrayed result is named like the variable followed by its index values.
TEST_F(ArrayUnits, AnArrayedResultNamesItsElements) {
    g.model.Load("x = [2 * i | i <- 1 .. 3]\n");
    // The result unit hangs below the array's element unit and not below x itself, so the search
    // starts from the element.
    CompUnit& element = static_cast<const Exprs::ArrayExpr&>(g.Expr(Of("x", "array"))).Descriptor().Element();
    CompUnit& result = GeneratorModel::Find<Exprs::ResultExpr>(element);
    const CompTerm& term = *static_cast<const Exprs::ResultExpr&>(g.Expr(result)).Term();
    const auto& range = static_cast<const Exprs::RangeExpr&>(g.Expr(Of("x", "range"))).Descriptor();
    const std::map<std::string, std::int64_t> n{{"r", result.Number()}, {"s", range.Start().Number()}, {"l", range.Last().Number()}};
    const auto text = [&](const std::string& t) { return Numbered(t, [&](const std::string& k) { return n.at(k); }); };
    namespace R = Generators::ResultGenerator;
    // The lists are kept apart so that initiation, an intermediate phase and the closing phase can
    // be checked separately.
    StatementList init, step, none;
    R::AddInitiatorTo(g.context, init, CompMethod::RungeKutta2, result, term, "x");
    R::AddIteratorTo(g.context, none, CompMethod::RungeKutta2, 1, result, term);
    R::AddIteratorTo(g.context, step, CompMethod::RungeKutta2, 0, result, term);
    const std::string loop = text("for (int i0 = this.var{s}; (i0 <= this.var{l}); i0 = (i0 + 1)) {\n");
    // The term multiplies two integers, but the result takes a double, so each operand is
    // converted before the multiplication.
    const std::string value = "(System.Convert.ToDouble(2) * System.Convert.ToDouble(i0))";
    // The names are joined at run time from the prefix and the loop variable, giving x[1], x[2]
    // and x[3]. Slots are counted from the range's start, so x[1] lies in slot 1 - 1 = 0.
    EXPECT_EQ(Print(init), text("this.res{r} = ((Tarnwell.Lang.Simulations.SimulationResultDoubleRef[])(System.Array."
                                "CreateInstance(typeof(Tarnwell.Lang.Simulations.SimulationResultDoubleRef), "
                                "((this.var{l} - this.var{s}) + 1))));\n") +
                               loop + text("\tthis.res{r}[(i0 - this.var{s})] = run.CreateResultRef((((\"x\" + \"[\") + i0) + \"]\"), ") +
                               value + ");\n}\n");
    // Phase 1 is an intermediate phase of the second-order method and writes no result point; only
    // the phase 0 call adds statements.
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(Print(step), loop + text("\tthis.res{r}[(i0 - this.var{s})].WriteValue(") + value + ", point);\n}\n");
}

}  // namespace
