/*
 * Tests statistics of a value that changes over time, where an observation counts for as long as
 * it held and not just once. Add chains give small histories whose sums can be worked out by hand,
 * and Normalise turns them into statistics of a chosen count. The in-place step updates are
 * compared with AddInPlace on the same history. Times must not decrease from one observation to
 * the next, though they may repeat.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "Simulation.Quendel/TimingStats.h"

using namespace ::Simulation::Quendel;

namespace {
constexpr double inf = std::numeric_limits<double>::infinity();
}

// The extremes start at the opposite ends of their range, so any first observation replaces them.
// Doubles have infinities for this, while integers use the limits of int32. Means and sums are
// NaN, not 0, while there is nothing to average.
TEST(TimingStats, EmptyValues) {
    const auto& i = TimingStatsModule::EmptyInt32s;
    EXPECT_EQ(i.Count(), 0);
    EXPECT_EQ(i.Minimum(), INT32_MAX);
    EXPECT_EQ(i.Maximum(), INT32_MIN);
    EXPECT_EQ(i.Last(), 0);
    EXPECT_EQ(i.MinimumTime(), inf);
    EXPECT_EQ(i.StartTime(), inf);
    EXPECT_EQ(i.MaximumTime(), -inf);
    EXPECT_EQ(i.LastTime(), -inf);
    EXPECT_TRUE(std::isnan(i.Sum()) && std::isnan(i.Sum2()));
    EXPECT_TRUE(std::isnan(i.Mean()) && std::isnan(i.Mean2()) && std::isnan(i.Deviation()));

    const auto& d = TimingStatsModule::EmptyDoubles;
    EXPECT_EQ(d.Minimum(), inf);
    EXPECT_EQ(d.Maximum(), -inf);
    EXPECT_TRUE(std::isnan(d.Last()));
    EXPECT_EQ(d.ToString(), "{ count = 0; mean = NaN; std = NaN; min = Infinity (t = Infinity); "
                            "max = -Infinity (t = -Infinity); t in [Infinity; -Infinity] }");
    EXPECT_EQ(IntTimingStats::Empty().Minimum(), INT32_MAX);
}

TEST(TimingStats, WeightsEachValueByHowLongItHeld) {
    // A value is weighted when the next one arrives: 2 held for 1 and 4 held for 2, so Sum is 2 +
    // 8 = 10 and Sum2 is 4 + 32 = 36. Over 3 time units this gives the means 10/3 and 12. The
    // final 0 has no weight yet but already counts as the minimum.
    auto s = IntTimingStats().Add(0, 2).Add(1, 4).Add(3, 0);
    EXPECT_EQ(s.Count(), 3);
    EXPECT_EQ(s.Sum(), 10.0);
    EXPECT_EQ(s.Sum2(), 36.0);
    EXPECT_EQ(s.Mean(), 10.0 / 3);
    EXPECT_EQ(s.Mean2(), 12.0);
    EXPECT_EQ(s.Minimum(), 0);
    EXPECT_EQ(s.MinimumTime(), 3.0);
    EXPECT_EQ(s.Maximum(), 4);
    EXPECT_EQ(s.MaximumTime(), 1.0);
    EXPECT_EQ(s.Last(), 0);
    EXPECT_EQ(s.StartTime(), 0.0);
    EXPECT_EQ(s.LastTime(), 3.0);
    EXPECT_EQ(s.ToString(), "{ count = 3; mean = 3.3333333333333335; std = 0.9428090415820626; "
                            "min = 0 (t = 3); max = 4 (t = 1); t in [0; 3] }");

    // Ties keep the time at which the extreme was first reached.
    auto ties = IntTimingStats().Add(0, 5).Add(1, 1).Add(2, 5).Add(3, 1);
    EXPECT_EQ(ties.MinimumTime(), 1.0);
    EXPECT_EQ(ties.MaximumTime(), 0.0);

    // Squares are taken as doubles.
    EXPECT_EQ(IntTimingStats().Add(0, 50000).Add(1, 0).Sum2(), 2.5e9);
}

// With no time elapsed there is nothing to divide by, so the mean falls back to the minimum.
TEST(TimingStats, WithoutElapsedTimeTheMinimumStands) {
    auto once = IntTimingStats().Add(5, 7);
    EXPECT_EQ(once.Mean(), 7.0);
    EXPECT_EQ(once.Mean2(), 49.0);
    EXPECT_EQ(once.Deviation(), 0.0);

    // Two values at the same time give 1, the smaller, and not their average of 2.
    auto same = IntTimingStats().Add(2, 1).Add(2, 3);
    EXPECT_EQ(same.Count(), 2);
    EXPECT_EQ(same.Mean(), 1.0);
}

TEST(TimingStats, RefusesTimeGoingBack) {
    auto s = IntTimingStats().Add(2, 1);
    try {
        s.Add(1, 5);
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "The current time cannot be less than the previous one.");
    }
    // The refused observation leaves the count and the last time as they were.
    EXPECT_EQ(s.Count(), 1);
    EXPECT_EQ(s.LastTime(), 2.0);
}

// A negative difference under the square root would give NaN, so the deviation must come out as
// exactly 0.
TEST(TimingStats, ConstantValueHasNoDeviation) {
    // Rounding makes Mean2 a hair smaller than Mean^2 here.
    auto s = IntTimingStats().Add(0, 3).Add(0.1, 3);
    EXPECT_EQ(s.Deviation(), 0.0);
    auto t = IntTimingStats().Add(0, 7).Add(0.3, 7);
    EXPECT_EQ(t.Deviation(), 0.0);
}

TEST(TimingStats, NormaliseGivesSamplingStatistics) {
    auto s = IntTimingStats().Add(0, 2).Add(1, 4).Add(3, 0);
    // Only the count changes, from 3 to 5. The means and extremes are kept.
    auto n = s.Normalise(5);
    EXPECT_EQ(n.Count(), 5);
    EXPECT_EQ(n.Minimum(), 0);
    EXPECT_EQ(n.Maximum(), 4);
    EXPECT_EQ(n.Mean(), s.Mean());
    EXPECT_EQ(n.Mean2(), s.Mean2());

    // 0.5 held for 2 and 1.5 held for 2, so the sum is 1 + 3 = 4 and the mean over 4 time units is
    // 1.
    auto d = DoubleTimingStats().Add(0, 0.5).Add(2, 1.5).Add(4, -1);
    EXPECT_EQ(d.Sum(), 4.0);
    EXPECT_EQ(d.Mean(), 1.0);
    EXPECT_EQ(d.Minimum(), -1.0);
    EXPECT_EQ(d.Last(), -1.0);
    auto dn = d.Normalise(3);
    EXPECT_EQ(dn.Count(), 3);
    EXPECT_EQ(dn.Maximum(), 1.5);
    EXPECT_EQ(dn.Mean(), 1.0);
}

TEST(TimingStats, StepsMatchPlainObservationsToTheBit) {
    // Two counts observed at the same times, one stepping up while the other steps down, over
    // uneven times and through new extremes both ways; and one count stepped on its own.
    const double times[] = {0.0, 0.1, 0.30000000000000004, 0.7, 0.7, 1.9, 2.2, 1e6 / 3};
    // Starting from 0, these steps take the first count up to 2 and down to -1. The second starts
    // from 1 and mirrors them. The repeated time 0.7 covers a step with no elapsed time.
    const int steps[] = {+1, -1, -1, +1, +1, +1, -1, -1};
    IntTimingStats a = IntTimingStats().Add(0.0, 0), b = IntTimingStats().Add(0.0, 1);
    // c and d are the references, fed by plain AddInPlace. e follows the same history as c but
    // goes through the single step update.
    IntTimingStats c = a, d = b, e = a;
    for (int i = 0; i < 8; ++i) {
        // AddStepsInPlace takes the rising count first, so the two roles swap with the sign of the
        // step.
        IntTimingStats& rising = steps[i] > 0 ? a : b;
        IntTimingStats& falling = steps[i] > 0 ? b : a;
        IntTimingStats::AddStepsInPlace(rising, rising.Last() + 1, falling, falling.Last() - 1, times[i]);
        c.AddInPlace(times[i], c.Last() + steps[i]);
        d.AddInPlace(times[i], d.Last() - steps[i]);
        if (steps[i] > 0)
            e.AddStepInPlace<true>(times[i], e.Last() + 1);
        else
            e.AddStepInPlace<false>(times[i], e.Last() - 1);
    }
    for (auto [x, y] : {std::pair{a, c}, std::pair{b, d}, std::pair{e, c}}) {
        EXPECT_EQ(x.Count(), y.Count());
        EXPECT_EQ(x.Sum(), y.Sum());
        EXPECT_EQ(x.Sum2(), y.Sum2());
        EXPECT_EQ(x.ToString(), y.ToString());
    }
    // The last step was at 1e6 / 3, so time 1.0 lies in the past. The comparison below shows that
    // the throw left a unchanged.
    EXPECT_THROW(IntTimingStats::AddStepsInPlace(a, a.Last() + 1, b, b.Last() - 1, 1.0), std::runtime_error);
    EXPECT_EQ(a.ToString(), c.ToString());
}
