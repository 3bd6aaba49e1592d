/*
 * Runs folds over arrays of transact blocks inside a real simulation run and checks both the
 * folded value and the moments at which the items ran. Each test folds its blocks with C::fold and
 * sends transacts in with Enter, which only schedules events; the blocks run later, while
 * InBlockRun carries the run to its end. That is why the log and the counters are declared before
 * that call and checked after it.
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

TEST(Folds, ATransactRunsTheItemBlocksInTurnEachToItsEnd) {
    Log log;
    std::vector<std::string> calls;
    InBlockRun([&](const SimRun& r) {
        // Multiplying the state by ten keeps the order of the items readable in the result: 0
        // becomes 1, then 12, then 123. A plain sum would give 6 in any order.
        auto f = [&calls, &r](double s, double a) {
            calls.push_back(ValueText(a) + "@" + ValueText(r.EventQueue->Time()));
            return 10 * s + a;
        };
        std::vector<TransactElement<double>> items{HoldThen(1, 1.0), HoldThen(1, 2.0), HoldThen(1, 3.0)};
        auto folded = C::fold(DoubleFold(f), 0.0, TransactTranslation(TranslationArray1(R1<TransactElement<double>>(0, items))));
        // Two transacts in the same block at once: each has its own accumulator.
        Enter(log, r, 0, BlockOf(folded));
        Enter(log, r, 0.5, BlockOf(folded));
    });
    EXPECT_EQ(log, (Log{{"123", 3, 0}, {"123", 3.5, 0}}));
    // The second transact enters half a time unit later, so its calls fall between those of the
    // first. With a shared accumulator the digits would mix and the results would not both be 123.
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
        Enter(log, r, 1, BlockOf(C::fold(DoubleFold(failAtTwo), 0.0, three(entries[0]))));
        // A cancellation pending on entry: no item runs.
        Enter(log, r, 2, BlockOf(C::fold(DoubleFold(std::plus<double>()), 0.0, three(entries[1]))), true);
        // A cancellation initiated inside the first item: the fold goes no further.
        auto cancelling = TransactTranslation(TranslationArray1(
            R1<TransactElement<double>>(0, {CancellingThen(1.0), Counted(entries[2], 2.0)})));
        // CancellingThen calls its continuation although it has just cancelled its process, so
        // whatever receives the answer has to stop before the second item is entered.
        Enter(log, r, 3, BlockOf(C::fold(DoubleFold(std::plus<double>()), 0.0, cancelling)));
        // Over an item the block yields f(state0, result).
        Enter(log, r, 4, BlockOf(C::fold(DoubleFold(std::plus<double>()), 10.0, TransactTranslation(TranslationItem(Counted(entries[3], 5.0))))));
    });
    EXPECT_EQ(log, (Log{{"error: f failed", 1, 0}, {"cancelled", 2, 0}, {"cancelled", 3, 0}, {"15", 4, 0}}));
    // failAtTwo throws while combining the second item, which has been entered by then: hence 2
    // and not 1.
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
        // Cuts the items into 100 rows of 1000. Counted answers within the very call that enters
        // it, so a fold that recursed per item would nest 100000 continuations.
        for (int i = 0; i < count; i += 1000)
            rows.emplace_back(0, std::vector<TransactElement<double>>(items.begin() + i, items.begin() + i + 1000));
        auto folded = C::fold(DoubleFold(std::plus<double>()), 0.0,
                              TransactTranslation(TranslationArray2(R2<TransactElement<double>>(0, rows))));
        Enter(log, r, 1, BlockOf(folded));
    });
    EXPECT_EQ(log, (Log{{"100000", 1, 0}}));
    EXPECT_EQ(entries, count);
}
