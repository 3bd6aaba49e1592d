#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Simulation.Quendel.Experiments.Presentation/PresentationProvider.h"
#include "Simulation.Quendel.Experiments/ExperimentFormatInfo.h"
#include "Simulation.Quendel/SamplingStats.h"

namespace Simulation::Quendel::Experiments::Presentation {

inline constexpr const char* StatsLengthMessage =
    "Series of different lengths are returned for different runs when collecting statistics.";

// The settings of a last-value statistics panel, as a renderer takes them when it is made.
struct LastValueStatsSettings {
    std::string Title = "Last Value Statistics";
    std::string Description = "This section displays the statistics summary collected in final time points.";
    // The width of each series' grid.
    std::int32_t Width = 400;
    Results::ResultTransform Transform;
    Results::ResultTransform Series;
    Eventive<bool> Filter;
};

// Per chosen series, the statistics of its values in the final time points of all runs: mean,
// deviation, minimum, maximum and count. A series whose value is itself a statistics summary
// contributes the whole summary.
class LastValueStatsPanelProvider final : public PresentationProvider<LastValueStatsSettings> {
public:
    LastValueStatsPanelProvider(std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher);

    ExperimentRendererPtr CreateRenderer(const std::shared_ptr<const ExperimentContext<ExperimentWriter>>& context) override;
};

// The renderer of one start: one statistics value per series, replaced under the renderer's lock.
class LastValueStatsRenderer final : public PresentationRenderer<LastValueStatsSettings>,
                                     public std::enable_shared_from_this<LastValueStatsRenderer> {
public:
    LastValueStatsRenderer(LastValueStatsSettings settings, std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher,
                           std::shared_ptr<const ExperimentFormatInfo> format);

    Eventive<Disposable> Simulate(const PredefinedSignalSet& predefined, const Results::ResultSetPtr& results) override;
    void EndRendering() override;

private:
    const std::shared_ptr<const ExperimentFormatInfo> format_;
    std::mutex mutex_;
    std::vector<std::string> names_;
    std::vector<DoubleSamplingStats> stats_;
};

}  // namespace Simulation::Quendel::Experiments::Presentation
