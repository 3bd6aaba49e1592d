#pragma once
#include <cmath>
#include <vector>

namespace Tarnwell::Testing {

// The mean of one measure over independent runs and its standard error.
struct Estimate {
    double Mean, StandardError;
};

template <typename Measures>
Estimate Across(const std::vector<Measures>& runs, double Measures::*field) {
    double n = static_cast<double>(runs.size()), sum = 0, sum2 = 0;
    for (const Measures& m : runs) sum += m.*field;
    double mean = sum / n;
    for (const Measures& m : runs) sum2 += (m.*field - mean) * (m.*field - mean);
    return Estimate{mean, std::sqrt(sum2 / (n - 1) / n)};
}

}  // namespace Tarnwell::Testing
