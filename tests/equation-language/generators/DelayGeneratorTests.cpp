/*
 * Checks the C# generated for delays and smoothings of order n, which are computed as a chain of n
 * stages. The synchronising unit writes the time per stage and then the rate of each stage, from
 * the highest-numbered stage down to the first; the value unit declares and creates the stage
 * fields; and the expression's evaluator reads the first stage as the result. Most tests compare
 * printed code with templates in which placeholders stand for unit numbers. The test of initial
 * values computes the generated arithmetic instead, and the arrayed case looks for fragments and
 * counts lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "GeneratorTesting.h"
#include "equation-language/computations/exprs/sd/DelayNExpr.h"
#include "equation-language/computations/exprs/sd/SmoothNExpr.h"
#include "equation-language/generators/sd/DelayGenerators.h"
#include "model/events/NotSupportedException.h"
#include "platform/InvalidOperationException.h"

namespace {

using namespace Tarnwell::Lang::Computations;
using namespace Tarnwell::Lang::Computations::Testing;
using Evaluators::EvaluatorAs;
using Evaluators::ScalarEvaluator;

// The value of generated arithmetic over fields of this, as the generated code computes it.
double Value(const Code::Expr* e, const std::map<std::string, double>& fields) {
    // Only the node kinds these formulas need are handled. Anything else, including an unlisted
    // operator or call, breaks out of the switch to the throw at the end, so an unexpected form
    // fails the test instead of yielding a number.
    switch (e->Kind) {
    case Code::ExprKind::Primitive: {
        const auto* p = static_cast<const Code::PrimitiveExpr*>(e);
        // Integer literals, such as the order in a divisor, are widened here, so the division
        // below is a floating-point one.
        return p->Primitive == Code::PrimitiveKind::Double ? p->Number : static_cast<double>(p->Integer);
    }
    // Looked up by the bare field name, without "this."; a field that the caller did not supply
    // makes at() throw.
    case Code::ExprKind::Field: return fields.at(std::string(static_cast<const Code::MemberExpr*>(e)->Name));
    case Code::ExprKind::Invoke: {  // the platform's conversion to double
        const auto* i = static_cast<const Code::InvokeExpr*>(e);
        if (i->Method != "ToDouble" || i->Arguments.size() != 1) break;
        return Value(i->Arguments[0], fields);
    }
    case Code::ExprKind::Binary: {
        const auto* b = static_cast<const Code::BinaryExpr*>(e);
        const double l = Value(b->Left, fields), r = Value(b->Right, fields);
        switch (b->Op) {
        case Code::BinaryOp::Add: return l + r;
        case Code::BinaryOp::Subtract: return l - r;
        case Code::BinaryOp::Multiply: return l * r;
        case Code::BinaryOp::Divide: return l / r;
        default: break;
        }
        break;
    }
    default: break;
    }
    throw std::logic_error("not arithmetic: " + Print(e));
}

class DelayUnits : public ::testing::Test {
protected:
    DelayUnits() {
        // d and sm have three stages and the explicit initial value 10; d1 has a single stage and
        // is given no initial value.
        g.model.Load("x = 5\n lag = 6\n d = delay3(x, lag, 10)\n sm = smooth3(x, lag, 10)\n d1 = delay(x, lag)\n");
    }
    template <class X>
    const X& Of(const char* name) {
        // The cast is unchecked and relies on Find having searched for the same type X.
        return static_cast<const X&>(g.Expr(GeneratorModel::Find<X>(g.Unit(name))));
    }
    // {N}: the value unit, {x}: the input, {T}: the lag, {I}: the value's initial unit.
    std::string Text(const Exprs::DelayedValueExpr& e, const std::string& text) const {
        const std::map<std::string, std::int64_t> n{{"N", e.Value().Number()},
                                                    {"x", e.Input().Number()},
                                                    {"T", e.Delay().Number()},
                                                    {"I", e.ValueInitial().Number()}};
        // A key other than the four above makes at() throw, so a mistyped placeholder cannot pass
        // unnoticed.
        return Numbered(text, [&](const std::string& k) { return n.at(k); });
    }
    // Expected rates of a third-order delay, with k naming the Runge-Kutta coefficient to fill.
    // The stage time comes first because each rate divides by it. Stage N3 takes the input, each
    // later stage takes what the one before lets out, and the first stage, whose name has no
    // ending, comes last.
    static std::string Rates(const char* k) {
        const std::string K(k);
        return "this.var{N}D = (System.Convert.ToDouble(this.var{T}) / 3);\n"
               "this.var{N}" + K + "N3 = (System.Convert.ToDouble(this.var{x}) - (this.var{N}N3 / this.var{N}D));\n"
               "this.var{N}" + K + "N2 = ((this.var{N}N3 - this.var{N}N2) / this.var{N}D);\n"
               "this.var{N}" + K + " = ((this.var{N}N2 - this.var{N}) / this.var{N}D);\n";
    }

    GeneratorModel g;
};

TEST_F(DelayUnits, TheSynchronisingUnitWritesTheStageTimeThenEveryStagesCoefficientOfThePhase) {
    const auto& d = Of<Exprs::DelayNExpr>("d");
    CompUnit& synch = d.SynchUnit();
    EXPECT_EQ(g.Declared(synch, CompMethod::Euler), Text(d, "private double var{N}D;\n"));
    EXPECT_EQ(g.Validated(synch, CompMethod::Euler), "");
    EXPECT_EQ(g.Iterated(synch, CompMethod::Euler, 0), Text(d, Rates("K1")));
    // Phase p fills coefficient p + 1; Initialize fills K1.
    const char* const coefficient[] = {"K1", "K2", "K3", "K4"};
    // The phases run 1, 2, 3, 0, so the coefficients are filled in the order K2, K3, K4, K1.
    for (std::int32_t phase : PhasesOf(CompMethod::RungeKutta4))
        EXPECT_EQ(g.Iterated(synch, CompMethod::RungeKutta4, phase), Text(d, Rates(coefficient[phase]))) << phase;
    EXPECT_EQ(g.Initiated(synch, CompMethod::RungeKutta4), Text(d, Rates("K1")));
    EXPECT_THROW(g.Corrected(synch, CompMethod::RungeKutta4), Tarnwell::NotSupportedException);
    // The entity unit takes no part.
    EXPECT_EQ(g.Iterated(d.EntityUnit(), CompMethod::Euler, 0), "");
    EXPECT_EQ(g.Declared(d.EntityUnit(), CompMethod::Euler), "");
}

TEST_F(DelayUnits, ASmoothingsLastStageChasesItsInputAndItsValueIsTheFirstStage) {
    const auto& s = Of<Exprs::SmoothNExpr>("sm");
    // The division covers the whole difference in stage N3, unlike in a delay. With input 5, stage
    // 2 and stage time 6 / 3 = 2, the smoothing's rate is (5 - 2) / 2 = 1.5, while a delay's would
    // be 5 - 2 / 2 = 4.
    EXPECT_EQ(g.Iterated(s.SynchUnit(), CompMethod::Euler, 0),
              Text(s, "this.var{N}D = (System.Convert.ToDouble(this.var{T}) / 3);\n"
                      "this.var{N}K1N3 = ((System.Convert.ToDouble(this.var{x}) - this.var{N}N3) / this.var{N}D);\n"
                      "this.var{N}K1N2 = ((this.var{N}N3 - this.var{N}N2) / this.var{N}D);\n"
                      "this.var{N}K1 = ((this.var{N}N2 - this.var{N}) / this.var{N}D);\n"));
    const CompEvaluatorPtr e = GetEvaluator(g.context, s);
    const auto& value = EvaluatorAs<ScalarEvaluator>(e);
    EXPECT_EQ(Print(value.EvaluateDouble()), Text(s, "this.var{N}"));
    EXPECT_EQ(Print(value.EvaluateInteger()), Text(s, "System.Convert.ToInt32(this.var{N})"));
}

TEST_F(DelayUnits, AFirstOrderDelayHasOneStageWithoutEnding) {
    const auto& d = Of<Exprs::DelayNExpr>("d1");
    // The empty ending makes the first stage's field the value unit's own field, so a reader of
    // the value needs no stage number.
    EXPECT_EQ(Generators::DelayNGenerator::GetEnding(1), "");
    EXPECT_EQ(Generators::DelayNGenerator::GetEnding(12), "N12");
    EXPECT_EQ(g.Iterated(d.SynchUnit(), CompMethod::Euler, 0),
              Text(d, "this.var{N}D = (System.Convert.ToDouble(this.var{T}) / 1);\n"
                      "this.var{N}K1 = (System.Convert.ToDouble(this.var{x}) - (this.var{N} / this.var{N}D));\n"));
    // A delay returns its outflow, the stage times the order over the lag, whereas a smoothing
    // returns the stage itself. A stage of 12 with lag 6 and order 1 gives 2.
    EXPECT_EQ(Print(EvaluatorAs<ScalarEvaluator>(GetEvaluator(g.context, d)).EvaluateDouble()),
              Text(d, "((this.var{N} * 1) / System.Convert.ToDouble(this.var{T}))"));
}

// Initial value 10, lag 6, order 3: every stage starts at 10 * 6 / 3 = 20, and the first outflow
// is 20 * 3 / 6 = 10.
TEST_F(DelayUnits, TheStagesStartSoThatTheFirstOutflowIsTheInitialValue) {
    const auto& d = Of<Exprs::DelayNExpr>("d");
    const Generators::DelayNGenerator::Init init(d);
    const CompEvaluatorPtr e = init.GetEvaluator(g.context);
    const auto& start = EvaluatorAs<ScalarEvaluator>(e);
    const Code::Expr* first = start.EvaluateDouble();
    EXPECT_EQ(Print(first),
              Text(d, "((System.Convert.ToDouble(this.var{I}) * System.Convert.ToDouble(this.var{T})) / 3)"));
    // Keys for Value, spelled as the generated fields are. The numbers come from the units, since
    // the model assigns them.
    const std::string I = "var" + std::to_string(d.ValueInitial().Number());
    const std::string T = "var" + std::to_string(d.Delay().Number());
    const std::string S1 = "var" + std::to_string(d.Value().Number());
    const double stage = Value(first, {{I, 10}, {T, 6}});
    // Exact comparison is fine here: 60 / 3 and 60 / 6 have no rounding error in doubles.
    EXPECT_EQ(stage, 20);
    const Code::Expr* outflow = EvaluatorAs<ScalarEvaluator>(GetEvaluator(g.context, d)).EvaluateDouble();
    EXPECT_EQ(Value(outflow, {{S1, stage}, {T, 6}}), 10);
    // The starting content of a stage exists only as a double; the other two forms must refuse
    // instead of converting.
    EXPECT_THROW(start.EvaluateInteger(), Tarnwell::InvalidOperationException);
    EXPECT_THROW(start.EvaluateBoolean(), Tarnwell::InvalidOperationException);
}

// An arrayed delay: its stage-time array is created by a loop nest over the element's index, every
// rate reads its fields at the loop variables, and Correct checks the stage-time array.
TEST(ArrayedDelay, TheStagesAndTheStageTimeAreArraysOverTheIndex) {
    GeneratorModel g;
    g.model.Load("x = [2 * i | i <- 1 .. 3]\n y = [delay3(x[i], 2) | i <- 1 .. 3]\n");
    const auto& d = static_cast<const Exprs::DelayNExpr&>(g.Expr(GeneratorModel::Find<Exprs::DelayNExpr>(g.Unit("y"))));
    const std::string N = std::to_string(d.Value().Number());
    // The start of a subscript that shifts the loop variable by a field. It stops before that
    // field's unit number, which the test does not fix.
    const std::string at = "[(i0 - this.var";
    const std::string synch = g.Initiated(d.SynchUnit(), CompMethod::Euler);
    // Position 0 is required because the rates in the loop store into and read from this array, so
    // it has to be created before them.
    EXPECT_EQ(synch.find("this.var" + N + "D = ((double[])(System.Array.CreateInstance(typeof(double), "), 0u) << synch;
    // The leading tab shows that the rate is written inside the loop body.
    EXPECT_NE(synch.find("\tthis.var" + N + "K1N3" + at), std::string::npos) << synch;
    EXPECT_NE(synch.find("(this.var" + N + "N3" + at), std::string::npos) << synch;
    EXPECT_EQ(g.Validated(d.SynchUnit(), CompMethod::Euler).find("if ((this.var" + N + "D.Length != "), 0u);
    // The value unit's stages: one loop nest creates all of them.
    EXPECT_EQ(g.Declared(d.Value(), CompMethod::Euler),
              "private double[] var" + N + "N3;\nprivate double[] var" + N + "K1N3;\nprivate double[] var" + N +
                  "N2;\nprivate double[] var" + N + "K1N2;\nprivate double[] var" + N + ";\nprivate double[] var" +
                  N + "K1;\n");
    const std::string stages = g.Initiated(d.Value(), CompMethod::Euler);
    // Eleven lines in all. A separate loop for each stage would add lines and break the count.
    EXPECT_EQ(std::count(stages.begin(), stages.end(), '\n') - 6, 5) << stages;  // six creations, a loop of three
}

}  // namespace
