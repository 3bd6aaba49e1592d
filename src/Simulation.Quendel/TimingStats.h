#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "Simulation.Quendel/SamplingStats.h"
#include "platform/NumberText.h"

namespace Simulation::Quendel {

namespace StatsDetail {
[[noreturn]] void ThrowTimeBeforeLast();
}

// Time-weighted statistics of an int32 or double value that holds from one observation to the
// next (a queue length, a storage content). An immutable value; adding an observation gives new
// statistics.
template <typename T>
class TimingStats {
    static_assert(StatsDetail::IsStatsValue<T>);

public:
    // The empty statistics.
    constexpr TimingStats() = default;

    static constexpr TimingStats Empty() { return TimingStats(); }

    // The value v holds from time t on. Fails with a general error when t is earlier than the last
    // observation's time.
    TimingStats Add(double t, T v) const {
        TimingStats result = *this;
        result.AddInPlace(t, v);
        return result;
    }
    // Adds the observation to these statistics themselves: the owner of a statistic that nobody
    // else holds updates it without a copy. Fails, changing nothing, as Add does.
    [[gnu::always_inline]] void AddInPlace(double t, T v) {
        if (t < lastTime_) StatsDetail::ThrowTimeBeforeLast();
        if (count_ == 0) {
            count_ = 1;
            minimum_ = maximum_ = last_ = v;
            minimumTime_ = maximumTime_ = startTime_ = lastTime_ = t;
            sum_ = sum2_ = 0.0;
            return;
        }
        double d = t - lastTime_;
        double last = static_cast<double>(last_);
        sum_ = sum_ + last * d;
        sum2_ = sum2_ + last * last * d;
        // Ties keep the earlier time.
        if constexpr (std::is_same_v<T, double>) {
            if (v < minimum_) minimumTime_ = t;
            if (v > maximum_) maximumTime_ = t;
            minimum_ = StatsDetail::Min(v, minimum_);
            maximum_ = StatsDetail::Max(v, maximum_);
        } else {
            // An integer extreme changes only when passed: the rest is left as it is.
            if (v < minimum_) {
                minimum_ = v;
                minimumTime_ = t;
            }
            if (v > maximum_) {
                maximum_ = v;
                maximumTime_ = t;
            }
        }
        last_ = v;
        lastTime_ = t;
        count_ = Tarnwell::Checked::WrapAdd(count_, 1);
    }

    // The value v, one above the last (Up) or one below it, holds from time t on: only the extreme
    // it moves towards can change. The arithmetic is that of AddInPlace.
    template <bool Up>
    [[gnu::always_inline]] void AddStepInPlace(double t, T v)
        requires std::is_same_v<T, std::int32_t>
    {
        if (t < lastTime_) StatsDetail::ThrowTimeBeforeLast();
        if (count_ == 0) [[unlikely]] {
            AddInPlace(t, v);
            return;
        }
        StepAfter<Up>(t - lastTime_, t, v);
    }

    // Two statistics observed together at every time since their start (a facility's free and used
    // counts), the value of `rising` one above its last and that of `falling` one below: one time
    // check and one time difference for both, and only the extreme each moves towards. The
    // arithmetic is that of AddInPlace on each.
    static void AddStepsInPlace(TimingStats& rising, T up, TimingStats& falling, T down, double t)
        requires std::is_same_v<T, std::int32_t>;

    std::int32_t Count() const { return count_; }
    T Minimum() const { return minimum_; }
    T Maximum() const { return maximum_; }
    // The value since LastTime; not yet counted into Sum.
    T Last() const { return last_; }
    // Times at which the minimum and the maximum were first reached.
    double MinimumTime() const { return minimumTime_; }
    double MaximumTime() const { return maximumTime_; }
    double StartTime() const { return startTime_; }
    double LastTime() const { return lastTime_; }
    // Integrals of the value and of its square over [StartTime, LastTime].
    double Sum() const { return sum_; }
    double Sum2() const { return sum2_; }

    double Mean() const;
    double Mean2() const;
    // The deviation over time, without a correction for the sample size.
    double Deviation() const;

    // The time-weighted summary as sampling statistics of the given count, so that runs can be
    // combined.
    SamplingStats<T> Normalise(std::int32_t count) const;

    std::string ToString() const { return ToString(Tarnwell::NumberText::NumberFormat::Invariant()); }
    std::string ToString(const Tarnwell::NumberText::NumberFormat& format) const;

private:
    // The step of AddStepInPlace once the time is checked, d time units after the last value.
    template <bool Up>
    [[gnu::always_inline]] void StepAfter(double d, double t, T v) {
        double last = static_cast<double>(last_);
        sum_ = sum_ + last * d;
        sum2_ = sum2_ + last * last * d;
        if constexpr (Up) {
            if (v > maximum_) {
                maximum_ = v;
                maximumTime_ = t;
            }
        } else {
            if (v < minimum_) {
                minimum_ = v;
                minimumTime_ = t;
            }
        }
        last_ = v;
        lastTime_ = t;
        count_ = Tarnwell::Checked::WrapAdd(count_, 1);
    }

    static constexpr T EmptyLast() {
        if constexpr (std::is_same_v<T, double>)
            return std::numeric_limits<double>::quiet_NaN();
        else
            return 0;
    }

    std::int32_t count_ = 0;
    T minimum_ = StatsDetail::Highest<T>();
    T maximum_ = StatsDetail::Lowest<T>();
    T last_ = EmptyLast();
    double minimumTime_ = std::numeric_limits<double>::infinity();
    double maximumTime_ = -std::numeric_limits<double>::infinity();
    double startTime_ = std::numeric_limits<double>::infinity();
    double lastTime_ = -std::numeric_limits<double>::infinity();
    double sum_ = std::numeric_limits<double>::quiet_NaN();
    double sum2_ = std::numeric_limits<double>::quiet_NaN();
};

template <typename T>
[[gnu::always_inline]] inline void TimingStats<T>::AddStepsInPlace(TimingStats& rising, T up, TimingStats& falling, T down,
                                                                    double t)
    requires std::is_same_v<T, std::int32_t>
{
    if (t < rising.lastTime_) StatsDetail::ThrowTimeBeforeLast();
    if (rising.count_ == 0) [[unlikely]] {
        rising.AddInPlace(t, up);
        falling.AddInPlace(t, down);
        return;
    }
    // Both were last observed at the same time: one difference serves both.
    const double d = t - rising.lastTime_;
    rising.template StepAfter<true>(d, t, up);
    falling.template StepAfter<false>(d, t, down);
}

using IntTimingStats = TimingStats<std::int32_t>;
using DoubleTimingStats = TimingStats<double>;

extern template class TimingStats<std::int32_t>;
extern template class TimingStats<double>;

namespace TimingStatsModule {

inline constexpr IntTimingStats EmptyInt32s{};
inline constexpr DoubleTimingStats EmptyDoubles{};

}  // namespace TimingStatsModule

}  // namespace Simulation::Quendel
