#include "Simulation.Quendel/TimingStats.h"

#include <cmath>
#include <stdexcept>

#include "platform/Checked.h"

namespace Simulation::Quendel {

template <typename T>
TimingStats<T> TimingStats<T>::Add(double t, T v) const {
    if (t < lastTime_) throw std::runtime_error("The current time cannot be less than the previous one.");
    TimingStats result = *this;
    if (count_ == 0) {
        result.count_ = 1;
        result.minimum_ = result.maximum_ = result.last_ = v;
        result.minimumTime_ = result.maximumTime_ = result.startTime_ = result.lastTime_ = t;
        result.sum_ = result.sum2_ = 0.0;
        return result;
    }
    double d = t - lastTime_;
    double last = static_cast<double>(last_);
    result.sum_ = sum_ + last * d;
    result.sum2_ = sum2_ + last * last * d;
    // Ties keep the earlier time.
    if (v < minimum_) result.minimumTime_ = t;
    if (v > maximum_) result.maximumTime_ = t;
    result.minimum_ = StatsDetail::Min(v, minimum_);
    result.maximum_ = StatsDetail::Max(v, maximum_);
    result.last_ = v;
    result.lastTime_ = t;
    result.count_ = Tarnwell::Checked::WrapAdd(count_, 1);
    return result;
}

template <typename T>
double TimingStats<T>::Mean() const {
    if (count_ == 0) return std::numeric_limits<double>::quiet_NaN();
    if (lastTime_ > startTime_) return sum_ / (lastTime_ - startTime_);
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
