/*
 * Counts the values of several series into shared bins. Each series is first mapped to bin centres
 * and counted by itself; the resulting lists are then merged by centre, so that a bin carries one
 * count per series. When a number of bins is given, directly or by a strategy that sees the joined
 * values, a width is derived from it first and the same path follows. The strategies are
 * independent formulas over one list of values.
 */
#include "Histogram.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Simulation.Quendel/SamplingStats.h"
#include "platform/Checked.h"

namespace Simulation::Quendel::Experiments {

namespace HistogramModule {

namespace {

using Series = std::vector<std::vector<double>>;
// The distinct centres of one series, ascending, with how often each occurs.
using BinList = std::vector<std::pair<double, std::int32_t>>;

bool IsNumber(double x) { return !std::isnan(x); }

// Ascending with every NaN after every number: a total order, since comparing NaN with < would
// break the sort's contract (a width of 0, NaN or infinity makes NaN centres).
void SortNaNsLast(std::vector<double>& values) {
    auto numbers = std::partition(values.begin(), values.end(), IsNumber);
    std::sort(values.begin(), numbers);
}

// Values to bin centres; a one-value series keeps its value.
std::vector<double> roundNums(const std::vector<double>& values, double size) {
    if (values.size() == 1) return values;
    std::vector<double> centres;
    centres.reserve(values.size());
    const double half = size * 0.5;
    // With size 0.5, 1.3 gives floor(2.6) = 2 and the centre 1.25, and -0.2 gives floor(-0.4) = -1
    // and the centre -0.25. Truncation would instead put both sides of zero into one bin. Values
    // of one bin go through the same arithmetic from the same whole number, so their centres are
    // exactly equal and can be compared with ==.
    for (double x : values) centres.push_back(std::floor(x / size) * size + half);
    return centres;
}

// The centres of one series counted, ascending; equal means floating-point equal.
BinList bins(std::vector<double> centres) {
    SortNaNsLast(centres);
    BinList out;
    for (std::size_t i = 0; i < centres.size();) {
        // Starting one past i guarantees progress: NaN does not equal even itself, so each NaN
        // centre becomes a bin of its own with count 1.
        std::size_t j = i + 1;
        while (j < centres.size() && centres[j] == centres[i]) ++j;
        out.emplace_back(centres[i], static_cast<std::int32_t>(j - i));
        i = j;
    }
    return out;
}

struct Tagged {
    double x;
    std::size_t series;
    std::int32_t count;
};

// The counts of one group of equal centres, one entry per series, 0 where a series has none. The
// group is in series order.
std::vector<std::int32_t> merging(const Tagged* first, const Tagged* last, std::size_t m) {
    std::vector<std::int32_t> counts(m, 0);
    // The cursor moves only when its series matches: entries for series 0 and 2 with counts 4 and
    // 1 give {4, 0, 1} when m is 3. One entry per series suffices because bins has already made
    // the centres of a series distinct.
    for (std::size_t i = 0; i < m; ++i)
        if (first != last && first->series == i) counts[i] = (first++)->count;
    return counts;
}

Histogram combineBins(const std::vector<BinList>& lists) {
    Histogram out;
    // A single list is already ascending and distinct, so it needs no merge.
    if (lists.size() == 1) {
        out.reserve(lists[0].size());
        for (const auto& [x, k] : lists[0]) out.emplace_back(x, std::vector<std::int32_t>{k});
        return out;
    }
    std::vector<Tagged> tagged;
    for (std::size_t i = 0; i < lists.size(); ++i)
        for (const auto& [x, k] : lists[i]) tagged.push_back({x, i, k});
    // Stable, so that within a group the series stay in order.
    auto numbers = std::stable_partition(tagged.begin(), tagged.end(), [](const Tagged& t) { return IsNumber(t.x); });
    std::stable_sort(tagged.begin(), numbers, [](const Tagged& a, const Tagged& b) { return a.x < b.x; });
    for (std::size_t i = 0; i < tagged.size();) {
        std::size_t j = i + 1;
        while (j < tagged.size() && tagged[j].x == tagged[i].x) ++j;
        out.emplace_back(tagged[i].x, merging(tagged.data() + i, tagged.data() + j, lists.size()));
        i = j;
    }
    return out;
}

}  // namespace

Histogram CreateByBinSize(double size, const Series& series) {
    std::vector<BinList> lists;
    lists.reserve(series.size());
    for (const auto& s : series) lists.push_back(bins(roundNums(s, size)));
    return combineBins(lists);
}

double BinSizeByCount(std::int32_t n, const Series& series) {
    double largest = -std::numeric_limits<double>::infinity();
    double smallest = std::numeric_limits<double>::infinity();
    for (const auto& s : series)
        for (double x : s) {
            // The argument order matters: std::max and std::min return their first argument when
            // the comparison is false, so a NaN value leaves the running bounds unchanged.
            largest = std::max(largest, x);
            smallest = std::min(smallest, x);
        }
    double c = (largest - smallest) / static_cast<double>(n > 1 ? n : 1);
    // Written as a negation so that NaN is caught too. Equal values give 0 and an empty input
    // gives minus infinity; both end up with width 1.
    if (!(c > 0)) c = 1;
    // For values from 0 to 47 and n = 10, c is 4.7, d is 1 and the width is 4. Rounding down can
    // give more bins than asked for: here up to 12.
    double d = std::pow(10.0, std::floor(std::log10(c)));
    return std::floor(c / d) * d;
}

Histogram CreateByBinCount(std::int32_t n, const Series& series) { return CreateByBinSize(BinSizeByCount(n, series), series); }

namespace {
std::vector<double> Concatenated(const Series& series) {
    std::vector<double> all;
    std::size_t total = 0;
    for (const auto& s : series) total += s.size();
    all.reserve(total);
    for (const auto& s : series) all.insert(all.end(), s.begin(), s.end());
    return all;
}
}  // namespace

Histogram Create(const BinningStrategy& strategy, const Series& series) { return CreateByBinCount(strategy(Concatenated(series)), series); }

double BinSize(const BinningStrategy& strategy, const Series& series) { return BinSizeByCount(strategy(Concatenated(series)), series); }

}  // namespace HistogramModule

namespace BinningStrategyModule {

namespace {
DoubleSamplingStats StatsOf(const std::vector<double>& values) { return SamplingStatsModule::EmptyDoubles.AppendSeq(values); }
}  // namespace

double Kurtosis(const std::vector<double>& values) {
    const double m = StatsOf(values).Mean();
    const double n = static_cast<double>(values.size());
    double fourth = 0, second = 0;
    for (double x : values) {
        double d = x - m;
        fourth += d * (d * d * d);
        second += d * d;
    }
    // The values 1 to 5 have fourth = 34 and second = 10, so the result is 6.8 / 4 - 3 = -1.3.
    return fourth / n / (second / n * (second / n)) - 3.0;
}

std::int32_t Sturges(const std::vector<double>& values) {
    const double n = static_cast<double>(values.size());
    // 100 values give ceil(6.64 + 1) = 8. No values give minus infinity, which the conversion
    // turns into a negative number that BinSizeByCount then treats as 1.
    return Tarnwell::Checked::TruncateToInt32(std::ceil(std::log(n) / std::log(2.0) + 1.0));
}

std::int32_t Doane(const std::vector<double>& values) {
    const double n = static_cast<double>(values.size());
    return Tarnwell::Checked::TruncateToInt32(
        std::ceil(std::log(n) + 1.0 + std::log(std::pow(n / 6.0, 0.5) * Kurtosis(values) + 1.0)));
}

std::int32_t Sqrt(const std::vector<double>& values) {
    return Tarnwell::Checked::TruncateToInt32(std::round(std::sqrt(static_cast<double>(values.size()))));
}

std::int32_t Scott(const std::vector<double>& values) {
    const DoubleSamplingStats stats = StatsOf(values);
    const double n = static_cast<double>(values.size());
    // This is a bin width, which the next step turns into a count: 1000 values with variance 4
    // give h = 7 / 10 = 0.7, and a range of 12 then needs ceil(17.14) = 18 bins.
    const double h = std::sqrt(stats.Variance()) * 3.5 / std::pow(n, 0.3333333333333333);
    return Tarnwell::Checked::TruncateToInt32(std::ceil((stats.Maximum() - stats.Minimum()) / h));
}

}  // namespace BinningStrategyModule

}  // namespace Simulation::Quendel::Experiments
