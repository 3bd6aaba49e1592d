#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Color.h"
#include "PanelContent.h"
#include "PlotModel.h"
#include "SettingsCell.h"
#include "Simulation.Quendel.Experiments/ExperimentWriter.h"
#include "Simulation.Quendel.Experiments/IExperimentProvider.h"
#include "Simulation.Quendel.Experiments/IUiDispatcher.h"
#include "Simulation.Quendel.Results/ResultTransform.h"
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
class XYChartProvider final : public IExperimentProvider<ExperimentWriter> {
public:
    XYChartProvider(std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher);

    std::string Title() const;
    void SetTitle(std::string title);
    std::string RunTitle() const;
    std::string Description() const;
    void SetDescription(std::string description);
    std::int32_t Width() const;
    void SetWidth(std::int32_t width);
    std::int32_t Height() const;
    Eventive<bool> Filter() const;
    Results::ResultTransform Transform() const;
    Results::ResultTransform SeriesX() const;
    void SetSeriesX(Results::ResultTransform series);
    Results::ResultTransform SeriesY() const;
    void SetSeriesY(Results::ResultTransform series);
    std::vector<Color> SeriesColors() const;

    ExperimentRendererPtr CreateRenderer(const std::shared_ptr<const ExperimentContext<ExperimentWriter>>& context) override;

private:
    const std::shared_ptr<IResultPanel> panel_;
    const std::shared_ptr<IUiDispatcher> dispatcher_;
    SettingsCell<XYChartSettings> settings_;
};

// The renderer of one start: one image slot per run index, each filled by its own run when the
// run ends.
class XYChartRenderer final : public IExperimentRenderer, public std::enable_shared_from_this<XYChartRenderer> {
public:
    XYChartRenderer(XYChartSettings settings, std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher,
                    std::int32_t runCount);

    void BeginRendering() override {}
    // Fails with SingleXSeriesMessage unless the X selection holds exactly one value.
    Eventive<Disposable> Simulate(const PredefinedSignalSet& predefined, const Results::ResultSetPtr& results) override;
    void EndRendering() override;

    std::shared_ptr<const PngImage> Image(std::int32_t runIndex) const;

private:
    const XYChartSettings settings_;
    const std::shared_ptr<IResultPanel> panel_;
    const std::shared_ptr<IUiDispatcher> dispatcher_;
    std::vector<std::shared_ptr<const PngImage>> slots_;
};

}  // namespace Simulation::Quendel::Experiments::Presentation
