/*
 * Checks the terms that CompTerm's static functions share or build, and the terms that gather
 * statistics. Most cases compare the printed text, which shows the shape of the tree through its
 * brackets. What the text cannot show, such as two places holding one object, the class of a
 * number or the type of a signal, is checked through pointers, casts and GetSignal. Only the last
 * test resolves a term in a unit; the others work on unresolved terms and need no system.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TermTesting.h"
#include "equation-language/computations/terms/numeric/BooleanTerm.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/numeric/LogicalDiTerm.h"
#include "equation-language/computations/terms/numeric/RelationTerm.h"
#include "equation-language/computations/terms/blocks/BlockConstructTerms.h"
#include "equation-language/computations/terms/levels/DiscreteTerm.h"
#include "equation-language/computations/terms/numeric/InlineConditionTerm.h"
#include "equation-language/computations/terms/stats/StatisticsTerms.h"
#include "equation-language/computations/terms/tables/TableTerm.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;
using namespace Terms;

// The variable stays unresolved, so the name need not belong to any unit.
CompTermPtr V(const char* name) { return VariableTerm::Make(name); }

TEST(SharedTermTest, SharedTermsAreOneObjectEachWithTheirTexts) {
    // The table holds the functions, not their results, so that each one can be called twice and
    // the two addresses compared.
    const std::pair<const CompTermPtr& (*)(), const char*> cases[] = {
        {&CompTerm::StartTime, "starttime"}, {&CompTerm::StopTime, "stoptime"}, {&CompTerm::Time, "time"},
        {&CompTerm::DTime, "dt"},           {&CompTerm::MinDTime, "dtmin"},    {&CompTerm::MaxDTime, "dtmax"},
        {&CompTerm::Pi, "3.141592653589793"}, {&CompTerm::True, "true"},        {&CompTerm::False, "false"},
    };
    for (const auto& [shared, text] : cases) {
        EXPECT_EQ(shared().get(), shared().get());
        EXPECT_EQ(shared()->ToString(), text);
    }
    EXPECT_EQ(CompTerm::RunIndex().get(), CompTerm::RunIndex().get());
    EXPECT_NE(CompTerm::RunIndex().get(), CompTerm::RunCount().get());
    EXPECT_EQ(CompTerm::IdentityBlock().get(), CompTerm::IdentityBlock().get());
}

// Each builder gives its tree exactly: the step's and the pulse's relations strict, the ramp's
// else branch the integer 0, the pulse's half-step sum one shared term.
TEST(SharedTermTest, BuildersGiveTheirTrees) {
    // With s = 2, w = 3 and dt = 1 the pulse is 1 while 2 < time + 0.5 < 5, that is at times 2, 3
    // and 4. With i = 5, time 8 gives round(6 / 5) = 1, so that pulse starts at 2 + 5 = 7. For a
    // ramp with k = 2, s = 1 and e = 4, time 3 gives 2 * (3 - 1) = 4; time 4 gives 6, and from
    // time 5 the inner else branch holds it at 2 * (4 - 1) = 6. The half step keeps each
    // comparison away from exact equality at a step boundary.
    const std::pair<CompTermPtr, const char*> cases[] = {
        {CompTerm::Step(V("h"), V("t0")), "discrete (inline if ((time + (dt / 2)) > t0) then h else 0)"},
        {CompTerm::Pulse(V("s"), V("w")),
         "discrete (inline if (((time + (dt / 2)) > s) && ((time + (dt / 2)) < (s + w))) then 1 else 0)"},
        {CompTerm::Pulse(V("s"), V("w"), V("i")),
         "discrete (inline if (((time + (dt / 2)) > (s + inline if ((i > 0) && (time > s)) then (round (((time - s) / i)) * i) else 0)) && ((time + (dt / 2)) < ((s + inline if ((i > 0) && (time > s)) then (round (((time - s) / i)) * i) else 0) + w))) then 1 else 0)"},
        {CompTerm::Ramp(V("k"), V("s"), V("e")),
         "discrete (inline if ((time + (dt / 2)) > s) then inline if ((time - (dt / 2)) < e) then (k * (time - s)) else (k * (e - s)) else 0)"},
        {CompTerm::SinWave(V("m"), V("p")), "(m * sin ((((2 * 3.141592653589793) * time) / p)))"},
        {CompTerm::CosWave(V("m"), V("p")), "(m * cos ((((2 * 3.141592653589793) * time) / p)))"},
    };
    for (const auto& [term, text] : cases) EXPECT_EQ(term->ToString(), text);
}

TEST(SharedTermTest, SmoothedBuildersSelectionAndStreams) {
    // With x = 12, a smoothed value of 10 and a = 5, the trend is (12 / 10 - 1) / 5 = 0.04, and a
    // forecast over h = 10 is 12 * (1 + 0.04 * 10) = 16.8. The last smoothN argument of the trend
    // is chosen to match g: for g = 0.04 it is 12 / (1 + 0.04 * 5) = 10, which leads back to 0.04.
    // The stream builders wrap each argument in const.
    const std::pair<CompTermPtr, const char*> cases[] = {
        {CompTerm::Forecast(V("x"), V("a"), V("h")),
         "(x * (1 + ((((x / smoothN (x, a, 1, init (x))) - 1) / a) * h)))"},
        {CompTerm::Trend(V("x"), V("a"), V("g")),
         "(((x / smoothN (x, a, 1, (init (x) / (1 + (g * init (a)))))) - 1) / a)"},
        {CompTerm::RandomStream(V("a"), V("b")), "Stream.random(const (a), const (b))"},
        {CompTerm::RandomIntStream(V("a"), V("b")), "Stream.randomInt(const (a), const (b))"},
        {CompTerm::TriangularStream(V("a"), V("b"), V("c")), "Stream.triangular(const (a), const (b), const (c))"},
        {CompTerm::NormalStream(V("a"), V("b")), "Stream.normal(const (a), const (b))"},
        {CompTerm::ErlangStream(V("a"), V("b")), "Stream.erlang(const (a), const (b))"},
        {CompTerm::BinomialStream(V("a"), V("b")), "Stream.binomial(const (a), const (b))"},
    };
    for (const auto& [term, text] : cases) EXPECT_EQ(term->ToString(), text);
    const auto init = CompTerm::Init({V("a"), V("b")});
    // The size must be asserted before the elements are indexed. Init wraps each term by itself
    // and keeps the order.
    ASSERT_EQ(init.size(), 2u);
    EXPECT_EQ(init[0]->ToString(), "init (a)");
    EXPECT_EQ(init[1]->ToString(), "init (b)");
    const auto select = std::dynamic_pointer_cast<const SelectBlockTerm>(CompTerm::SelectBlock(V("x"), V("y"), V("z")));
    ASSERT_NE(select, nullptr);
    // The operands were passed in as plain variables, so the barriers around the second and third
    // come from the builder.
    EXPECT_NE(dynamic_cast<const TransactBarrierTerm*>(select->Operand(1).get()), nullptr);
    EXPECT_NE(dynamic_cast<const TransactBarrierTerm*>(select->Operand(2).get()), nullptr);
}

// The step's and the pulse's else branches are the double 0.0, the ramp's the integer 0; the
// pulse tests one half-step sum twice.
TEST(SharedTermTest, ElseBranchesKeepTheirNumberClass) {
    // Strips the discrete wrapper to reach the inline condition. Neither cast is checked, so pass
    // only steps, pulses and ramps; the sine and cosine waves have a different outer term.
    auto condition = [](const CompTermPtr& t) {
        return std::static_pointer_cast<const InlineConditionTerm>(static_cast<const DiscreteTerm&>(*t).Operand());
    };
    // The double and the integer zero both print as 0, so the text comparisons above cannot tell
    // them apart and the class has to be tested.
    EXPECT_NE(dynamic_cast<const DoubleTerm*>(condition(CompTerm::Step(V("h"), V("t")))->Else().get()), nullptr);
    EXPECT_NE(dynamic_cast<const DoubleTerm*>(condition(CompTerm::Pulse(V("s"), V("w")))->Else().get()), nullptr);
    EXPECT_NE(dynamic_cast<const IntegerTerm*>(condition(CompTerm::Ramp(V("k"), V("s"), V("e")))->Else().get()), nullptr);
    const auto pulse = condition(CompTerm::Pulse(V("s"), V("w")));
    const auto& both = static_cast<const LogicalDiTerm&>(*pulse->Condition());
    // Compares the two left operands by address, since two equal copies would print the same text.
    EXPECT_EQ(static_cast<const RelationTerm&>(*both.Left()).Left(), static_cast<const RelationTerm&>(*both.Right()).Left());
    // Pins the numeric code of the relation that the step prints as >.
    EXPECT_EQ(static_cast<const RelationTerm&>(*condition(CompTerm::Step(V("h"), V("t")))->Condition()).Code(), 4);
}

TEST(StatisticsValueTermTest, TypesOfEmptyStatisticsAndAdditions) {
    CompTermPtr empty = EmptyIntegerTimingStatsTerm::Make();
    EXPECT_EQ(empty->GetSignal().Type, CompType::DiscreteIntegerTimingStats());
    EXPECT_EQ(EmptyDoubleSamplingStatsTerm::Make()->GetSignal().Type, CompType::DiscreteDoubleSamplingStats());
    EXPECT_EQ(EmptyDoubleSamplingStatsTerm::Make()->ToString(), "FloatSamplingStats.empty");
    // Integer and boolean values can both be added, and the result has the integer timing type,
    // not the discrete one of the empty statistics. Another statistics value in that place gives
    // the error type.
    const std::pair<CompTermPtr, CompTypePtr> cases[] = {
        {IntegerTerm::Make(1), CompType::IntegerTimingStats()},
        {BooleanTerm::Make(true), CompType::IntegerTimingStats()},
        {EmptyDoubleSamplingStatsTerm::Make(), Types::InstructionType::Error()},
    };
    for (const auto& [value, type] : cases)
        EXPECT_EQ(IntegerTimingStatsAddTerm::Make(empty, value, CompTerm::Time())->GetSignal().Type, type) << value->ToString();
    // The first operand must itself be statistics; a plain integer there makes the whole signal an
    // error.
    EXPECT_EQ(IntegerTimingStatsAddTerm::Make(IntegerTerm::Make(0), IntegerTerm::Make(1))->GetSignal(), CompSignal::Error());
    EXPECT_EQ(IntegerTimingStatsAddTerm::Make(empty, IntegerTerm::Make(2), CompTerm::Time())->ToString(),
              "IntTimingStats.add(IntTimingStats.empty, 2)");
}

// Resolved in a unit, the addition reads the start time in its initial form and the time
// during the run; neither shows in its text.
TEST(StatisticsValueTermTest, AdditionReadsStartTimeInitiallyAndTimeDuringTheRun) {
    TermSystem t;
    t.Unit("n");
    CompUnit& x = t.Unit("x");
    CompTermPtr r = TermSystem::Set(x, IntegerTimingStatsAddTerm::Make(EmptyIntegerTimingStatsTerm::Make(), V("n")));
    EXPECT_EQ(r->ToString(), "IntTimingStats.add(IntTimingStats.empty, n)");
    // Sorted because the check is about which units are read, not in what order.
    auto inputs = InputNames(x);
    std::sort(inputs.begin(), inputs.end());
    EXPECT_EQ(inputs, (std::vector<std::string>{"n", "time"}));
    CompUnit& initial = *x.Initial();
    // The initial unit holds the addition wrapped in const, and n is replaced by its own initial
    // unit.
    EXPECT_EQ(initial.Resolvent()->ToString(), "const (IntTimingStats.add(IntTimingStats.empty, " + t.Unit("n").Initial()->ToString() + "))");
    const auto names = InputNames(initial);
    // Only the presence of the start time is required here, whereas the list for the running form
    // above must match exactly.
    EXPECT_NE(std::find(names.begin(), names.end(), "starttime"), names.end());
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
