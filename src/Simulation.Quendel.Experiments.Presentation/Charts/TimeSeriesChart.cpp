#include "Simulation.Quendel.Experiments.Presentation/Charts/TimeSeriesChart.h"

#include <limits>

#include "Simulation.Quendel.Experiments.Presentation/PresentationModule.h"
#include "Simulation.Quendel.Results/ResultSignal.h"

namespace Simulation::Quendel::Experiments::Presentation::TimeSeriesChart {

std::vector<History> Record(const Point& p, const PredefinedSignalSet& predefined, const std::vector<Results::ResultValue<double>>& values,
                            const Eventive<bool>& filter) {
    std::vector<History> histories;
    histories.reserve(values.size());
    for (const Results::ResultValue<double>& v : values) {
        Eventive<double> sample([filter, data = v.Data()](const Point& q) {
            return filter.Invoke(q) ? data.Invoke(q) : std::numeric_limits<double>::quiet_NaN();
        });
        auto s = Results::ResultSignalModule::Purify(predefined, v.Signal());
        histories.push_back(SignalHistoryModule::Create(SignalModule::MapC([sample](const Unit&) { return sample; }, std::move(s))).Invoke(p));
    }
    return histories;
}

PlotModel Plot(const std::vector<std::string>& names, const std::vector<History::Data>& data, const std::vector<Color>& colors) {
    PlotModel model = PresentationModule::ChartModel("t");
    const bool titled = names.size() <= PresentationModule::MaxTitledSeries;
    model.Series.reserve(data.size());
    for (std::size_t j = 0; j < data.size(); ++j) {
        LineSeries series;
        series.Color = colors.empty() ? ColorModule::Black : colors[j % colors.size()];
        if (titled && j < names.size()) series.Title = names[j];
        const auto& [times, samples] = data[j];
        series.Points.reserve(times.size());
        for (std::size_t k = 0; k < times.size() && k < samples.size(); ++k) series.Points.push_back({times[k], samples[k]});
        model.Series.emplace_back(std::move(series));
    }
    return model;
}

}  // namespace Simulation::Quendel::Experiments::Presentation::TimeSeriesChart
