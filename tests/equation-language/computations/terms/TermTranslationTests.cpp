/*
 * Sets hand-built terms on units, runs their domain as a model and compares what each unit's
 * translation yields at one grid point. The path is term, resolved unit, translation found through
 * the run's lookup, then a number together with whether it was computed as a double. All units are
 * read in a single run, so the table of cases, the list of units and the list of readings have to
 * stay in the same order.
 */
#include <gtest/gtest.h>

#include <variant>

#include "Simulation.Quendel/TestRun.h"
#include "TermTesting.h"
#include "Tarnwell.Lang.Translations/TranslationCompModule.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "Tarnwell.Lang.Translations/Translator/TranslatorModule.h"
#include "equation-language/computations/exprs/RunIndexExpr.h"
#include "equation-language/computations/exprs/TimeExpr.h"
#include "equation-language/computations/terms/levels/ConstantTerm.h"
#include "equation-language/computations/terms/levels/DiscreteTerm.h"
#include "equation-language/computations/terms/levels/InitTerm.h"
#include "equation-language/computations/terms/levels/IterantTerm.h"
#include "equation-language/computations/terms/levels/ParamTerm.h"
#include "equation-language/computations/terms/numeric/BooleanTerm.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/InlineConditionTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/numeric/LogicalDiTerm.h"
#include "equation-language/computations/terms/numeric/LogicalMonoTerm.h"
#include "equation-language/computations/terms/numeric/NumericDiTerm.h"
#include "equation-language/computations/terms/numeric/NumericMonoTerm.h"
#include "equation-language/computations/terms/numeric/NumericPolyTerm.h"
#include "equation-language/computations/terms/numeric/RelationTerm.h"
#include "equation-language/computations/terms/variables/RunIndexTerm.h"
#include "equation-language/computations/terms/variables/TimeTerm.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"
#include "../translation/TranslatedTesting.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;
using namespace Terms;
namespace Q = ::Simulation::Quendel;
namespace T = Translations;

CompTermPtr I(std::int32_t v) { return IntegerTerm::Make(v); }
CompTermPtr D(double v) { return DoubleTerm::Make(v); }
CompTermPtr B(bool v) { return BooleanTerm::Make(v); }
CompTermPtr Var(const char* name) { return VariableTerm::Make(name); }

// What one unit's translation gives at a grid point of a run: its value and whether it is a double.
struct Reading {
    double Value = 0;
    bool IsDouble = false;
};

// Flattens the three kinds of translation into one double, with booleans as 1 or 0. The final
// std::get throws std::bad_variant_access if the translation is none of the three.
double NumberAt(const T::Translation& x, const Q::Point& p) {
    using T::Detail::DynamicsItemAt;
    if (const auto* d = std::get_if<T::DoubleTranslation>(&x)) return DynamicsItemAt(d->Value, p);
    if (const auto* i = std::get_if<T::IntTranslation>(&x)) return DynamicsItemAt(i->Value, p);
    return DynamicsItemAt(std::get<T::BooleanTranslation>(x).Value, p) ? 1.0 : 0.0;
}

// The readings of the units at grid iteration k of run index of count runs (specs 0 to 10, step
// 1), the model being the domain of the units.
std::vector<Reading> ReadingsAt(const std::vector<CompUnit*>& units, std::int32_t k, std::int32_t index = 0,
                                std::int32_t count = 1) {
    // RunDomain calls this with the run and a lookup from a unit to its translation in that run.
    // The point is built here because it refers to the run and its specs.
    auto read = [&](const Q::Run& r, const auto& at) {
        Q::Point p{&r, &r.Specs, Q::SpecsModule::integTime(r.Specs, k, 0), 0, k, 0};
        std::vector<Reading> out;
        for (CompUnit* u : units) {
            const T::Translation& x = T::TranslationOptionModule::Get(at(*u));
            // The kind is recorded beside the number, since 3 as an integer and 3 as a double
            // would otherwise look the same.
            out.push_back({NumberAt(x, p), std::holds_alternative<T::DoubleTranslation>(x)});
        }
        return out;
    };
    // The first unit supplies the domain, so the list must not be empty and its units must share
    // that domain.
    return RunDomain(*units.front()->Space()->Domain(), Q::Testing::MakeSpecs(0, 10, 1), read, index, count);
}

