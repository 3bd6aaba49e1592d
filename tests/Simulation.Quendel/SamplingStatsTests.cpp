/*
 * Checks running statistics over int and double samples: count, extremes, mean and mean of
 * squares, plus the variance, deviation and text derived from them. Samples arrive one at a time
 * through Add or AddInPlace, as an array through From or AppendSeq, or as another summary through
 * Append, and the tests compare these paths with one another.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "Simulation.Quendel/SamplingStats.h"

using namespace ::Simulation::Quendel;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// Field-wise identity, NaN matching NaN and -0 told from +0.
bool Same(double a, double b) {
    // NaN is unequal even to itself, so this case must be settled before the == below. The sign
    // and payload of a NaN are ignored.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}
template <typename T>
void ExpectSame(const SamplingStats<T>& a, const SamplingStats<T>& b) {
    EXPECT_EQ(a.Count(), b.Count());
    EXPECT_TRUE(Same(a.Minimum(), b.Minimum())) << a.Minimum() << " vs " << b.Minimum();
    EXPECT_TRUE(Same(a.Maximum(), b.Maximum())) << a.Maximum() << " vs " << b.Maximum();
    EXPECT_TRUE(Same(a.Mean(), b.Mean())) << a.Mean() << " vs " << b.Mean();
    EXPECT_TRUE(Same(a.Mean2(), b.Mean2())) << a.Mean2() << " vs " << b.Mean2();
}

}  // namespace

TEST(SamplingStats, EmptyValues) {
    // An empty summary holds the neutral values of min and max, and its means are NaN rather than
    // 0.
    ExpectSame(SamplingStatsModule::EmptyInt32s, IntSamplingStats(0, INT32_MAX, INT32_MIN, NAN, NAN));
    ExpectSame(SamplingStatsModule::EmptyDoubles, DoubleSamplingStats(0, inf, -inf, NAN, NAN));
    ExpectSame(IntSamplingStats::Empty(), SamplingStatsModule::EmptyInt32s);
    ExpectSame(DoubleSamplingStats::Empty(), SamplingStatsModule::EmptyDoubles);
    EXPECT_TRUE(std::isnan(SamplingStatsModule::EmptyDoubles.Variance()));
    EXPECT_EQ(SamplingStatsModule::EmptyInt32s.ToString(),
              "{ count = 0; mean = NaN; std = NaN; min = 2147483647; max = -2147483648 }");
    EXPECT_EQ(SamplingStatsModule::EmptyDoubles.ToString(),
              "{ count = 0; mean = NaN; std = NaN; min = Infinity; max = -Infinity }");
}

TEST(SamplingStats, IntegerSamples) {
    // Samples 1 and 3 give mean 2 and mean of squares (1 + 9) / 2 = 5. The variance divides by
    // count - 1: (5 - 4) * 2 / 1 = 2.
    auto s = IntSamplingStats().Add(1).Add(3);
    EXPECT_EQ(s.ToString(), "{ count = 2; mean = 2; std = 1.4142135623730951; min = 1; max = 3 }");
    EXPECT_EQ(s.Variance(), 2.0);

    // 50000 squared is above INT32_MAX, so the square must not be taken in 32-bit arithmetic. For
    // a single sample, count - 1 would divide by 0, and the variance is 0 instead.
    auto one = IntSamplingStats().Add(50000);
    EXPECT_EQ(one.Mean2(), 2.5e9);
    EXPECT_EQ(one.Variance(), 0.0);

    auto d = SamplingStatsModule::FromInt32sToDoubles(s);
    ExpectSame(d, DoubleSamplingStats(2, 1.0, 3.0, 2.0, 5.0));
}

TEST(SamplingStats, DoubleSamplesSkipLaterNaNs) {
    auto s = DoubleSamplingStats().Add(1).Add(NAN).Add(3);
    EXPECT_EQ(s.Count(), 2);
    EXPECT_EQ(s.Mean(), 2.0);

    // A leading NaN is counted, whereas the NaN after 1 above was left out of both count and mean.
    auto nanFirst = DoubleSamplingStats().Add(NAN);
    EXPECT_EQ(nanFirst.Count(), 1);
    EXPECT_TRUE(std::isnan(nanFirst.Mean()));
    // The NaN first sample keeps the extremes NaN.
    auto after = nanFirst.Add(2);
    EXPECT_EQ(after.Count(), 2);
    EXPECT_TRUE(std::isnan(after.Minimum()));
    EXPECT_TRUE(std::isnan(after.Maximum()));

    // The two zeros compare equal, so only the sign bit shows that the minimum takes -0.0 and the
    // maximum +0.0.
    auto zeros = DoubleSamplingStats().Add(0.0).Add(-0.0);
    EXPECT_TRUE(std::signbit(zeros.Minimum()));
    EXPECT_FALSE(std::signbit(zeros.Maximum()));
}

TEST(SamplingStats, ExtremesAreTheFoldOfMinAndMaxToTheBit) {
    // Ties of either zero, infinities and a NaN first sample, in both orders.
    const std::vector<std::vector<double>> cases = {
        {0.0, -0.0, 0.0}, {-0.0, 0.0, -0.0}, {1, 1, -1, -1}, {-inf, inf, 0.0}, {NAN, 1, -1}, {-NAN, 2}, {2, -0.0, 0.0, 3, 3},
        {0.0, 5, 2, -0.0, 5, 3, 0.0}};
    for (const auto& xs : cases) {
        auto s = DoubleSamplingStats();
        double lo = xs[0], hi = xs[0];
        for (double x : xs) s.AddInPlace(x);
        for (std::size_t i = 1; i < xs.size(); ++i) {
            // The new sample goes first and the running extreme second, since the result for equal
            // or NaN arguments can depend on their order.
            lo = StatsDetail::Min(xs[i], lo);
            hi = StatsDetail::Max(xs[i], hi);
        }
        // Comparing bits also tells NaNs of different sign apart, which Same would let through.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(s.Minimum()), std::bit_cast<std::uint64_t>(lo)) << xs.size() << " " << xs[0];
        EXPECT_EQ(std::bit_cast<std::uint64_t>(s.Maximum()), std::bit_cast<std::uint64_t>(hi)) << xs.size() << " " << xs[0];
    }
}

TEST(SamplingStats, FromArray) {
    ExpectSame(DoubleSamplingStats::From({}), SamplingStatsModule::EmptyDoubles);
    std::vector<double> xs{1, 2, 3};
    ExpectSame(DoubleSamplingStats::From(xs), DoubleSamplingStats().Add(1).Add(2).Add(3));
    ExpectSame(DoubleSamplingStats::From(xs), DoubleSamplingStats().AppendSeq(xs));
    // From does not skip a later NaN as Add does: all three samples count and the mean becomes
    // NaN.
    std::vector<double> withNaN{1, NAN, 3};
    auto s = DoubleSamplingStats::From(withNaN);
    EXPECT_EQ(s.Count(), 3);
    EXPECT_TRUE(std::isnan(s.Mean()));
}

TEST(SamplingStats, AppendMergesCountsAndMeans) {
    auto a = DoubleSamplingStats().Add(0);
    auto b = DoubleSamplingStats().Add(2).Add(4).Add(6);
    // Means are weighted by count: (0 * 1 + 4 * 3) / 4 = 3, and for the squares (0 + 4 + 16 + 36)
    // / 4 = 14.
    auto m = a.Append(b);
    EXPECT_EQ(m.Count(), 4);
    EXPECT_EQ(m.Mean(), 3.0);
    EXPECT_EQ(m.Minimum(), 0.0);
    EXPECT_EQ(m.Maximum(), 6.0);
    EXPECT_DOUBLE_EQ(m.Mean2(), 14.0);

    // The NaN means of the empty side must not enter the weighted sum, so the other operand comes
    // back unchanged.
    ExpectSame(SamplingStatsModule::EmptyDoubles.Append(b), b);
    ExpectSame(b.Append(SamplingStatsModule::EmptyDoubles), b);
    ExpectSame(a.AppendChoice(b), m);
    ExpectSame(a.AppendChoice(5.0), a.Add(5.0));

    auto ints = IntSamplingStats().Add(1).Append(IntSamplingStats().Add(3).Add(5));
    EXPECT_EQ(ints.Count(), 3);
    EXPECT_EQ(ints.Mean(), 3.0);
    EXPECT_EQ(ints.Minimum(), 1);
    EXPECT_EQ(ints.Maximum(), 5);
}

TEST(SamplingStats, ConstantDataHasNoDeviation) {
    // Rounding leaves Mean2 a hair below Mean^2 for these samples.
    for (auto [x, n] : {std::pair{0.7, 3}, std::pair{0.1, 5}, std::pair{7.77, 5}}) {
        DoubleSamplingStats s;
        for (int i = 0; i < n; ++i) s = s.Add(x);
        // Without a floor at 0 the variance would be slightly negative and its square root NaN.
        EXPECT_EQ(s.Variance(), 0.0) << x;
        EXPECT_EQ(s.Deviation(), 0.0) << x;
    }
}

TEST(SamplingStats, TextUsesTheNumberFormat) {
    // Only the numbers follow the format: the fields are still parted by "; ", and a symbol that
    // is not overridden, such as Infinity, keeps its default.
    Tarnwell::NumberText::NumberFormat comma;
    comma.DecimalSeparator = ',';
    comma.NaNSymbol = "n/a";
    auto s = DoubleSamplingStats().Add(0.5).Add(-1.25);
    EXPECT_EQ(s.ToString(comma), "{ count = 2; mean = -0,375; std = 1,2374368670764582; min = -1,25; max = 0,5 }");
    EXPECT_EQ(s.ToString(), "{ count = 2; mean = -0.375; std = 1.2374368670764582; min = -1.25; max = 0.5 }");
    EXPECT_EQ(DoubleSamplingStats().ToString(comma), "{ count = 0; mean = n/a; std = n/a; min = Infinity; max = -Infinity }");
}
