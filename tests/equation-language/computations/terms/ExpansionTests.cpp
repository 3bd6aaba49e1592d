/*
 * Checks what a term leaves in the unit graph when it is set on a unit: which hidden units it
 * makes, how they are named and levelled, in which kind of space they stand, and when none is
 * made. A hidden unit's name holds a number from the counter of its expansion class, so a test
 * that expects such a name reads the counter before it sets the term; read afterwards, it would
 * give the next unit's number. A counter that stays the same is the sign that a term resolved in
 * place.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TermTesting.h"
#include "equation-language/computations/exprs/RunIndexExpr.h"
#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/exprs/TimeExpr.h"
#include "equation-language/computations/spaces/AppendantSpace.h"
#include "equation-language/computations/terms/base/ResultTerm.h"
#include "equation-language/computations/terms/blocks/DoActionTerm.h"
#include "equation-language/computations/terms/levels/ConstantTerm.h"
#include "equation-language/computations/terms/levels/DiscreteTerm.h"
#include "equation-language/computations/terms/levels/FiniteTerm.h"
#include "equation-language/computations/terms/levels/InitTerm.h"
#include "equation-language/computations/terms/levels/IterantTerm.h"
#include "equation-language/computations/terms/levels/LetTerm.h"
#include "equation-language/computations/terms/levels/ParamTerm.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/numeric/NumericDiTerm.h"
#include "equation-language/computations/terms/numeric/NumericPolyTerm.h"
#include "equation-language/computations/terms/variables/RunIndexTerm.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;
using namespace Terms;

CompTermPtr Var(const std::string& name) { return VariableTerm::Make(name); }

// What one expansion leaves behind, with N the class counter's value before it.
struct Case {
    const char* label;
    // A factory and not a ready term, because the test sets the term twice and each round is to
    // expand a newly made one.
    std::function<CompTermPtr()> term;
    // The class whose counter and prefix name the unit that x reads. It follows the expansion that
    // takes place, not the outermost term: init over an iterant is numbered by FiniteTerm, init
    // over a poly by NumericPolyTerm.
    ExpansionClass* cls;
    // The hidden unit's raw expression, with N written as {N}.
    const char* raw;
    // The units the expansion makes: the hidden unit, and its initial unit where it has one.
    int made;
    CompLevel hiddenLevel = CompLevel::Variable;
    CompLevel initialLevel = CompLevel::None;  // None: the hidden unit has no initial unit
    // Whether x resolves: a double is no action, so the do-action leaves x ill-typed.
    bool resolves = true;
};

// Replaces every {N}, searching again from the start after each one; this ends because a number
// never forms a new {N}. With n = 7, (const-{N}).(value) becomes (const-7).(value).
std::string WithNumber(std::string text, std::int64_t n) {
    for (std::size_t at; (at = text.find("{N}")) != std::string::npos;) text.replace(at, 3, std::to_string(n));
    return text;
}

TEST(ExpansionTest, EachPrecompiledTermLeavesExactlyItsHiddenUnits) {
    const Case cases[] = {
        {"result", [] { return ResultTerm::Make(Var("a")); }, &ResultTerm::Expansion(), "result(a)", 1},
        {"const", [] { return ConstantTerm::Make(Var("a")); }, &ConstantTerm::Expansion(),
         "reference ((const-{N}).(value).(init), const (a))", 2, CompLevel::Variable, CompLevel::Constant},
        {"discrete", [] { return DiscreteTerm::Make(Var("a")); }, &DiscreteTerm::Expansion(), "discrete (a)", 1},
        {"discrete twice", [] { return DiscreteTerm::Make(DiscreteTerm::Make(Var("a"))); }, &DiscreteTerm::Expansion(),
         "discrete (discrete (a))", 1},
        {"discrete let",
         [] {
             // Two units are expected: the discrete one that x reads and, since its formula is
             // resolved inside a discrete space, the one through which the let shares a. The raw
             // text is the unresolved formula, which still shows a twice.
             return DiscreteTerm::Make(
                 LetTerm::Make(Var("a"), [](const CompTermPtr& v) { return NumericDiTerm::Make(v, v, 2); }));
         },
         &DiscreteTerm::Expansion(), "discrete ((a * a))", 2},
        {"iterant", [] { return IterantTerm::Make(Exprs::TimeExpr::Make()); }, &IterantTerm::Expansion(), "time", 1,
         CompLevel::Iterant},
        {"initial iterant", [] { return InitTerm::Make(IterantTerm::Make(Exprs::TimeExpr::Make())); },
         &FiniteTerm::Expansion(), "reference ((finite-{N}).(value).(init), init (time))", 2, CompLevel::Variable,
         CompLevel::Constant},
        {"param", [] { return ParamTerm::Make(Exprs::RunIndexExpr::Make()); }, &ParamTerm::Expansion(), "runIndex", 2,
         CompLevel::Variable, CompLevel::Parameter},
        {"poly", [] { return NumericPolyTerm::Make(3, {Var("a"), IntegerTerm::Make(1)}); }, &NumericPolyTerm::Expansion(),
         "sum (a, 1)", 1},
        {"initial poly", [] { return InitTerm::Make(NumericPolyTerm::Make(1, {Var("a")})); }, &NumericPolyTerm::Expansion(),
         "reference ((poly-{N}).(value).(init), max (init (a)))", 3, CompLevel::Variable, CompLevel::Constant},
        {"run index", [] { return RunIndexTerm::Make(); }, &RunIndexTerm::Expansion(), "runIndex", 2, CompLevel::Variable,
         CompLevel::Parameter},
        {"run count", [] { return RunCountTerm::Make(); }, &RunCountTerm::Expansion(), "runCount", 2, CompLevel::Variable,
         CompLevel::Parameter},
        {"do-action", [] { return DoActionTerm::Make(Var("a")); }, &DoActionTerm::Expansion(), "do! a", 1,
         CompLevel::Variable, CompLevel::None, false},
        {"initial do-action", [] { return InitTerm::Make(DoActionTerm::Make(Var("a"))); }, &DoActionTerm::Expansion(),
         "reference ((do-action-{N}).(value).(init), do! init (a))", 3, CompLevel::Variable, CompLevel::Constant, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TermSystem t;
        TermSystem::Set(t.Unit("a"), DoubleTerm::Make(1.5));
        CompUnit& x = t.Unit("x");
        // The second round replaces x's formula by an equal one. For const the count of units
        // rises by 2 in the first round and by 0 in the second, although the counter goes up by
        // one both times: collected units do not give their numbers back.
        for (int round = 0; round < 2; ++round) {
            std::int64_t n = c.cls->Counter();
            std::int32_t before = t.system->Units().Count();
            TermSystem::Set(x, c.term());
            std::string hiddenName = WithNumber(c.cls->Prefix() + "{N}).(value)", n);
            // This has to be an ASSERT, because the unit is fetched with front() below, which is
            // not allowed on an empty list. It also shows that x reads the hidden unit alone and
            // not a directly.
            ASSERT_EQ(InputNames(x), std::vector<std::string>{hiddenName});
            EXPECT_EQ(c.cls->Counter(), n + 1);
            CompUnit& hidden = *x.Inputs().ToVector().front();
            EXPECT_EQ(hidden.RawExprField()->ToString(), WithNumber(c.raw, n));
            EXPECT_EQ(hidden.Level(), c.hiddenLevel);
            // The field is looked at instead of calling Initial(), which would make the missing
            // unit and so upset the count below.
            if (c.initialLevel == CompLevel::None) {
                EXPECT_EQ(hidden.InitialField(), nullptr);
            } else {
                ASSERT_NE(hidden.InitialField(), nullptr);
                EXPECT_EQ(hidden.InitialField()->Level(), c.initialLevel);
            }
            // The units of the earlier round are collected, so the count grows by one round's units
            // (with a.(init) where the initial form reads a).
            EXPECT_EQ(t.system->Units().Count(), before + (round == 0 ? c.made : 0));
            EXPECT_EQ(x.IsResolved(), c.resolves);
        }
    }
}

TEST(ExpansionTest, SpaceKindsOfTheExpansions) {
    TermSystem t;
    CompUnit& x = t.Unit("x");
    TermSystem::Set(x, NumericPolyTerm::Make(0, {IntegerTerm::Make(1)}));
    CompUnit& poly = *x.Inputs().ToVector().front();
    // A pointer cast gives null for a space of another kind but also succeeds for classes derived
    // from the named one, so these checks fix the kind and not the exact class.
    EXPECT_NE(dynamic_cast<Spaces::CalculableSpace*>(poly.Space()), nullptr);
    EXPECT_EQ(poly.Space()->Caching(), 0);
    // The reference poly must not be used from here on: x gets a new formula, and the old hidden
    // unit, which nothing reads any more, may be collected.
    TermSystem::Set(x, DiscreteTerm::Make(IntegerTerm::Make(1)));
    EXPECT_NE(dynamic_cast<Spaces::DiscreteSpace*>(x.Inputs().ToVector().front()->Space()), nullptr);
    TermSystem::Set(x, ConstantTerm::Make(IntegerTerm::Make(1)));
    EXPECT_NE(dynamic_cast<Spaces::DependentSpace*>(x.Inputs().ToVector().front()->Space()), nullptr);
    TermSystem::Set(x, RunIndexTerm::Make());
    EXPECT_NE(dynamic_cast<Spaces::DependentSpace*>(x.Inputs().ToVector().front()->Space()), nullptr);
}

TEST(ExpansionTest, ConstantAndDiscreteResolveInPlaceWhereTheyAlreadyHold) {
    TermSystem t;
    CompUnit& a = t.Unit("a");
    CompUnit& c = t.Unit("c");
    // The level comes before the formula, since it is the constant level that lets const (a)
    // resolve without a hidden unit.
    c.SetLevel(CompLevel::Constant);
    std::int64_t n = ConstantTerm::Expansion().Counter();
    EXPECT_EQ(TermSystem::Set(c, ConstantTerm::Make(Var("a")))->ToString(), "const (a)");
    EXPECT_EQ(InputNames(c), std::vector<std::string>{"a"});
    EXPECT_EQ(ConstantTerm::Expansion().Counter(), n);

    auto* discrete = t.system->MakeSpace<Spaces::DiscreteSpace>(t.RootSpace(), "(sampled)");
    CompUnit& inside = *discrete->HiddenUnits().Allocate("(value)");
    inside.SetCounter(1);
    std::int64_t d = DiscreteTerm::Expansion().Counter();
    TermSystem::Set(inside, DiscreteTerm::Make(Var("a")));
    // The unit already stands in a discrete space, so discrete (a) reads a itself and the counter
    // stays where it was.
    EXPECT_EQ(inside.Inputs().ToVector(), std::vector<CompUnit*>{&a});
    EXPECT_EQ(DiscreteTerm::Expansion().Counter(), d);
}

// A let's body reads its value twice: in place outside a discrete space; inside one through one
// discrete unit of the value, whose initial unit the body's initial form reads.
TEST(ExpansionTest, LetSharesItsValueThroughOneDiscreteUnitOnlyInsideADiscreteSpace) {
    TermSystem t;
    TermSystem::Set(t.Unit("a"), Var("b"));
    auto let = [] {
        return LetTerm::Make(NumericDiTerm::Make(Var("a"), IntegerTerm::Make(1), 0),
                             [](const CompTermPtr& v) { return NumericDiTerm::Make(v, v, 2); });
    };
    EXPECT_EQ(let()->ToString(), "((a + 1) * (a + 1))");

    CompUnit& x = t.Unit("x");
    std::int64_t n = LetTerm::Expansion().Counter();
    EXPECT_EQ(TermSystem::Set(x, let())->ToString(), "((a + 1) * (a + 1))");
    // The text uses a twice, but it is listed once among the inputs, with no hidden unit in
    // between.
    EXPECT_EQ(InputNames(x), std::vector<std::string>{"a"});
    EXPECT_EQ(LetTerm::Expansion().Counter(), n);

    auto* discrete = t.system->MakeSpace<Spaces::DiscreteSpace>(t.RootSpace(), "(sampled)");
    CompUnit& inside = *discrete->HiddenUnits().Allocate("(value)");
    inside.SetCounter(1);
    TermSystem::Set(inside, let());
    EXPECT_EQ(LetTerm::Expansion().Counter(), n + 1);
    ASSERT_EQ(inside.Inputs().Count(), 1);
    CompUnit& value = *inside.Inputs().ToVector().front();
    // The shared unit's space hangs under the discrete space that holds its reader. With n = 4 the
    // name is (sampled).(let-4).(value).
    EXPECT_EQ(value.ToString(), "(sampled)." + Numbered("(let-", n) + ".(value)");
    EXPECT_NE(dynamic_cast<Spaces::DiscreteSpace*>(value.Space()), nullptr);
    EXPECT_EQ(value.RawExprField()->ToString(), "discrete ((a + 1))");
    EXPECT_EQ(InputNames(value), std::vector<std::string>{"a"});
    const std::string v = value.GetFullName();
    // Both uses in the body name the same unit, so a + 1 stands in one formula instead of two.
    EXPECT_EQ(inside.Resolvent()->ToString(), "(" + v + " * " + v + ")");
    EXPECT_EQ(InputNames(*inside.Initial()), std::vector<std::string>{v + ".(init)"});
}

TEST(ExpansionTest, InitReadsTheInitialUnitsInBothForms) {
    TermSystem t;
    CompUnit& a = t.Unit("a");
    TermSystem::Set(a, Var("b"));
    CompUnit& x = t.Unit("x");
    TermSystem::Set(x, InitTerm::Make(Var("a")));
    EXPECT_EQ(InputNames(x), std::vector<std::string>{"a.(init)"});
    // Taking the initial form of a formula that is already an initial value changes nothing: x and
    // x.(init) both read a.(init).
    CompUnit& xi = *x.Initial();
    EXPECT_EQ(InputNames(xi), std::vector<std::string>{"a.(init)"});
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
