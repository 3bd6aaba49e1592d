#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Simulation.Quendel.Experiments.Presentation/Color.h"
#include "Simulation.Quendel.Experiments.Presentation/PlotModel.h"
#include "Simulation.Quendel.Results/ResultValue.h"
#include "Simulation.Quendel/PredefinedSignalSet.h"

// The two halves of a time-series chart of one run: recording the series while the run goes on,
// and the chart of what was recorded.
namespace Simulation::Quendel::Experiments::Presentation::TimeSeriesChart {

// The samples of one value: their times and the values, appended while the run goes on and read
// in place by the chart.
struct Recording {
    std::vector<double> Times;
    std::vector<double> Values;
};
using RecordingPtr = std::shared_ptr<const Recording>;

// For each value, in order, the samples taken at every phase-0 grid time of the run and whenever
// the value announces a change, starting with the events at the point of invocation; where filter
// is false at a sample, NaN is recorded in place of the value.
std::vector<RecordingPtr> Record(const Point& p, const PredefinedSignalSet& predefined,
                                 const std::vector<Results::ResultValue<double>>& values, const Eventive<bool>& filter);

// One line per series over time, coloured by its position modulo the colours, titled with its
// name while there are at most 10 series.
PlotModel Plot(const std::vector<std::string>& names, const std::vector<RecordingPtr>& data, const std::vector<Color>& colors);

}  // namespace Simulation::Quendel::Experiments::Presentation::TimeSeriesChart
