#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Simulation.Quendel.Experiments.Presentation/Charts/RunChartRenderer.h"
#include "Simulation.Quendel.Results/ResultValue.h"
#include "Simulation.Quendel/SignalHistory.h"

namespace Simulation::Quendel::Experiments::Presentation {

inline constexpr const char* SingleXSeriesMessage = "Expected a single X series for the XY Chart.";

// The settings of an XY chart, as a renderer takes them when it is made.
struct XYChartSettings {
    std::string Title = "XY Chart";
    std::string RunTitle = "$TITLE / Run $RUN_INDEX of $RUN_COUNT";
    std::string Description = "It shows the XY chart(s).";
    std::int32_t Width = 640;
    Eventive<bool> Filter;
    Results::ResultTransform Transform;
    // Selects nothing until the chart node sets it.
    Results::ResultTransform SeriesX;
    Results::ResultTransform SeriesY;
    std::vector<Color> SeriesColors;
};

// The two halves of an XY chart of one run.
namespace XYChart {

// Pairs of (x, y) values with the time they were sampled at.
using History = SignalHistory<std::pair<double, double>>;

// For each y, in order, a history of (x, y) sampled at every phase-0 grid time of the run and
// whenever x or y announces a change, from the point of invocation on; where filter is false,
// (x, NaN) is recorded.
std::vector<History> Record(const Point& p, const PredefinedSignalSet& predefined, const Results::ResultValue<double>& x,
                            const std::vector<Results::ResultValue<double>>& ys, const Eventive<bool>& filter);

// One line per y through its recorded pairs in order, the horizontal axis titled with x's name.
PlotModel Plot(const std::string& xName, const std::vector<std::string>& yNames, const std::vector<History::Data>& data,
               const std::vector<Color>& colors);

}  // namespace XYChart

// Draws, for every run, one line chart of the Y series against the single X series, off the user
// interface thread, and shows the charts in its panel as the time-series chart does.
class XYChartProvider final : public PresentationProvider<XYChartSettings> {
public:
    XYChartProvider(std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher);

    void SetWidth(std::int32_t width);
    std::int32_t Height() const;
    Results::ResultTransform SeriesX() const;
    void SetSeriesX(Results::ResultTransform series);
    Results::ResultTransform SeriesY() const;
    void SetSeriesY(Results::ResultTransform series);

    ExperimentRendererPtr CreateRenderer(const std::shared_ptr<const ExperimentContext<ExperimentWriter>>& context) override;
};

// The renderer of one start: one image slot per run index, each filled by its own run when the
// run ends.
class XYChartRenderer final : public RunChartRenderer<XYChartSettings>, public std::enable_shared_from_this<XYChartRenderer> {
public:
    XYChartRenderer(XYChartSettings settings, std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher,
                    std::int32_t runCount);

    // Fails with SingleXSeriesMessage unless the X selection holds exactly one value.
    Eventive<Disposable> Simulate(const PredefinedSignalSet& predefined, const Results::ResultSetPtr& results) override;
};

}  // namespace Simulation::Quendel::Experiments::Presentation
