/*
 * Tests folding translated arrays into a single value, with a state type unlike the item type and
 * with a folding function that throws. Constant items give a result readable without a run;
 * parameter items give a parameter that must be invoked on one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "FoldTesting.h"
#include "ShapeTesting.h"
#include "Simulation.Quendel/DynamicsModule.h"
#include "Tarnwell.Lang.Translations/TranslationCompModule.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

namespace {

using R1d = R1<double>;
using R2d = R2<double>;

}  // namespace

TEST(Folds, TheStateMayHaveAnotherTypeThanTheItems) {
    auto text = [](const std::string& s, double a) { return s + ValueText(a); };
    auto x = TranslationArray2(R2d(0, {R1d(0, {1, 2}), R1d(0, {3})}));
    int evaluations = 0;
    TranslationComp<std::string> c = C::fold(TextFold(text), std::string(">"), ConstTranslation(x));
    // Rows are folded in order, each left to right: ">" gains 1 and 2, then 3 from the shorter
    // row.
    EXPECT_EQ(c.ConstValue().Item(), ">123");
    InBlockRun([&](const SimRun& r) {
        TranslationComp<std::string> p =
            C::fold(TextFold(text), std::string(">"), Counting(CompCase::ParameterTranslation, x, evaluations));
        ASSERT_EQ(p.Case(), CompCase::ParameterTranslation);
        EXPECT_EQ(p.ParameterValue().Item().Invoke(r), ">123");
    });
}

TEST(Folds, AnErrorOfFLeavesTheEvaluationAndTheNextOneStartsAgain) {
    InBlockRun([&](const SimRun& r) {
        int evaluations = 0;
        bool fail = true;
        // Captures the flag by reference, so the parameter already built can later succeed.
        auto failing = [&fail](double s, double a) {
            if (fail && a == 2) throw std::runtime_error("f failed");
            return s + a;
        };
        auto folded = C::fold(DoubleFold(failing), 0.0, Counting(CompCase::ParameterTranslation, Row(0, {1, 2, 3}), evaluations));
        const Q::Parameter<double>& p = folded.ParameterValue().Item();
        EXPECT_THROW(p.Invoke(r), std::runtime_error);
        // The throw at 2 ends the fold before item 3 is evaluated.
        EXPECT_EQ(evaluations, 2);
        fail = false;
        // 0+1+2+3; a leftover partial sum of 1 would give 7.
        EXPECT_EQ(p.Invoke(r), 6);
    });
}
