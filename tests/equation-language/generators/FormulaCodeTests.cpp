// The code of plain formula units: their fields, their statements in each phase and their reads.
#include <gtest/gtest.h>

#include "TermCodeTesting.h"
#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/generators/exprs/TermExprGenerator.h"
#include "equation-language/generators/terms/TermEvaluators.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {
namespace {

using Evaluators::EvaluatorAs;
using Evaluators::ScalarEvaluator;
using Exprs::TermExpr;
using Testing::TermCodeModel;

// Casting to a reference makes dynamic_cast throw std::bad_cast when the unit resolves to another
// kind of expression, so a test stops here instead of reading a wrong type.
const TermExpr& Formula(TermCodeModel& m, const std::string& name) {
    return dynamic_cast<const TermExpr&>(*m.Unit(name).Resolvent());
}

// Every hook of a unit under RK4, phases in the order Iterate runs them.
struct Hooks {
    // The slots of iterated follow the order of the calls, not the phase numbers: slots 0, 1 and 2
    // hold phases 1, 2 and 3, and slot 3 holds phase 0.
    std::string declared, initiated, iterated[4], corrected, validated;
};

// Runs each hook of e in turn and keeps the printed text of each apart, so that a test can tell
// which hook added a statement.
Hooks Generate(TermCodeModel& m, const TermExpr& e) {
    Hooks h;
    MemberList members;
    Computations::AddDeclaratorTo(m.Context(), e, members, CompMethod::RungeKutta4);
    h.declared = m.Print(members);
    StatementList s;
    Computations::AddInitiatorTo(m.Context(), e, s, CompMethod::RungeKutta4);
    h.initiated = m.Print(s);
    const int phases[] = {1, 2, 3, 0};
    for (int i = 0; i < 4; ++i) {
        // The hooks append to the list they are given. Without this clear, the text of phase 2
        // would begin with that of phase 1, and phase 1 with the initiator's.
        s.clear();
        Computations::AddIteratorTo(m.Context(), e, s, CompMethod::RungeKutta4, phases[i]);
        h.iterated[i] = m.Print(s);
    }
    s.clear();
    Computations::AddCorrectorTo(m.Context(), e, s, CompMethod::RungeKutta4);
    h.corrected = m.Print(s);
    s.clear();
    Computations::AddValidatorTo(m.Context(), e, s, CompMethod::RungeKutta4);
    h.validated = m.Print(s);
    return h;
}

TEST(FormulaCode, ScalarUnitsInEveryPhase) {
    TermCodeModel m("x = time + 1\n y = integ(1, x)\n n = 3\n d = discrete(time * 2)\n b = time > 2\n");
    struct Case {
        const char* unit;
        const char* declared;
        const char* initiated;
        const char* iterated;  // in phases 1, 2 and 3
        const char* last;      // in phase 0
        const char* corrected;
    };
    // The rows fall into two groups. x and b depend directly on time and are computed again in
    // each phase; n and d leave phases 1 to 3 empty and are set in phase 0. In all four rows the
    // corrector repeats the statement of phase 0.
    const Case cases[] = {
        // x starts from its initial companion, which the integral's start value asked for.
        {"x", "private double x;\n", "this.x = this.x.(init);\n",
         "this.x = (this.time + System.Convert.ToDouble(1));\n", "this.x = (this.time + System.Convert.ToDouble(1));\n",
         "this.x = (this.time + System.Convert.ToDouble(1));\n"},
        // A discrete integer changes only in the step's last pass.
        {"n", "private int n;\n", "this.n = 3;\n", "", "this.n = 3;\n", "this.n = 3;\n"},
        // discrete (...) is a hidden unit of its own, which d reads once per step.
        {"d", "private double d;\n", "this.d = this.(result).(discrete).(value);\n", "",
         "this.d = this.(result).(discrete).(value);\n", "this.d = this.(result).(discrete).(value);\n"},
        {"b", "private bool b;\n", "this.b = (this.time > System.Convert.ToDouble(2));\n",
         "this.b = (this.time > System.Convert.ToDouble(2));\n", "this.b = (this.time > System.Convert.ToDouble(2));\n",
         "this.b = (this.time > System.Convert.ToDouble(2));\n"},
    };
    for (const Case& c : cases) {
        const Hooks h = Generate(m, Formula(m, c.unit));
        EXPECT_EQ(h.declared, c.declared) << c.unit;
        EXPECT_EQ(h.initiated, c.initiated) << c.unit;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(h.iterated[i], c.iterated) << c.unit << " phase " << i + 1;
        EXPECT_EQ(h.iterated[3], c.last) << c.unit;
        EXPECT_EQ(h.corrected, c.corrected) << c.unit;
        // A scalar field has no array lengths to check, so the validator adds nothing for any row.
        EXPECT_EQ(h.validated, "") << c.unit;
    }
}

// A read in the unit's own kind gives the bare field, such as this.n for the integer n, and a read
// in another kind wraps that field in one conversion. The constants 3, true and 2.5 don't appear,
// because a read goes to the field and doesn't repeat the formula.
TEST(FormulaCode, CachedUnitsAreReadThroughTheirFieldsInEachKind) {
    TermCodeModel m("n = 3\n b = true\n x = 2.5");
    struct Case {
        const char* unit;
        const char* asDouble;
        const char* asInteger;
        const char* asBoolean;
    };
    const Case cases[] = {
        {"n", "System.Convert.ToDouble(this.n)", "this.n", "System.Convert.ToBoolean(this.n)"},
        {"b", "System.Convert.ToDouble(this.b)", "System.Convert.ToInt32(this.b)", "this.b"},
        {"x", "this.x", "System.Convert.ToInt32(this.x)", "System.Convert.ToBoolean(this.x)"},
    };
    const Code::Expr* index[] = {m.Arena().Variable("i0")};
    for (const Case& c : cases) {
        // Index arguments for a unit that is not arrayed change nothing.
        for (CompEvaluatorPtr e :
             {GetEvaluator(m.Context(), Formula(m, c.unit)), GetEvaluator(m.Context(), Formula(m, c.unit), index)}) {
            const ScalarEvaluator& s = EvaluatorAs<ScalarEvaluator>(e);
            EXPECT_EQ(m.Print(s.EvaluateDouble()), c.asDouble);
            EXPECT_EQ(m.Print(s.EvaluateInteger()), c.asInteger);
            EXPECT_EQ(m.Print(s.EvaluateBoolean()), c.asBoolean);
        }
    }
}

// The call u(time) passes through u to the hidden unit that holds the table, so the interpolation
// names the tableX, tableY and tableK fields of (result).(table).(value) and none of u. That is
// why u can do without a field and statements.
TEST(FormulaCode, TableUnitsHaveNoCodeAndForwardTheirUse) {
    TermCodeModel m("t = table((0, 0), (10, 2))\n u = t\n y = u(time)");
    const Hooks h = Generate(m, Formula(m, "u"));
    // Joining the texts lets one comparison show that each part is empty; slots 0 and 3 stand for
    // phases 1 and 0.
    EXPECT_EQ(h.declared + h.initiated + h.iterated[0] + h.iterated[3] + h.corrected + h.validated, "");
    StatementList s;
    Computations::AddIteratorTo(m.Context(), Formula(m, "y"), s, CompMethod::Euler, 0);
    EXPECT_EQ(
        m.Print(s),
        "this.y = Tarnwell.Lang.Simulations.Utils.BuiltInFunctions.Interpolate(this.tableX<(result).(table).(value)>, "
        "this.tableY<(result).(table).(value)>, this.tableK<(result).(table).(value)>, this.time);\n");
    // A table read as a number is an invalid operation.
    EXPECT_THROW(EvaluatorAs<ScalarEvaluator>(GetEvaluator(m.Context(), Formula(m, "u"))).EvaluateDouble(),
                 InvalidOperationException);
}

// These overloads take an expression in place of a method and assign it to the field, so the 3 of
// the equation n = 3 doesn't appear. Both calls append to the same list, which gives the line
// twice. A table unit is refused with an exception, not skipped.
TEST(FormulaCode, ParameterFormsSetTheFieldFromTheParameter) {
    TermCodeModel m("n = 3\n t = table((0, 0), (10, 2))");
    const Code::Expr* p = m.Arena().Property(m.Arena().Argument("parameters"), "n");
    StatementList s;
    Computations::AddInitiatorTo(m.Context(), Formula(m, "n"), s, p);
    Computations::AddCorrectorTo(m.Context(), Formula(m, "n"), s, p);
    EXPECT_EQ(m.Print(s), "this.n = parameters.n;\nthis.n = parameters.n;\n");
    EXPECT_THROW(Computations::AddInitiatorTo(m.Context(), Formula(m, "t"), s, p), InvalidOperationException);
}

TEST(FormulaCode, UnitsWithoutFieldComputeInPlace) {
    // The aggregate's hidden unit sits in a space that computes its values in place.
    TermCodeModel m("y = max(time, 2)");
    // The equations don't name this unit, so it is found by a piece of its printed name. If
    // several units match, the last one is kept.
    CompUnit* inPlace = nullptr;
    for (CompUnit* u : m.Model().Domain().Units())
        if (u->ToString().find("(poly-") != std::string::npos) inPlace = u;
    // This must be an ASSERT, because the lines below build an expression on the unit and can't go
    // on without it.
    ASSERT_NE(inPlace, nullptr);
    // The expression is made by hand, so the hooks see a plain formula in the unit's space
    // whatever the unit itself resolves to.
    const auto formula = Exprs::TermExpr::Make(inPlace, Terms::IntegerTerm::Make(5));
    EXPECT_EQ(m.Print(EvaluatorAs<ScalarEvaluator>(GetEvaluator(m.Context(), *formula)).EvaluateDouble()),
              "System.Convert.ToDouble(5)");
    const Hooks h = Generate(m, *formula);
    EXPECT_EQ(h.declared + h.initiated + h.iterated[0] + h.iterated[3] + h.corrected + h.validated, "");
    StatementList s;
    // Even a value given from outside is dropped quietly here, unlike for a table unit, where the
    // same overload throws.
    Computations::AddInitiatorTo(m.Context(), *formula, s, m.Arena().Int(1));
    EXPECT_TRUE(s.empty());
}

// The integral brings along a hidden unit with (entity) in its printed name. The term 5 is the
// same one that the test above uses with success, so the refusal comes from the unit and not from
// the term.
TEST(FormulaCode, UnitsOfOtherTypesAreRefused) {
    TermCodeModel m("y = integ(1, 0)");
    CompUnit* entity = nullptr;
    for (CompUnit* u : m.Model().Domain().Units())
        if (u->ToString().find("(entity)") != std::string::npos) entity = u;
    ASSERT_NE(entity, nullptr);
    const auto formula = Exprs::TermExpr::Make(entity, Terms::IntegerTerm::Make(5));
    MemberList members;
    EXPECT_THROW(Computations::AddDeclaratorTo(m.Context(), *formula, members, CompMethod::Euler),
                 InvalidOperationException);
    EXPECT_THROW(Generators::TermExprGenerator::GetTypeReference(m.Context(), *formula), InvalidOperationException);
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
