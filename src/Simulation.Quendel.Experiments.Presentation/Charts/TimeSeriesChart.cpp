/*
 * Samples the values of one run into growing lists and later turns those lists into a line chart.
 * Record subscribes one handler per value, and each handler shares its lists with the pointer
 * returned to the caller, so they go on filling after Record has returned. Plot therefore belongs
 * at the end of the run, when the samples are in; it finds the time span common to the recordings
 * first and then reduces each line against it.
 */
#include "Simulation.Quendel.Experiments.Presentation/Charts/TimeSeriesChart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

#include "Simulation.Quendel.Experiments.Presentation/PlotImage.h"
#include "Simulation.Quendel.Experiments.Presentation/PresentationModule.h"
#include "Simulation.Quendel.Results/ResultSignal.h"
#include "Simulation.Quendel/SpecsModule.h"

namespace Simulation::Quendel::Experiments::Presentation::TimeSeriesChart {

namespace {
// The grid samples reserved at once; a longer run grows its lists as it goes.
constexpr std::int64_t MaxReserved = std::int64_t{1} << 22;
}  // namespace

std::vector<RecordingPtr> Record(const Point& p, const PredefinedSignalSet& predefined,
                                 const std::vector<Results::ResultValue<double>>& values, const Eventive<bool>& filter) {
    std::int64_t grid = 0;
    try {
        grid = static_cast<std::int64_t>(SpecsModule::iterationCount(p.Run->Specs)) + 1;
    } catch (const std::exception&) {
        // The count only sizes the reservation, so a failure here costs no samples: the lists
        // start unreserved and grow.
        grid = 0;
    }
    // A run of 1000 iterations reserves 1001 samples per list, while one of ten million stops at
    // 4194304.
    const auto reserved = static_cast<std::size_t>(std::clamp<std::int64_t>(grid, 0, MaxReserved));
    std::vector<RecordingPtr> recordings;
    recordings.reserve(values.size());
    for (const Results::ResultValue<double>& v : values) {
        auto recording = std::make_shared<Recording>();
        recording->Times.reserve(reserved);
        recording->Values.reserve(reserved);
        auto s = Results::ResultSignalModule::Purify(predefined, v.Signal());
        s.SubscribeAt(p, [recording, filter, data = v.Data()](const Unit&, const Point& q) {
            recording->Times.push_back(q.Time);
            // One entry goes to each list per sample, which keeps index k of both on the same
            // moment; the value is not evaluated where the filter is false.
            recording->Values.push_back(filter.Invoke(q) ? data.Invoke(q) : std::numeric_limits<double>::quiet_NaN());
        });
        recordings.push_back(std::move(recording));
    }
    return recordings;
}

PlotModel Plot(const std::vector<std::string>& names, const std::vector<RecordingPtr>& data, const std::vector<Color>& colors) {
    PlotModel model = PresentationModule::ChartModel("t");
    const bool titled = names.size() <= PresentationModule::MaxTitledSeries;
    model.Series.reserve(data.size());
    // The times of the finite samples span the chart: each line is read straight into what a
    // chart of the largest size can show of it. Samples come in time order, so the first and
    // the last finite ones of each recording bound it.
    double first = 0, last = 0;
    bool any = false;
    auto take = [&](double t) {
        first = any ? std::min(first, t) : t;
        last = any ? std::max(last, t) : t;
        any = true;
    };
    for (const RecordingPtr& r : data) {
        if (!r) continue;
        const std::size_t n = std::min(r->Times.size(), r->Values.size());
        auto finite = [&](std::size_t k) { return std::isfinite(r->Times[k]) && std::isfinite(r->Values[k]); };
        // Values NaN, 3, 4, NaN at times 0 to 3 give from = 1 and to = 3, so times 1 and 2 are
        // taken; with nothing finite, from meets to and the recording leaves the span alone.
        std::size_t from = 0, to = n;
        while (from < n && !finite(from)) ++from;
        while (to > from && !finite(to - 1)) --to;
        if (from < to) {
            take(r->Times[from]);
            take(r->Times[to - 1]);
        }
    }
    for (std::size_t j = 0; j < data.size(); ++j) {
        LineSeries series;
        series.Color = colors.empty() ? ColorModule::Black : colors[j % colors.size()];
        if (titled && j < names.size()) series.Title = names[j];
        // A null recording still adds its series, without points, so series j keeps matching name
        // j.
        if (data[j]) {
            const std::size_t n = std::min(data[j]->Times.size(), data[j]->Values.size());
            series.Points = PlotImage::ReducedLine(data[j]->Times.data(), data[j]->Values.data(), n, first, last, PlotImage::KeptColumns);
        }
        model.Series.emplace_back(std::move(series));
    }
    return model;
}

}  // namespace Simulation::Quendel::Experiments::Presentation::TimeSeriesChart
