#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Color.h"
#include "PanelContent.h"
#include "SettingsCell.h"
#include "Simulation.Quendel.Experiments/ExperimentWriter.h"
#include "Simulation.Quendel.Experiments/IExperimentProvider.h"
#include "Simulation.Quendel.Experiments/IUiDispatcher.h"
#include "Simulation.Quendel.Results/ResultTransform.h"
#include "Simulation.Quendel/SignalHistory.h"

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
// per run. Without a panel (or a dispatcher) the experiment still runs and nothing is posted.
// The settings may be changed from any thread; a start uses those of its CreateRenderer.
class TimeSeriesProvider final : public IExperimentProvider<ExperimentWriter> {
public:
    TimeSeriesProvider(std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher);

    std::string Title() const;
    void SetTitle(std::string title);
    std::string RunTitle() const;
    std::string Description() const;
    void SetDescription(std::string description);
    std::int32_t Width() const;
    void SetWidth(std::int32_t width);
    // Width x 5 / 8, truncated.
    std::int32_t Height() const;
    Eventive<bool> Filter() const;
    Results::ResultTransform Transform() const;
    Results::ResultTransform Series() const;
    void SetSeries(Results::ResultTransform series);
    std::vector<Color> SeriesColors() const;

    ExperimentRendererPtr CreateRenderer(const std::shared_ptr<const ExperimentContext<ExperimentWriter>>& context) override;

private:
    const std::shared_ptr<IResultPanel> panel_;
    const std::shared_ptr<IUiDispatcher> dispatcher_;
    SettingsCell<TimeSeriesSettings> settings_;
};

// The renderer of one start: one image slot per run index, each filled by its own run when the
// run ends.
class TimeSeriesRenderer final : public IExperimentRenderer, public std::enable_shared_from_this<TimeSeriesRenderer> {
public:
    TimeSeriesRenderer(TimeSeriesSettings settings, std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher,
                       std::int32_t runCount);

    void BeginRendering() override {}
    Eventive<Disposable> Simulate(const PredefinedSignalSet& predefined, const Results::ResultSetPtr& results) override;
    void EndRendering() override;

    // The image of a run once the run has ended (none for a size that cannot be drawn).
    std::shared_ptr<const PngImage> Image(std::int32_t runIndex) const;

private:
    void Draw(std::int32_t runIndex, const std::vector<std::string>& names, const std::vector<SignalHistory<double>>& histories,
              const Point& p);

    const TimeSeriesSettings settings_;
    const std::shared_ptr<IResultPanel> panel_;
    const std::shared_ptr<IUiDispatcher> dispatcher_;
    std::vector<std::shared_ptr<const PngImage>> slots_;
};

}  // namespace Simulation::Quendel::Experiments::Presentation
