/*
 * Keeps sample statistics as a count, minimum, maximum, mean and mean of squares, so no sample has
 * to be stored. Samples are added one at a time by reweighting both means, and two sets are merged
 * by weighting each with its share of the count. Variance is worked out from the two means only
 * when asked for.
 */
#include "Simulation.Quendel/SamplingStats.h"

#include "platform/Checked.h"

namespace Simulation::Quendel {

namespace {

// The running update of both families' Add, with x already known not to be a skipped NaN.
template <typename T>
SamplingStats<T> Accumulate(const SamplingStats<T>& s, T x) {
    double n = static_cast<double>(s.Count()) + 1.0;
    // The old mean keeps the weight (n - 1) / n and x gets 1 / n: three samples of mean 4 and a
    // new 8 give 0.75 * 4 + 0.25 * 8 = 5.
    double k = (n - 1.0) / n;
    double xd = static_cast<double>(x);
    return SamplingStats<T>(Tarnwell::Checked::WrapAdd(s.Count(), 1), StatsDetail::Min(x, s.Minimum()),
                            StatsDetail::Max(x, s.Maximum()), k * s.Mean() + (1.0 / n) * xd,
                            xd * ((1.0 / n) * xd) + k * s.Mean2());
}

template <typename T>
SamplingStats<T> First(T x) {
    double xd = static_cast<double>(x);
    return SamplingStats<T>(1, x, x, xd, xd * xd);
}

}  // namespace

template <typename T>
SamplingStats<T> SamplingStats<T>::From(std::span<const double> samples)
    requires std::is_same_v<T, double>
{
    if (samples.empty()) return Empty();
    SamplingStats result = First(samples[0]);
    for (std::size_t i = 1; i < samples.size(); ++i) result = Accumulate(result, samples[i]);
    return result;
}

template <typename T>
SamplingStats<T> SamplingStats<T>::Append(const SamplingStats& other) const {
    // An empty side returns the other unchanged, which also keeps nd below from being zero.
    if (count_ == 0) return other;
    if (other.count_ == 0) return *this;
    std::int32_t n = Tarnwell::Checked::WrapAdd(count_, other.count_);
    // Summed as doubles, so the weights do not depend on the 32-bit count n. Two samples of mean 3
    // and six of mean 7 weigh 0.25 and 0.75, giving a mean of 6.
    double nd = static_cast<double>(count_) + static_cast<double>(other.count_);
    double c1 = static_cast<double>(count_) / nd;
    double c2 = static_cast<double>(other.count_) / nd;
    return SamplingStats(n, StatsDetail::Min(minimum_, other.minimum_), StatsDetail::Max(maximum_, other.maximum_),
                         other.mean_ * c2 + c1 * mean_, other.mean2_ * c2 + c1 * mean2_);
}

template <typename T>
double SamplingStats<T>::Variance() const {
    if (count_ == 0) return std::numeric_limits<double>::quiet_NaN();
    // One sample has no spread, and the factor below would divide by zero.
    if (count_ == 1) return 0.0;
    double n = static_cast<double>(count_);
    // The factor n / (n - 1) scales the spread to the sample variance; for two samples it doubles
    // it.
    return n / (n - 1.0) * StatsDetail::SpreadOf(mean_, mean2_);
}

template <typename T>
SamplingStats<double> SamplingStats<T>::ToDoubleStats() const
    requires std::is_same_v<T, std::int32_t>
{
    return SamplingStats<double>(count_, static_cast<double>(minimum_), static_cast<double>(maximum_), mean_, mean2_);
}

template <typename T>
std::string SamplingStats<T>::ToString(const Tarnwell::NumberText::NumberFormat& format) const {
    using StatsDetail::Text;
    return "{ count = " + Text(count_, format) + "; mean = " + Text(mean_, format) + "; std = " +
           Text(Deviation(), format) + "; min = " + Text(minimum_, format) + "; max = " + Text(maximum_, format) +
           " }";
}

// The member templates are defined in this file, so another sample type needs its own
// instantiation here. Members whose requires clause a type does not meet are left out of its
// instantiation.
template class SamplingStats<std::int32_t>;
template class SamplingStats<double>;

}  // namespace Simulation::Quendel
