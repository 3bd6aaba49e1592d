#pragma once
#include <cstdint>
#include <utility>
#include <vector>

namespace Simulation::Quendel {

// A lookup table (graphical function) of (x, y) points in rising x order. Outside the x range the
// end values hold.
class Table {
public:
    explicit Table(std::vector<std::pair<double, double>> points) : points_(std::move(points)) {}

    // Linear interpolation between the points around x.
    double Lookup(double x) const;
    // The y of the last point whose x is at most x; below the first point its y.
    double LookupStepwise(double x) const;

    const std::vector<std::pair<double, double>>& Points() const { return points_; }

private:
    std::vector<std::pair<double, double>> points_;
};

}  // namespace Simulation::Quendel
