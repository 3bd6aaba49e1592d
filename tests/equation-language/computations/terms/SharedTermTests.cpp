#include <gtest/gtest.h>

#include <algorithm>

#include "TermTesting.h"
#include "equation-language/computations/terms/numeric/BooleanTerm.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/numeric/RelationTerm.h"
#include "equation-language/computations/terms/levels/DiscreteTerm.h"
#include "equation-language/computations/terms/numeric/InlineConditionTerm.h"
#include "equation-language/computations/terms/stats/StatisticsTerms.h"
#include "equation-language/computations/terms/tables/TableTerm.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;
using namespace Terms;

CompTermPtr V(const char* name) { return VariableTerm::Make(name); }

TEST(SharedTermTest, SharedTermsAreOneObjectEachWithTheirTexts) {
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

TEST(StatisticsValueTermTest, TypesOfEmptyStatisticsAndAdditions) {
    CompTermPtr empty = EmptyIntegerTimingStatsTerm::Make();
    EXPECT_EQ(empty->GetSignal().Type, CompType::DiscreteIntegerTimingStats());
    EXPECT_EQ(EmptyDoubleSamplingStatsTerm::Make()->GetSignal().Type, CompType::DiscreteDoubleSamplingStats());
    EXPECT_EQ(EmptyDoubleSamplingStatsTerm::Make()->ToString(), "FloatSamplingStats.empty");
    const std::pair<CompTermPtr, CompTypePtr> cases[] = {
        {IntegerTerm::Make(1), CompType::IntegerTimingStats()},
        {BooleanTerm::Make(true), CompType::IntegerTimingStats()},
        {EmptyDoubleSamplingStatsTerm::Make(), Types::InstructionType::Error()},
    };
    for (const auto& [value, type] : cases)
        EXPECT_EQ(IntegerTimingStatsAddTerm::Make(empty, value, CompTerm::Time())->GetSignal().Type, type) << value->ToString();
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
    auto inputs = InputNames(x);
    std::sort(inputs.begin(), inputs.end());
    EXPECT_EQ(inputs, (std::vector<std::string>{"n", "time"}));
    CompUnit& initial = *x.Initial();
    EXPECT_EQ(initial.Resolvent()->ToString(), "const (IntTimingStats.add(IntTimingStats.empty, " + t.Unit("n").Initial()->ToString() + "))");
    const auto names = InputNames(initial);
    EXPECT_NE(std::find(names.begin(), names.end(), "starttime"), names.end());
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