TEST(TermTranslationTest, UnitsTranslateThroughTheMapToTheirValues) {
    // One row of the table: the label only names the row in failure messages, and isDouble is the
    // expected kind of translation, which can differ from what the operands suggest. For example,
    // 1 / 2 has integer operands but gives the double 0.5.
    struct Case {
        const char* label;
        CompTermPtr term;
        double value;
        bool isDouble;
    };
    // At iteration 2 of run 1 of 3, with a = 1.5.
    const Case cases[] = {
        {"1 + 2", NumericDiTerm::Make(I(1), I(2), 0), 3, false},
        {"1 / 2", NumericDiTerm::Make(I(1), I(2), 3), 0.5, true},
        {"mod (7, 3)", NumericDiTerm::Make(I(7), I(3), 5), 1, false},
        {"2 ^ 10", NumericDiTerm::Make(I(2), I(10), 4), 1024, true},
        {"log (8, 2)", NumericDiTerm::Make(D(8), D(2), 6), 3, true},
        {"int (2.7)", NumericMonoTerm::Make(D(2.7), 3), 2, false},
        {"(- 3)", NumericMonoTerm::Make(I(3), 0), -3, false},
        // Typed as an integer, translated as a double.
        {"abs ((-3))", NumericMonoTerm::Make(I(-3), 1), 3, true},
        {"a * 2", NumericDiTerm::Make(Var("a"), I(2), 2), 3, true},
        {"time + 1", NumericDiTerm::Make(TimeTerm::Make(), I(1), 0), 3, true},
        {"stoptime", Var("stoptime"), 10, true},
        {"dt", Var("dt"), 0.02, true},
        {"runIndex", RunIndexTerm::Make(), 1, false},
        {"runCount", RunCountTerm::Make(), 3, false},
        {"param (runIndex)", ParamTerm::Make(Exprs::RunIndexExpr::Make()), 1, false},
        {"iterant (time)", IterantTerm::Make(Exprs::TimeExpr::Make()), 2, true},
        {"const (a)", ConstantTerm::Make(Var("a")), 1.5, true},
        {"init (time + 1)", InitTerm::Make(NumericDiTerm::Make(TimeTerm::Make(), I(1), 0)), 1, true},
        {"discrete (time)", DiscreteTerm::Make(TimeTerm::Make()), 2, true},
        {"min (a, 1, 3)", NumericPolyTerm::Make(0, {Var("a"), I(1), I(3)}), 1, true},
        {"mean (1, 2)", NumericPolyTerm::Make(2, {I(1), I(2)}), 1.5, true},
        {"prod (2, 3)", NumericPolyTerm::Make(4, {I(2), I(3)}), 6, false},
        {"(true == 1.5)", RelationTerm::Make(B(true), D(1.5), 0), 0, false},
        {"((! true) || (1 < 2))",
         LogicalDiTerm::Make(LogicalMonoTerm::Make(B(true)), RelationTerm::Make(I(1), I(2), 2), 1), 1, false},
        {"inline if a > 1 then 10 else 20",
         InlineConditionTerm::Make(RelationTerm::Make(Var("a"), I(1), 4), I(10), I(20)), 10, false},
    };
    TermSystem t;
    // Supplies the 1.5 behind the rows that name a: a * 2 gives 3, min (a, 1, 3) gives 1, and the
    // condition a > 1 picks 10.
    TermSystem::Set(t.Unit("a"), D(1.5));
    std::vector<CompUnit*> units;
    for (const Case& c : cases) {
        // The name uses the current size, so row k lands on unit xk and at index k of units.
        CompUnit& x = t.Unit(Cat({"x", std::to_string(units.size())}));
        TermSystem::Set(x, c.term);
        ASSERT_TRUE(x.IsResolved()) << c.label;
        units.push_back(&x);
    }
    // The start value of time + 1.
    CompUnit& y = t.Unit("y");
    TermSystem::Set(y, NumericDiTerm::Make(TimeTerm::Make(), I(1), 0));
    // The initial unit is appended last to be read in the same run as the table, without shifting
    // the indexes of the rows.
    units.push_back(y.Initial());
    // Iteration 2 of a grid from 0 with step 1 is time 2, so time + 1 gives 3 while init (time +
    // 1) keeps 0 + 1 = 1. Index 1 and count 3 are what the runIndex and runCount rows expect.
    std::vector<Reading> readings = ReadingsAt(units, 2, 1, 3);
    // The initial unit still yields 0 + 1 = 1 at iteration 2, because it holds the value from the
    // start of the run.
    EXPECT_DOUBLE_EQ(readings.back().Value, 1);
    // Drops the extra unit so that the loop covers just the rows of the table; readings keeps its
    // one surplus entry at the end.
    units.pop_back();
    for (std::size_t k = 0; k < units.size(); ++k) {
        SCOPED_TRACE(cases[k].label);
        EXPECT_DOUBLE_EQ(readings[k].Value, cases[k].value);
        EXPECT_EQ(readings[k].IsDouble, cases[k].isDouble);
    }
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
