#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Simulation.Quendel.Experiments.Presentation/Charts/RunChartRenderer.h"
#include "Simulation.Quendel.Experiments.Presentation/Charts/TimeSeriesChart.h"

namespace Simulation::Quendel::Experiments::Presentation {

// The settings of a time-series chart, as a renderer takes them when it is made.
struct TimeSeriesSettings {
    std::string Title = "Time Series";
    std::string RunTitle = "$TITLE / Run $RUN_INDEX of $RUN_COUNT";
    std::string Description = "It shows the Time Series chart(s).";
    std::int32_t Width = 640;
    Eventive<bool> Filter;  // absent: always true
    Results::ResultTransform Transform;
    Results::ResultTransform Series;
    std::vector<Color> SeriesColors;
};

// Draws one line chart of the chosen series over time for every run, off the user interface
// thread, and shows the charts in its panel: one image for one run, else a run title and an image
// per run. The settings may be changed from any thread; a start uses those of its CreateRenderer.
class TimeSeriesProvider final : public PresentationProvider<TimeSeriesSettings> {
public:
    TimeSeriesProvider(std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher);

    void SetWidth(std::int32_t width);
    // Width x 5 / 8, truncated.
    std::int32_t Height() const;

    ExperimentRendererPtr CreateRenderer(const std::shared_ptr<const ExperimentContext<ExperimentWriter>>& context) override;
};

// The renderer of one start: one image slot per run index, each filled by its own run when the
// run ends.
class TimeSeriesRenderer final : public RunChartRenderer<TimeSeriesSettings>, public std::enable_shared_from_this<TimeSeriesRenderer> {
public:
    TimeSeriesRenderer(TimeSeriesSettings settings, std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher,
                       std::int32_t runCount);

    Eventive<Disposable> Simulate(const PredefinedSignalSet& predefined, const Results::ResultSetPtr& results) override;

private:
    void Draw(std::int32_t runIndex, const std::vector<std::string>& names, const std::vector<TimeSeriesChart::RecordingPtr>& recordings);
};

}  // namespace Simulation::Quendel::Experiments::Presentation
