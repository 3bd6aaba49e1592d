#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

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
    int* calls;
    double operator()(double s, double a) const {
        ++*calls;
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
            int calls = 0, evaluations = 0;
            Log log;
            InBlockRun([&](const SimRun& r) {
                TranslationComp<double> folded = C::fold(Digits{&calls}, 0.0, Counting(level, c.x, evaluations));
                EXPECT_EQ(folded.Case(), level);
                EXPECT_EQ(folded.Rank(), 0);
                if (level == CompCase::TransactTranslation)
                    Enter(log, r, 1, BlockOf(folded));
                else
                    Note(log, ValueText(ValueAt(folded, GridPoint(r, 1))), GridPoint(r, 1));
            });
            EXPECT_EQ(log, (Log{{ValueText(c.expected), 1, 0}})) << "level " << static_cast<int>(level);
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
                auto folded = C::fold(Digits{&calls}, 42.0, Counting(level, empty, evaluations));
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
            auto folded = C::fold(Digits{&calls}, 0.0, Counting(level, rows, evaluations));
            EXPECT_EQ(evaluations, 0);  // building evaluates nothing
            EXPECT_EQ(ValueAt(folded, GridPoint(r, 0)), 123);
            EXPECT_EQ(ValueAt(folded, GridPoint(r, 0)), 123);
            EXPECT_EQ(evaluations, 6);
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
        auto sum = C::fold([](double s, double a) { return s + a; }, 100.0, d);
        EXPECT_EQ(ValueAt(sum, GridPoint(r, 2)), 106);
        EXPECT_EQ(ValueAt(sum, GridPoint(r, 3)), 109);
        EXPECT_EQ(seen, (std::vector<std::string>{"1@2", "2@2", "1@3", "2@3"}));
    });
}

TEST(Folds, TheStateMayHaveAnotherTypeThanTheItems) {
    auto text = [](const std::string& s, double a) { return s + ValueText(a); };
    auto x = TranslationArray2(R2d(0, {R1d(0, {1, 2}), R1d(0, {3})}));
    int evaluations = 0;
    TranslationComp<std::string> c = C::fold(text, std::string(">"), ConstTranslation(x));
    EXPECT_EQ(c.ConstValue().Item(), ">123");
    InBlockRun([&](const SimRun& r) {
        TranslationComp<std::string> p =
            C::fold(text, std::string(">"), Counting(CompCase::ParameterTranslation, x, evaluations));
        ASSERT_EQ(p.Case(), CompCase::ParameterTranslation);
        EXPECT_EQ(p.ParameterValue().Item().Invoke(r), ">123");
    });
}

TEST(Folds, AnErrorOfFLeavesTheEvaluationAndTheNextOneStartsAgain) {
    InBlockRun([&](const SimRun& r) {
        int evaluations = 0;
        bool fail = true;
        auto failing = [&fail](double s, double a) {
            if (fail && a == 2) throw std::runtime_error("f failed");
            return s + a;
        };
        auto folded = C::fold(failing, 0.0, Counting(CompCase::ParameterTranslation, Row(0, {1, 2, 3}), evaluations));
        const Q::Parameter<double>& p = folded.ParameterValue().Item();
        EXPECT_THROW(p.Invoke(r), std::runtime_error);
        EXPECT_EQ(evaluations, 2);
        fail = false;
        EXPECT_EQ(p.Invoke(r), 6);
    });
}

TEST(Folds, ATransactRunsTheItemBlocksInTurnEachToItsEnd) {
    Log log;
    std::vector<std::string> calls;
    InBlockRun([&](const SimRun& r) {
        auto f = [&calls, &r](double s, double a) {
            calls.push_back(ValueText(a) + "@" + ValueText(r.EventQueue->Time()));
            return 10 * s + a;
        };
        std::vector<TransactElement<double>> items{HoldThen(1, 1.0), HoldThen(1, 2.0), HoldThen(1, 3.0)};
        auto folded = C::fold(f, 0.0, TransactTranslation(TranslationArray1(R1<TransactElement<double>>(0, items))));
        // Two transacts in the same block at once: each has its own accumulator.
        Enter(log, r, 0, BlockOf(folded));
        Enter(log, r, 0.5, BlockOf(folded));
    });
    EXPECT_EQ(log, (Log{{"123", 3, 0}, {"123", 3.5, 0}}));
    EXPECT_EQ(calls, (std::vector<std::string>{"1@1", "1@1.5", "2@2", "2@2.5", "3@3", "3@3.5"}));
}

TEST(Folds, AFailureOrACancellationInsideATransactFoldEndsIt) {
    Log log;
    int entries[4] = {};
    InBlockRun([&](const SimRun& r) {
        auto failAtTwo = [](double s, double a) {
            if (a == 2) throw std::runtime_error("f failed");
            return s + a;
        };
        auto three = [&](int& n) {
            return TransactTranslation(TranslationArray1(
                R1<TransactElement<double>>(0, {Counted(n, 1.0), Counted(n, 2.0), Counted(n, 3.0)})));
        };
        // f fails after the second item: the third never runs.
        Enter(log, r, 1, BlockOf(C::fold(failAtTwo, 0.0, three(entries[0]))));
        // A cancellation pending on entry: no item runs.
        Enter(log, r, 2, BlockOf(C::fold(std::plus<double>(), 0.0, three(entries[1]))), true);
        // A cancellation initiated inside the first item: the fold goes no further.
        auto cancelling = TransactTranslation(TranslationArray1(
            R1<TransactElement<double>>(0, {CancellingThen(1.0), Counted(entries[2], 2.0)})));
        Enter(log, r, 3, BlockOf(C::fold(std::plus<double>(), 0.0, cancelling)));
        // Over an item the block yields f(state0, result).
        Enter(log, r, 4, BlockOf(C::fold(std::plus<double>(), 10.0, TransactTranslation(TranslationItem(Counted(entries[3], 5.0))))));
    });
    EXPECT_EQ(log, (Log{{"error: f failed", 1, 0}, {"cancelled", 2, 0}, {"cancelled", 3, 0}, {"15", 4, 0}}));
    EXPECT_EQ(entries[0], 2);
    EXPECT_EQ(entries[1], 0);
    EXPECT_EQ(entries[2], 0);
    EXPECT_EQ(entries[3], 1);
}

TEST(Folds, ItemsThatCompleteAtOnceDoNotDeepenTheStack) {
    constexpr int count = 100000;
    Log log;
    int entries = 0;
    InBlockRun([&](const SimRun& r) {
        std::vector<TransactElement<double>> items;
        items.reserve(count);
        for (int i = 0; i < count; ++i) items.push_back(Counted(entries, 1.0));
        // Two levels, so that the inner loops end and start again many times.
        std::vector<R1<TransactElement<double>>> rows;
        for (int i = 0; i < count; i += 1000)
            rows.emplace_back(0, std::vector<TransactElement<double>>(items.begin() + i, items.begin() + i + 1000));
        auto folded = C::fold(std::plus<double>(), 0.0,
                              TransactTranslation(TranslationArray2(R2<TransactElement<double>>(0, rows))));
        Enter(log, r, 1, BlockOf(folded));
    });
    EXPECT_EQ(log, (Log{{"100000", 1, 0}}));
    EXPECT_EQ(entries, count);
}
