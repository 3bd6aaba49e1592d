/*
 * Derives the summary figures of time-weighted statistics from the integrals and extremes that the
 * header's inline methods accumulate. The means divide an integral by the observed time span, and
 * the deviation, the normalised form and the text are built on those means.
 */
#include "Simulation.Quendel/TimingStats.h"

#include <cmath>
#include <stdexcept>

#include "platform/Checked.h"

namespace Simulation::Quendel {

namespace StatsDetail {
void ThrowTimeBeforeLast() { throw std::runtime_error("The current time cannot be less than the previous one."); }
}  // namespace StatsDetail

template <typename T>
double TimingStats<T>::Mean() const {
    if (count_ == 0) return std::numeric_limits<double>::quiet_NaN();
    // A value of 2 from time 0 and 4 from time 3, last observed at 5, gives (2 * 3 + 4 * 2) / 5 =
    // 2.8. The value set at time 5 has no weight yet.
    if (lastTime_ > startTime_) return sum_ / (lastTime_ - startTime_);
    // No time has passed, so there is nothing to divide by; of several values observed at that one
    // time, the smallest is answered.
    return static_cast<double>(minimum_);
}

template <typename T>
double TimingStats<T>::Mean2() const {
    if (count_ == 0) return std::numeric_limits<double>::quiet_NaN();
    if (lastTime_ > startTime_) return sum2_ / (lastTime_ - startTime_);
    double m = static_cast<double>(minimum_);
    return m * m;
}

template <typename T>
double TimingStats<T>::Deviation() const {
    return std::sqrt(StatsDetail::SpreadOf(Mean(), Mean2()));
}

template <typename T>
SamplingStats<T> TimingStats<T>::Normalise(std::int32_t count) const {
    // The caller's count replaces the number of observations, while the means stay weighted by
    // time.
    return SamplingStats<T>(count, minimum_, maximum_, Mean(), Mean2());
}

template <typename T>
std::string TimingStats<T>::ToString(const Tarnwell::NumberText::NumberFormat& format) const {
    using StatsDetail::Text;
    return "{ count = " + Text(count_, format) + "; mean = " + Text(Mean(), format) + "; std = " +
           Text(Deviation(), format) + "; min = " + Text(minimum_, format) + " (t = " + Text(minimumTime_, format) +
           "); max = " + Text(maximum_, format) + " (t = " + Text(maximumTime_, format) + "); t in [" +
           Text(startTime_, format) + "; " + Text(lastTime_, format) + "] }";
}

template class TimingStats<std::int32_t>;
template class TimingStats<double>;

}  // namespace Simulation::Quendel
