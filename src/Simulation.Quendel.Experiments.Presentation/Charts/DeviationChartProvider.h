#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Simulation.Quendel.Experiments.Presentation/PlotModel.h"
#include "Simulation.Quendel.Experiments.Presentation/PresentationProvider.h"
#include "Simulation.Quendel/SamplingStats.h"

namespace Simulation::Quendel::Experiments::Presentation {

inline constexpr const char* DeviationLengthMessage =
    "Series of different lengths are returned for different runs when plotting the deviation chart.";

// The settings of a deviation chart, as a renderer takes them when it is made.
struct DeviationChartSettings {
    std::string Title = "Deviation Chart";
    std::string Description = "It shows the Deviation chart by rule 3-sigma.";
    std::int32_t Width = 640;
    Results::ResultTransform Transform;
    Results::ResultTransform Series;
    std::vector<Color> SeriesColors;
};

namespace DeviationChart {

// The colour of a series with its alpha replaced by 100 of 255.
Color BandColor(Color series);

// For each series, a band from 3 deviations below to 3 above the mean and the mean line over it,
// at the grid times where they are finite.
PlotModel Plot(const std::vector<std::string>& names, const std::vector<std::vector<DoubleSamplingStats>>& statistics,
               const std::vector<double>& times, const std::vector<Color>& colors);

}  // namespace DeviationChart

// One chart for a whole experiment: per chosen series, the mean over all runs at every grid time
// and the band of three standard deviations around it.
class DeviationChartProvider final : public PresentationProvider<DeviationChartSettings> {
public:
    DeviationChartProvider(std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher);

    void SetWidth(std::int32_t width);
    std::int32_t Height() const;

    ExperimentRendererPtr CreateRenderer(const std::shared_ptr<const ExperimentContext<ExperimentWriter>>& context) override;
};

// The renderer of one start. Every run merges its values into one statistics value per series and
// grid point, under the renderer's lock, so its memory does not grow with the number of runs.
class DeviationChartRenderer final : public PresentationRenderer<DeviationChartSettings>,
                                     public std::enable_shared_from_this<DeviationChartRenderer> {
public:
    DeviationChartRenderer(DeviationChartSettings settings, std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher,
                           const Specs& specs);

    Eventive<Disposable> Simulate(const PredefinedSignalSet& predefined, const Results::ResultSetPtr& results) override;
    void EndRendering() override;

    // What the runs gathered; read once all runs have ended.
    std::vector<std::string> Names() const;
    std::vector<std::vector<DoubleSamplingStats>> Statistics() const;

private:
    const std::vector<double> times_;
    mutable std::mutex mutex_;
    std::vector<std::string> names_;
    std::vector<std::vector<DoubleSamplingStats>> statistics_;
};

}  // namespace Simulation::Quendel::Experiments::Presentation
