#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PanelContent.h"
#include "PlotModel.h"
#include "Simulation.Quendel.Experiments/IUiDispatcher.h"
#include "Simulation.Quendel.Results/FormatProvider.h"
#include "Simulation.Quendel.Results/ResultSet.h"
#include "Simulation.Quendel.Results/ResultTransform.h"
#include "Simulation.Quendel.Results/ResultValue.h"
#include "Simulation.Quendel/Computation.h"
#include "Simulation.Quendel/Disposable.h"
#include "Simulation.Quendel/Signal.h"

// What the presentation providers share: chart sizes, headers, run titles, the standard chart
// model and the posting of a panel's new contents.
namespace Simulation::Quendel::Experiments::Presentation::PresentationModule {

inline constexpr const char* DefaultRunTitle = "$TITLE / Run $RUN_INDEX of $RUN_COUNT";

// A text as the user interface's language shows it: the providers' English defaults (and the
// chart layer's "Untitled") have translations; any other text is shown as it is.
std::string Shown(const std::string& text);

// Width x 5 / 8 in 32-bit integer arithmetic, truncated.
std::int32_t HeightOf(std::int32_t width);

// Legend entries go to the series of a chart only while it has at most this many.
inline constexpr std::size_t MaxTitledSeries = 10;

// The template with every "$RUN_INDEX" replaced by k, then every "$RUN_COUNT" by n, then every
// "$TITLE" by the title.
std::string RunTitle(const std::string& pattern, std::int32_t k, std::int32_t n, const std::string& title);
// The same with "$LINK" in place of "$TITLE".
std::string RunLinkText(const std::string& pattern, std::int32_t k, std::int32_t n, const std::string& link);

// The filter of providers that keep every sample.
const Eventive<bool>& AlwaysTrue();

// What a renderer shows of a run's results: the transform, then the series selection.
Results::ResultSetPtr Select(const Results::ResultSetPtr& results, const Results::ResultTransform& transform,
                             const Results::ResultTransform& series);

// The names and the data computations of selected values, in order.
template <typename T>
struct NamedData {
    std::vector<std::string> Names;
    std::vector<Eventive<T>> Data;
};
template <typename T>
NamedData<T> Split(const std::vector<Results::ResultValue<T>>& values) {
    NamedData<T> out;
    out.Names.reserve(values.size());
    out.Data.reserve(values.size());
    for (const auto& v : values) {
        out.Names.push_back(v.Name());
        out.Data.push_back(v.Data());
    }
    return out;
}

// Each computation at the point, in order.
template <typename T>
std::vector<T> ReadAll(const std::vector<Eventive<T>>& data, const Point& p) {
    std::vector<T> out;
    out.reserve(data.size());
    for (const auto& d : data) out.push_back(d.Invoke(p));
    return out;
}

// Subscribes handler to the run's stop-time signal, passed on only where filter holds.
Eventive<Disposable> OnStopTime(const Signal<double>& stopTime, const Eventive<bool>& filter, SignalHandler<double> handler);

// The series names of a renderer that every run must match in number. The first run that brings
// any fixes them and gives true; a run that brings another number fails with the message. Called
// under the renderer's lock.
bool FixNames(std::vector<std::string>& stored, const std::vector<std::string>& names, const char* lengthMessage);

// The separator of a comma-separated table: the given one unless it is empty, else ";" where the
// format's decimal separator is ",", else ",".
std::string CsvSeparator(const std::string& given, const Results::IFormatProvider* format);
// A field of such a table: the text as it is, unless it holds the separator, a double quote, a
// carriage return or a line feed; then it is quoted, with its quotes doubled, so that a name like
// s[1, 0] stays one column.
std::string CsvField(const std::string& text, const std::string& separator);
// Appends one line of such a table: the first field, then each field after the separator, then a
// single line feed.
void AppendCsvLine(std::string& out, const std::string& first, const std::vector<std::string>& fields, const std::string& separator);

// The title at weight 700, centred; then the description unless it is empty.
void AddChartHeader(PanelContent& content, const std::string& title, const std::string& description);
// A run's heading at weight 500, centred; tables caption their boxes the same way.
void AddRunTitle(PanelContent& content, const std::string& text);
// A read-only text box of width x height, left aligned, 10 pixels in from the left.
void AddTextBox(PanelContent& content, std::string text, std::int32_t width, std::int32_t height);
// An image shown at width x height, left aligned, with the plot it shows where there is one.
void AddImage(PanelContent& content, std::shared_ptr<const PngImage> image, std::int32_t width, std::int32_t height,
              std::shared_ptr<const PlotModel> plot = nullptr);

// A chart with the horizontal axis titled as given, the vertical axis untitled, the legend outside
// at the bottom left and a white background.
PlotModel ChartModel(std::string horizontalTitle);

// The chart drawn at width x 5 / 8, or null when that size cannot be drawn.
std::shared_ptr<const PngImage> RenderImage(const PlotModel& model, std::int32_t width);

// A chart for a panel: its image and the plot drawn in it; both empty when the size cannot be
// drawn.
struct DrawnChart {
    std::shared_ptr<const PngImage> Image;
    std::shared_ptr<const PlotModel> Plot;
};
DrawnChart DrawChart(PlotModel model, std::int32_t width);
// Adds the chart's image shown at width x 5 / 8, left aligned, unless it was not made.
void AddChart(PanelContent& content, const DrawnChart& chart, std::int32_t width);

// The content of a chart per run: the header, then the image of the only run, or each run's title
// and image; an image that was not made is left out.
PanelContent RunImagesContent(const std::string& title, const std::string& description, const std::string& runTitle,
                              std::int32_t width, const std::vector<DrawnChart>& charts);

// Posts the replacement of the panel's children to the user interface thread without waiting.
// Nothing is posted when there is no panel or no dispatcher.
void PostContent(const std::shared_ptr<IResultPanel>& panel, const std::shared_ptr<IUiDispatcher>& dispatcher, PanelContent content);

}  // namespace Simulation::Quendel::Experiments::Presentation::PresentationModule
