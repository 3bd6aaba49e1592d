/*
 * Checks that a fold visits array items in row-major order at every translation level, returns the
 * initial state for an empty array and starts afresh at each evaluation. The first two tests build
 * the fold inside a block run, read it through an entering transact or at a grid point, and
 * compare the log after the run. Counters kept outside the folded function and its items show how
 * often each was called.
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
using R3d = R3<double>;

// f(s, a) = 10 s + a: the digits of the result show the order in which the items came.
struct Digits {
    // Points to a counter owned by the test, because fold takes its function by value: copies of
    // the functor still add to the same count.
    int* calls;
    double operator()(double s, double a) const {
        ++*calls;
        // From 0 the items 1, 2, 3 give 1, then 12, then 123; the items 3, 1, 2 give 312.
        return 10 * s + a;
    }
};

// The scalar result of a fold below the transact level, at a point of the run.
double ValueAt(const TranslationComp<double>& x, const Q::Point& p) { return Detail::DynamicsItemAt(x, p); }

}  // namespace

TEST(Folds, VisitItemsRowMajorAtEveryLevelWhateverTheStartIndices) {
    struct Case {
        TranslationValue<double> x;
        double expected;
    };
    const Case cases[] = {
        {TranslationArray2(R2d(0, {R1d(0, {1, 2}), R1d(0, {3})})), 123},
        {TranslationArray2(R2d(0, {R1d(0, {3}), R1d(0, {1, 2})})), 312},
        {Row(1, {1, 2, 3}), 123},
        {Row(-3, {1, 2, 3}), 123},
        {TranslationArray2(R2d(4, {R1d(-3, {1, 2}), R1d(9, {3})})), 123},
        // The empty middle element contributes nothing.
        {TranslationArray3(R3d(0, {R2d(0, {R1d(0, {1})}), R2d(0, {}), R2d(0, {R1d(0, {2}), R1d(0, {3})})})), 123},
        {TranslationItem(7.0), 7},
    };
    for (CompCase level : AllLevels) {
        for (const Case& c : cases) {
            // Fresh for each case, so that the counts belong to one fold evaluated once.
            int calls = 0, evaluations = 0;
            Log log;
            InBlockRun([&](const SimRun& r) {
                TranslationComp<double> folded = C::fold(DoubleFold(Digits{&calls}), 0.0, Counting(level, c.x, evaluations));
                EXPECT_EQ(folded.Case(), level);
                EXPECT_EQ(folded.Rank(), 0);
                // A transact-level result cannot be read at a point, so a transact entering at
                // time 1 reads it; the other levels note their value at the same time, which lets
                // one expected log serve them all.
                if (level == CompCase::TransactTranslation)
                    Enter(log, r, 1, BlockOf(folded));
                else
                    Note(log, ValueText(ValueAt(folded, GridPoint(r, 1))), GridPoint(r, 1));
            });
            EXPECT_EQ(log, (Log{{ValueText(c.expected), 1, 0}})) << "level " << static_cast<int>(level);
            // One call per item and none for an empty row: the rank-3 case makes three calls.
            EXPECT_EQ(calls, V::card(c.x));
        }
    }
}

TEST(Folds, AnEmptyArrayGivesTheInitialStateWithoutCallingF) {
    const TranslationValue<double> empties[] = {Row(1, {}), TranslationArray2(R2d(0, {R1d(0, {}), R1d(0, {})}))};
    for (CompCase level : AllLevels) {
        for (const auto& empty : empties) {
            int calls = 0, evaluations = 0;
            Log log;
            InBlockRun([&](const SimRun& r) {
                // The initial state is not 0 here, so that 42 in the log can only be that state
                // handed through unchanged.
                auto folded = C::fold(DoubleFold(Digits{&calls}), 42.0, Counting(level, empty, evaluations));
                if (level == CompCase::TransactTranslation)
                    Enter(log, r, 2, BlockOf(folded));
                else
                    Note(log, ValueText(ValueAt(folded, GridPoint(r, 2))), GridPoint(r, 2));
            });
            EXPECT_EQ(log, (Log{{"42", 2, 0}}));
            EXPECT_EQ(calls, 0);
            EXPECT_EQ(evaluations, 0);
        }
    }
}

TEST(Folds, EveryEvaluationStartsAFreshAccumulatorAndEvaluatesEveryItemAgain) {
    InBlockRun([&](const SimRun& r) {
        int calls = 0, evaluations = 0;
        const auto rows = TranslationArray2(R2d(0, {R1d(0, {1, 2}), R1d(0, {3})}));
        for (CompCase level : {CompCase::ParameterTranslation, CompCase::SimulationTranslation}) {
            auto folded = C::fold(DoubleFold(Digits{&calls}), 0.0, Counting(level, rows, evaluations));
            EXPECT_EQ(evaluations, 0);  // building evaluates nothing
            EXPECT_EQ(ValueAt(folded, GridPoint(r, 0)), 123);
            EXPECT_EQ(ValueAt(folded, GridPoint(r, 0)), 123);
            // Three items at two evaluations make six. An accumulator carried over from the first
            // evaluation would have made the second result 123123.
            EXPECT_EQ(evaluations, 6);
            // The next level again expects 0 right after building.
            evaluations = 0;
        }

        // A dynamics fold evaluates every item at the point where it is evaluated.
        std::vector<Q::Dynamics<double>> items;
        std::vector<std::string> seen;
        for (double i : {1.0, 2.0})
            items.emplace_back([i, &seen](const Q::Point& p) {
                seen.push_back(ValueText(i) + "@" + ValueText(p.Time));
                return i * p.Time;
            });
        auto d = DynamicsTranslation(TranslationArray1(R1<Q::Dynamics<double>>(0, items)));
        auto sum = C::fold(DoubleFold([](double s, double a) { return s + a; }), 100.0, d);
        // At time 2 the sum is 100 + 1 * 2 + 2 * 2 = 106; at time 3 it is 100 + 3 + 6 = 109.
        EXPECT_EQ(ValueAt(sum, GridPoint(r, 2)), 106);
        EXPECT_EQ(ValueAt(sum, GridPoint(r, 3)), 109);
        EXPECT_EQ(seen, (std::vector<std::string>{"1@2", "2@2", "1@3", "2@3"}));
    });
}
