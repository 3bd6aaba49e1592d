#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Simulation::Quendel::Experiments {

// One bin: its centre and, per input series in input order, how many values of the series fell in.
using HistogramBin = std::pair<double, std::vector<std::int32_t>>;
// Bins shared by several series, in ascending order of their centres; only occupied centres appear.
using Histogram = std::vector<HistogramBin>;
// A number of bins proposed from the values.
using BinningStrategy = std::function<std::int32_t(const std::vector<double>& values)>;

// Pure functions: no state, callable from any thread. They expect finite values; anything else
// still gives a defined result (non-finite centres sort last), never undefined behaviour.
namespace HistogramModule {

// Bins of width size: each value of a series of two or more goes to the middle of the half-open
// interval [k size, (k + 1) size) that holds it; the one value of a one-value series is its own
// centre.
Histogram CreateByBinSize(double size, const std::vector<std::vector<double>>& series);
// Bins of the width that keeps the leading decimal digit of (largest - smallest) / n, where n
// below 2 counts as 1 and a width that is not positive becomes 1.
Histogram CreateByBinCount(std::int32_t n, const std::vector<std::vector<double>>& series);
// CreateByBinCount with the number of bins the strategy proposes for all values together.
Histogram Create(const BinningStrategy& strategy, const std::vector<std::vector<double>>& series);

// The bin width that CreateByBinCount and Create use for the same arguments.
double BinSizeByCount(std::int32_t n, const std::vector<std::vector<double>>& series);
double BinSize(const BinningStrategy& strategy, const std::vector<std::vector<double>>& series);

}  // namespace HistogramModule

// The strategies give their number of bins through the checked conversion: a result that is NaN,
// infinite or outside the 32-bit range gives -2147483648.
namespace BinningStrategyModule {

// The excess kurtosis with divisor N.
double Kurtosis(const std::vector<double>& values);
std::int32_t Sturges(const std::vector<double>& values);
std::int32_t Doane(const std::vector<double>& values);
std::int32_t Sqrt(const std::vector<double>& values);
std::int32_t Scott(const std::vector<double>& values);

}  // namespace BinningStrategyModule

}  // namespace Simulation::Quendel::Experiments
