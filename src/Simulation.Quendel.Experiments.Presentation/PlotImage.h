#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "PanelContent.h"
#include "PlotModel.h"

class QPainter;

// Our small plotting layer: a plot model drawn with QPainter on a QImage, which is safe on worker
// threads, and encoded as PNG in memory.
namespace Simulation::Quendel::Experiments::Presentation::PlotImage {

// The largest side of a chart image; larger or non-positive sizes give no image.
inline constexpr std::int32_t MaxSide = 8192;

// Whether an image of this size can be drawn.
inline bool CanDraw(std::int32_t width, std::int32_t height) { return width > 0 && height > 0 && width <= MaxSide && height <= MaxSide; }

// How much of a line is stroked: the envelope of its points in each device-pixel column, which
// draws the same picture, or every point.
enum class Detail { Envelope, EveryPoint };

// The model drawn with its background into the rectangle from (0, 0) to (width, height) of the
// painter's coordinates, clipped to it; the painter's transform may scale it to any resolution.
// Text needs the application's font database, as below.
void Draw(QPainter& painter, const PlotModel& model, double width, double height, Detail detail = Detail::Envelope);

// The model drawn at width x height pixels and 96 dots per inch. Text needs the application's
// font database: without a running Qt Gui application the chart is drawn without text.
std::optional<PngImage> RenderPng(const PlotModel& model, std::int32_t width, std::int32_t height);

// The columns a chart keeps of its lines: twice the largest side, so that a chart of any size
// draws from them what it would draw from every point.
inline constexpr std::size_t KeptColumns = 2 * static_cast<std::size_t>(MaxSide);

// A chart's lines and bands cut down to the envelope of each of columns equal columns across the
// extent of x: drawn at up to that many pixels across, it shows what the model shows, and a view
// that zooms can keep it in place of every point. Bars are kept as they are.
PlotModel Reduced(const PlotModel& model, std::size_t columns);
// The line through (xs[k], ys[k]) cut down the same way over the columns of [xMin, xMax], the
// extent of the chart's finite points; every point where that extent has no columns.
std::vector<DataPoint> ReducedLine(const double* xs, const double* ys, std::size_t n, double xMin, double xMax, std::size_t columns);

// The family of the font the chart text is drawn in.
const char* FontFamily();

}  // namespace Simulation::Quendel::Experiments::Presentation::PlotImage
