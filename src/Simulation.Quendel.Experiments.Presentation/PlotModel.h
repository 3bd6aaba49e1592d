#pragma once
#include <optional>
#include <string>
#include <variant>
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

// A band between a lower and an upper boundary, each a line through its points in order: the
// region between them is filled with the fill colour (its alpha included) and both boundaries are
// drawn in the line colour. Points that are not finite are left out. A titled band has a legend
// entry.
struct AreaSeries {
    Color LineColor;
    Color FillColor;
    std::optional<std::string> Title;
    std::vector<DataPoint> Lower;
    std::vector<DataPoint> Upper;
};

// One bar, by its edges in data coordinates.
struct RectangleBar {
    double Left = 0;
    double Right = 0;
    double Bottom = 0;
    double Top = 0;
};

// Filled rectangles; one whose edges are not all finite is left out. A titled series has a legend
// entry.
struct RectangleBarSeries {
    Color FillColor;
    std::optional<std::string> Title;
    std::vector<RectangleBar> Items;
};

using PlotSeries = std::variant<LineSeries, AreaSeries, RectangleBarSeries>;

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
    std::vector<PlotSeries> Series;
};

}  // namespace Simulation::Quendel::Experiments::Presentation
