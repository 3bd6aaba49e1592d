#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Simulation.Quendel.Experiments.Presentation/PlotModel.h"
#include "Simulation.Quendel.Experiments.Presentation/PresentationProvider.h"
#include "Simulation.Quendel.Experiments/Histogram.h"

namespace Simulation::Quendel::Experiments::Presentation {

inline constexpr const char* HistogramLengthMessage =
    "Series of different lengths are returned for different runs when plotting the histogram.";

// Builds the histogram of the final values, one array per series.
using HistogramBuilder = std::function<Histogram(const std::vector<std::vector<double>>& series)>;
// The width of the bins the builder makes for the same arrays.
using HistogramBinWidth = std::function<double(const std::vector<std::vector<double>>& series)>;

// The settings of a last-value histogram, as a renderer takes them when it is made.
struct LastValueHistogramSettings {
    std::string Title = "Histogram by Last Values";
    std::string Description = "It shows the histogram by values collected in the final time points.";
    std::int32_t Width = 640;
    Eventive<bool> Filter;
    HistogramBuilder Builder;
    HistogramBinWidth BinWidth;
    Results::ResultTransform Transform;
    Results::ResultTransform Series;
    std::vector<Color> SeriesColors;
};

namespace LastValueHistogram {

// One bar series per name: within every bin, the bars of the series side by side across the
// middle 80 % of the narrowest gap between neighbouring centres (1 with fewer than two bins), and
// never wider than 80 % of the bin width where it is known: only occupied bins have centres, so
// the gap between two far apart would spread their bars over the empty bins between them.
PlotModel Plot(const std::vector<std::string>& names, const Histogram& histogram, const std::vector<Color>& colors,
               double binWidth = std::numeric_limits<double>::quiet_NaN());

}  // namespace LastValueHistogram

// A histogram of the values the chosen series have in the final time point of every run.
class LastValueHistogramProvider final : public PresentationProvider<LastValueHistogramSettings> {
public:
    LastValueHistogramProvider(std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher);

    void SetWidth(std::int32_t width);
    std::int32_t Height() const;
    HistogramBuilder Builder() const;

    ExperimentRendererPtr CreateRenderer(const std::shared_ptr<const ExperimentContext<ExperimentWriter>>& context) override;
};

// The renderer of one start: the final values of all runs, per series, under the renderer's lock.
class LastValueHistogramRenderer final : public PresentationRenderer<LastValueHistogramSettings>,
                                         public std::enable_shared_from_this<LastValueHistogramRenderer> {
public:
    LastValueHistogramRenderer(LastValueHistogramSettings settings, std::shared_ptr<IResultPanel> panel,
                               std::shared_ptr<IUiDispatcher> dispatcher);

    Eventive<Disposable> Simulate(const PredefinedSignalSet& predefined, const Results::ResultSetPtr& results) override;
    void EndRendering() override;

    // The series names and the histogram of the final values gathered, non-finite values dropped.
    std::vector<std::string> Names() const;
    ::Simulation::Quendel::Experiments::Histogram Build() const;
    // The width of the bins of Build, NaN without a bin width function.
    double BinWidth() const;

private:
    std::vector<std::vector<double>> FiniteSamples() const;

    mutable std::mutex mutex_;
    std::vector<std::string> names_;
    std::vector<std::vector<double>> samples_;
};

}  // namespace Simulation::Quendel::Experiments::Presentation
