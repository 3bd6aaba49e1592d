/*
 * Checks how pooled series become shared bins with one count per series, and how a number of bins
 * is chosen from the data. The histogram tests go in by a strategy, by a bin count or by a bin
 * size, and read the result as ascending pairs of a centre and its counts, the counts in the order
 * of the series. A bin count is only a wish: the range divided by it is cut to its first
 * significant digit to give the width, so the number of bins can differ. The strategy tests call
 * the same functions directly and pin their values for small and degenerate input.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "Simulation.Quendel.Experiments/Histogram.h"

using namespace ::Simulation::Quendel::Experiments;
using Counts = std::vector<std::int32_t>;
using testing::ElementsAre;
using testing::Pair;

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
}  // namespace

TEST(Histogram, WorkedExamples) {
    // Four values give Sturges 3 bins, so 8.9 / 3 = 2.97 is cut to a width of 2; 2.5 and 2.7 share
    // the bin from 2 to 4.
    EXPECT_THAT(HistogramModule::Create(BinningStrategyModule::Sturges, {{1.0, 2.5, 2.7, 9.9}}),
                ElementsAre(Pair(1, Counts{1}), Pair(3, Counts{2}), Pair(9, Counts{1})));
    // Only occupied centres: nothing between 7 and 13.
    EXPECT_THAT(HistogramModule::Create(BinningStrategyModule::Sturges, {{1, 2, 2, 3, 7, 12}, {4, 5, 5, 14}}),
                ElementsAre(Pair(1, Counts{1, 0}), Pair(3, Counts{3, 0}), Pair(5, Counts{0, 3}), Pair(7, Counts{1, 0}),
                            Pair(13, Counts{1, 0}), Pair(15, Counts{0, 1})));
    // A one-value series keeps its value as its centre.
    EXPECT_THAT(HistogramModule::CreateByBinCount(3, {{3.7}, {1, 2, 6}}),
                ElementsAre(Pair(1.5, Counts{0, 1}), Pair(2.5, Counts{0, 1}), Pair(3.7, Counts{1, 0}), Pair(6.5, Counts{0, 1})));
}

TEST(Histogram, WidthsAndEdges) {
    // A zero range gives width 1; a single value overall stays as it is.
    EXPECT_THAT(HistogramModule::CreateByBinCount(5, {{4, 4, 4}}), ElementsAre(Pair(4.5, Counts{3})));
    EXPECT_THAT(HistogramModule::CreateByBinCount(5, {{4}}), ElementsAre(Pair(4, Counts{1})));
    EXPECT_TRUE(HistogramModule::Create(BinningStrategyModule::Sturges, {}).empty());
    // Two empty series give no bins at all, not a bin with two zero counts.
    EXPECT_TRUE(HistogramModule::Create(BinningStrategyModule::Sturges, {{}, {}}).empty());
    // c = 0.3 keeps the digit 2, since 0.3 / 0.1 is 2.9999999999999996: the width is 0.2.
    EXPECT_THAT(HistogramModule::CreateByBinCount(1, {{0, 0.3}}), ElementsAre(Pair(0.1, Counts{1}), Pair(0.2 + 0.1, Counts{1})));
    // 2.6 keeps 2 and 47 keeps 40; n below 2 divides by 1.
    EXPECT_THAT(HistogramModule::CreateByBinCount(-7, {{0, 2.6}}), ElementsAre(Pair(1, Counts{1}), Pair(3, Counts{1})));
    // The bins run from 0 to 40 and from 40 to 80, so 47 lies in the second, whose centre is 60.
    EXPECT_THAT(HistogramModule::CreateByBinCount(1, {{0, 47}}), ElementsAre(Pair(20, Counts{1}), Pair(60, Counts{1})));
    // A value on an edge goes to the bin above it; negative values round down.
    EXPECT_THAT(HistogramModule::CreateByBinSize(2, {{4, 1}}), ElementsAre(Pair(1, Counts{1}), Pair(5, Counts{1})));
    // At width 1, -1.2 rounds down to -2 and -0.5 to -1; half a width more gives the centres -1.5
    // and -0.5. Rounding towards zero would give -0.5 and 0.5.
    EXPECT_THAT(HistogramModule::CreateByBinSize(1, {{-0.5, -1.2}}), ElementsAre(Pair(-1.5, Counts{1}), Pair(-0.5, Counts{1})));
}

TEST(Histogram, WidthsThatAreNotNumbersGiveNonFiniteCentresInATotalOrder) {
    for (double size : {0.0, NaN, Inf, -Inf}) {
        Histogram h = HistogramModule::CreateByBinSize(size, {{3, 1, 2, -1}, {5, 4}});
        std::int32_t total = 0;
        bool nanSeen = false;
        for (std::size_t i = 0; i < h.size(); ++i) {
            ASSERT_EQ(h[i].second.size(), 2u);
            total += h[i].second[0] + h[i].second[1];
            if (std::isnan(h[i].first)) {
                nanSeen = true;
            } else {
                // A NaN compares false with everything, so the order needs a rule of its own:
                // numbers come first, strictly rising and so without duplicates, and NaN centres
                // last.
                EXPECT_FALSE(nanSeen) << "a number after a NaN centre";
                if (i > 0) {
                    EXPECT_LT(h[i - 1].first, h[i].first);
                }
            }
        }
        // Four values and two: whatever the width, none is lost or counted twice.
        EXPECT_EQ(total, 6);
    }
    // A strategy that gives the conversion's NaN result counts as one bin.
    BinningStrategy broken = [](const std::vector<double>&) { return INT32_MIN; };
    // INT32_MIN is below 2, so the range 2.6 is divided by 1 and cut to a width of 2, as with -7
    // above.
    EXPECT_THAT(HistogramModule::Create(broken, {{0, 2.6}}), ElementsAre(Pair(1, Counts{1}), Pair(3, Counts{1})));
}

TEST(BinningStrategies, Values) {
    struct Case {
        std::size_t n;
        std::int32_t sturges, sqrt;
    };
    // Sturges is log2 n rounded up, plus 1: for n = 5, 2.32 becomes 3 and gives 4. Sqrt rounds to
    // the nearest: 2.24 gives 2 for n = 5, 2.83 gives 3 for n = 8.
    for (Case c : {Case{1, 1, 1}, {2, 2, 1}, {3, 3, 2}, {4, 3, 2}, {5, 4, 2}, {8, 4, 3}, {10, 5, 3}, {100, 8, 10}, {1000, 11, 32}}) {
        std::vector<double> values(c.n, 1.0);
        EXPECT_EQ(BinningStrategyModule::Sturges(values), c.sturges) << c.n;
        EXPECT_EQ(BinningStrategyModule::Sqrt(values), c.sqrt) << c.n;
    }
    // The mean is 2.8, the variance over n is 12.96 and the fourth moment 545.8752; divided by
    // 12.96 squared that is 3.25, and less 3 it is 0.25.
    EXPECT_NEAR(BinningStrategyModule::Kurtosis({1, 1, 1, 1, 10}), 0.25, 1e-12);
    EXPECT_EQ(BinningStrategyModule::Doane({1, 1, 1, 1, 10}), 3);
    EXPECT_NEAR(BinningStrategyModule::Kurtosis({1, 2, 3, 4}), -1.36, 1e-12);
    EXPECT_EQ(BinningStrategyModule::Scott({1, 2, 3, 4}), 2);
    // Not a number or out of range: the checked conversion's -2147483648.
    EXPECT_EQ(BinningStrategyModule::Doane({1, 2, 3, 4}), INT32_MIN);
    // The logarithm of a zero count is minus infinity, which no int32 can hold.
    EXPECT_EQ(BinningStrategyModule::Sturges({}), INT32_MIN);
    EXPECT_EQ(BinningStrategyModule::Doane({}), INT32_MIN);
    EXPECT_EQ(BinningStrategyModule::Scott({7}), INT32_MIN);
    EXPECT_EQ(BinningStrategyModule::Scott({2, 2}), INT32_MIN);  // zero variance: 0 / 0
}
