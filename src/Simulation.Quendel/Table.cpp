/*
 * Reads a table of points by bisection. Find narrows the index range to the last point at or below
 * x and lets the caller's ending turn that index into a result, interpolated or stepwise. It
 * relies on the points being in rising x order, which nothing here checks.
 */
#include "Table.h"

#include <stdexcept>

namespace Simulation::Quendel {

namespace {

[[noreturn]] void InvalidIndex() { throw std::runtime_error("Invalid index."); }

// The bisection shared by both look-ups; the ending decides what is read at the last step.
template <typename AtOrBeyond>
double Find(const std::vector<std::pair<double, double>>& points, double x, AtOrBeyond atOrBeyond) {
    if (points.empty()) InvalidIndex();
    const std::int32_t last = static_cast<std::int32_t>(points.size()) - 1;
    std::int32_t l = 0;
    std::int32_t r = last;
    for (;;) {
        if (l > r) InvalidIndex();
        // Rounding up makes l = m always progress. For x = 12 over 0, 10, 20, m goes 1, 2, 1 and
        // ends at point 1.
        std::int32_t m = (l + r + 1) / 2;
        const auto& pm = points[static_cast<std::size_t>(m)];
        if (x >= pm.first) {
            if (m < r) {
                l = m;
                continue;
            }
            return atOrBeyond(m, m == last);
        }
        if (l < m) {
            r = m - 1;
            continue;
        }
        // Reached with l at 0 when x lies below the first point, or is NaN, which fails every
        // comparison.
        if (l == 0) return points.front().second;
        InvalidIndex();
    }
}

}  // namespace

double Table::Lookup(double x) const {
    return Find(points_, x, [&](std::int32_t m, bool isLast) {
        const auto& [xm, ym] = points_[static_cast<std::size_t>(m)];
        if (isLast) return ym;
        const auto& [x2, y2] = points_[static_cast<std::size_t>(m) + 1];
        // Between (10, 5) and (20, 9), x = 12 gives 2 * 4 / 10 + 5 = 5.8.
        return (x - xm) * (y2 - ym) / (x2 - xm) + ym;
    });
}

double Table::LookupStepwise(double x) const {
    return Find(points_, x, [&](std::int32_t m, bool) { return points_[static_cast<std::size_t>(m)].second; });
}

}  // namespace Simulation::Quendel
