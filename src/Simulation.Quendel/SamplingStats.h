#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <ranges>
#include <span>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/Checked.h"
#include "platform/NumberText.h"

namespace Simulation::Quendel {

namespace StatsDetail {

template <typename T>
inline constexpr bool IsStatsValue = std::is_same_v<T, std::int32_t> || std::is_same_v<T, double>;

// The largest and smallest values of T, the starting extremes of empty statistics.
template <typename T>
constexpr T Highest() {
    if constexpr (std::is_same_v<T, double>)
        return std::numeric_limits<double>::infinity();
    else
        return std::numeric_limits<T>::max();
}
template <typename T>
constexpr T Lowest() {
    if constexpr (std::is_same_v<T, double>)
        return -std::numeric_limits<double>::infinity();
    else
        return std::numeric_limits<T>::min();
}

// Minimum and maximum; for doubles a NaN wins and -0 is below +0.
template <typename T>
T Min(T a, T b) {
    if constexpr (std::is_same_v<T, double>) {
        if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
        if (a == b) return std::signbit(a) ? a : b;
    }
    return a < b ? a : b;
}
template <typename T>
T Max(T a, T b) {
    if constexpr (std::is_same_v<T, double>) {
        if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
        if (a == b) return std::signbit(a) ? b : a;
    }
    return a > b ? a : b;
}

// Min and Max of two equal numbers.
template <typename T>
T TieMin(T a, T b) {
    if constexpr (std::is_same_v<T, double>) return std::signbit(a) ? a : b;
    return b;
}
template <typename T>
T TieMax(T a, T b) {
    if constexpr (std::is_same_v<T, double>) return std::signbit(a) ? b : a;
    return b;
}

// Mean2 - Mean^2 with rounding noise below zero taken as zero (NaN stays NaN), so that
// constant data has no deviation rather than a NaN one.
inline double SpreadOf(double mean, double mean2) {
    double d = mean2 - mean * mean;
    return d < 0.0 ? 0.0 : d;
}

inline std::string Text(std::int32_t x, const Tarnwell::NumberText::NumberFormat&) {
    return Tarnwell::NumberText::ToString(x);
}
inline std::string Text(double x, const Tarnwell::NumberText::NumberFormat& format) { return format.Shortest(x); }

}  // namespace StatsDetail

// Statistics of a sample of int32 or double values: count, extremes, mean and mean of squares.
// An immutable value; adding a sample gives new statistics and stores no sample.
template <typename T>
class SamplingStats {
    static_assert(StatsDetail::IsStatsValue<T>);

public:
    // The empty statistics.
    constexpr SamplingStats() = default;
    constexpr SamplingStats(std::int32_t count, T minimum, T maximum, double mean, double mean2)
        : count_(count), minimum_(minimum), maximum_(maximum), mean_(mean), mean2_(mean2) {}

    static constexpr SamplingStats Empty() { return SamplingStats(); }

    // The statistics of the samples of an array (a NaN element makes the result NaN).
    static SamplingStats From(std::span<const double> samples)
        requires std::is_same_v<T, double>;

    SamplingStats Add(T sample) const {
        SamplingStats result = *this;
        result.AddInPlace(sample);
        return result;
    }
    // Adds the sample to these statistics themselves: the owner of a statistic that nobody else
    // holds updates it without a copy. The arithmetic is that of Add.
    [[gnu::always_inline]] void AddInPlace(T sample) {
        double xd = static_cast<double>(sample);
        if (count_ == 0) {
            count_ = 1;
            minimum_ = maximum_ = sample;
            mean_ = xd;
            mean2_ = xd * xd;
            return;
        }
        // A sample strictly between the extremes (never a NaN) leaves them as they are: two
        // comparisons for the common case. A tie keeps -0 below +0, as Min and Max do, and a NaN
        // extreme goes through them in full.
        if (!(sample > minimum_ && sample < maximum_)) {
            if constexpr (std::is_same_v<T, double>)
                if (std::isnan(sample)) return;
            if (sample < minimum_)
                minimum_ = sample;
            else if (sample == minimum_)
                minimum_ = StatsDetail::TieMin(sample, minimum_);
            else if (!(sample > minimum_))
                minimum_ = StatsDetail::Min(sample, minimum_);
            if (sample > maximum_)
                maximum_ = sample;
            else if (sample == maximum_)
                maximum_ = StatsDetail::TieMax(sample, maximum_);
            else if (!(sample < maximum_))
                maximum_ = StatsDetail::Max(sample, maximum_);
        }
        double n = static_cast<double>(count_) + 1.0;
        double k = (n - 1.0) / n;
        count_ = Tarnwell::Checked::WrapAdd(count_, 1);
        mean_ = k * mean_ + (1.0 / n) * xd;
        mean2_ = xd * ((1.0 / n) * xd) + k * mean2_;
    }
    SamplingStats Append(const SamplingStats& other) const;
    SamplingStats AppendChoice(const std::variant<T, SamplingStats>& choice) const {
        if (const T* sample = std::get_if<T>(&choice)) return Add(*sample);
        return Append(std::get<SamplingStats>(choice));
    }
    template <std::ranges::input_range R>
        requires std::is_same_v<std::remove_cv_t<std::ranges::range_value_t<R>>, T>
    SamplingStats AppendSeq(R&& samples) const {
        SamplingStats result = *this;
        for (const T& x : samples) result.AddInPlace(x);
        return result;
    }

    std::int32_t Count() const { return count_; }
    T Minimum() const { return minimum_; }
    T Maximum() const { return maximum_; }
    double Mean() const { return mean_; }
    double Mean2() const { return mean2_; }

    // The unbiased sample variance.
    double Variance() const;
    double Deviation() const { return std::sqrt(Variance()); }

    SamplingStats<double> ToDoubleStats() const
        requires std::is_same_v<T, std::int32_t>;

    std::string ToString() const { return ToString(Tarnwell::NumberText::NumberFormat::Invariant()); }
    std::string ToString(const Tarnwell::NumberText::NumberFormat& format) const;

private:
    std::int32_t count_ = 0;
    T minimum_ = StatsDetail::Highest<T>();
    T maximum_ = StatsDetail::Lowest<T>();
    double mean_ = std::numeric_limits<double>::quiet_NaN();
    double mean2_ = std::numeric_limits<double>::quiet_NaN();
};

using IntSamplingStats = SamplingStats<std::int32_t>;
using DoubleSamplingStats = SamplingStats<double>;

extern template class SamplingStats<std::int32_t>;
extern template class SamplingStats<double>;

namespace SamplingStatsModule {

inline constexpr IntSamplingStats EmptyInt32s{};
inline constexpr DoubleSamplingStats EmptyDoubles{};

// Integer statistics as double statistics. The type admits only integer statistics, so the
// mismatch this would otherwise report cannot arise.
inline DoubleSamplingStats FromInt32sToDoubles(const IntSamplingStats& stats) { return stats.ToDoubleStats(); }

}  // namespace SamplingStatsModule

}  // namespace Simulation::Quendel
