#pragma once
#include <optional>
#include <string>
#include <vector>

#include "Color.h"

namespace Simulation::Quendel::Experiments::Presentation {

struct DataPoint {
    double X = 0;
    double Y = 0;
};

// A line through its points in order; no segment is drawn to or from a point that is not finite.
// A series with a title has an entry in the legend.
struct LineSeries {
    Presentation::Color Color;
    std::optional<std::string> Title;
    std::vector<DataPoint> Points;
};

enum class AxisPosition { Bottom, Left };

// A linear axis whose range follows the data.
struct LinearAxis {
    AxisPosition Position = AxisPosition::Bottom;
    std::string Title;
};

// A chart: a horizontal axis at the bottom, a vertical axis at the left, the legend outside the
// plot area at its bottom left, no plot title, and the series drawn in order.
struct PlotModel {
    Color Background = ColorModule::White;
    LinearAxis HorizontalAxis{AxisPosition::Bottom, {}};
    LinearAxis VerticalAxis{AxisPosition::Left, {}};
    std::vector<LineSeries> Series;
};

}  // namespace Simulation::Quendel::Experiments::Presentation
