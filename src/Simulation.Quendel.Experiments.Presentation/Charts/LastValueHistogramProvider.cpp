/*
 * Collects the values that the chosen series have at the stop time of the runs and draws them as a
 * histogram, with the bars of the series side by side in each bin. Simulate subscribes a handler
 * that appends a run's final values to the samples, one list per series, under the renderer's
 * mutex. EndRendering, which belongs after the last run, passes the finite samples to the
 * configured builder and bin width function, then plots the result and posts it to the panel. All
 * samples are kept until then, so memory grows with the number of runs.
 */
#include "Simulation.Quendel.Experiments.Presentation/Charts/LastValueHistogramProvider.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "Simulation.Quendel.Experiments.Presentation/PresentationModule.h"
#include "Simulation.Quendel.Results/ResultSet.h"

namespace Simulation::Quendel::Experiments::Presentation {

namespace LastValueHistogram {

PlotModel Plot(const std::vector<std::string>& names, const Histogram& histogram, const std::vector<Color>& colors,
               double binWidth) {
    // The number of counts in the first bin, which is how many bars share the width of a group.
    // The zero for an empty histogram never divides anything, as there are then no bins to loop
    // over.
    const double m = histogram.empty() ? 0.0 : static_cast<double>(histogram.front().second.size());
    double gap = 1.0;
    if (histogram.size() >= 2) {
        // The smallest distance between neighbouring centres, taken as ascending, sets the group
        // width so that groups do not overlap. Centres 1, 2 and 4 give a gap of 1; fewer than two
        // bins leave it at 1.0.
        gap = histogram[1].first - histogram[0].first;
        for (std::size_t i = 2; i < histogram.size(); ++i) gap = std::min(gap, histogram[i].first - histogram[i - 1].first);
    }
    // The bin width can only narrow the gap, which matters when the centres present lie further
    // apart than one bin. A NaN, infinite, zero or negative width is ignored.
    if (std::isfinite(binWidth) && binWidth > 0) gap = std::min(gap, binWidth);
    // A fifth of the gap stays free between neighbouring groups.
    const double w = 0.8 * gap;
    PlotModel model = PresentationModule::ChartModel("");
    model.Series.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        RectangleBarSeries bars;
        bars.FillColor = colors.empty() ? ColorModule::Black : colors[i % colors.size()];
        if (names.size() <= PresentationModule::MaxTitledSeries) bars.Title = names[i];
        bars.Items.reserve(histogram.size());
        const double index = static_cast<double>(i);
        for (const auto& [centre, counts] : histogram) {
            // The group is centred on the bin and split evenly: with centre 10, w 0.8 and m 2,
            // series 0 spans 9.6 to 10 and series 1 spans 10 to 10.4.
            const double x0 = centre - w / 2 + index * w / m;
            const double top = i < counts.size() ? static_cast<double>(counts[i]) : 0.0;
            bars.Items.push_back({x0, x0 + w / m, 0.0, top});
        }
        model.Series.emplace_back(std::move(bars));
    }
    return model;
}

}  // namespace LastValueHistogram

namespace {

LastValueHistogramSettings Defaults() {
    LastValueHistogramSettings s;
    s.Filter = PresentationModule::AlwaysTrue();
    s.Builder = [](const std::vector<std::vector<double>>& series) {
        return HistogramModule::Create(BinningStrategyModule::Sturges, series);
    };
    // Uses the same strategy as the builder above, so the width passed to Plot belongs to the bins
    // drawn. Changing one calls for changing the other.
    s.BinWidth = [](const std::vector<std::vector<double>>& series) {
        return HistogramModule::BinSize(BinningStrategyModule::Sturges, series);
    };
    s.SeriesColors = ColorModule::Predefined();
    return s;
}
using S = LastValueHistogramSettings;

}  // namespace

LastValueHistogramProvider::LastValueHistogramProvider(std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher)
    : PresentationProvider(std::move(panel), std::move(dispatcher), Defaults()) {}

void LastValueHistogramProvider::SetWidth(std::int32_t width) { settings_.Set(&S::Width, width); }
std::int32_t LastValueHistogramProvider::Height() const { return PresentationModule::HeightOf(Width()); }
HistogramBuilder LastValueHistogramProvider::Builder() const { return settings_.Get(&S::Builder); }

// The context goes unused: samples are taken at the stop time only, so no grid has to be derived
// from the specs.
ExperimentRendererPtr LastValueHistogramProvider::CreateRenderer(const std::shared_ptr<const ExperimentContext<ExperimentWriter>>&) {
    return std::make_shared<LastValueHistogramRenderer>(settings_.Snapshot(), panel_, dispatcher_);
}

LastValueHistogramRenderer::LastValueHistogramRenderer(LastValueHistogramSettings settings, std::shared_ptr<IResultPanel> panel,
                                                       std::shared_ptr<IUiDispatcher> dispatcher)
    : PresentationRenderer(std::move(settings), std::move(panel), std::move(dispatcher)) {}

Eventive<Disposable> LastValueHistogramRenderer::Simulate(const PredefinedSignalSet& predefined, const Results::ResultSetPtr& results) {
    auto selected = PresentationModule::Split(
        Results::ResultSetModule::DoubleValues(PresentationModule::Select(results, settings_.Transform, settings_.Series)).ToVector());
    {
        std::lock_guard lock(mutex_);
        // The lists are reset only when FixNames returns true; a reset by a later run would lose
        // the samples gathered so far.
        if (PresentationModule::FixNames(names_, selected.Names, HistogramLengthMessage)) samples_.assign(selected.Names.size(), {});
    }
    auto self = shared_from_this();
    return PresentationModule::OnStopTime(predefined.SignalInStopTime, settings_.Filter, [self, data = std::move(selected.Data)](const double&, const Point& q) {
        // Reading the values happens outside the lock, which is then held just for the appends.
        std::vector<double> finals = PresentationModule::ReadAll(data, q);
        std::lock_guard lock(self->mutex_);
        for (std::size_t i = 0; i < finals.size() && i < self->samples_.size(); ++i) self->samples_[i].push_back(finals[i]);
    });
}

std::vector<std::string> LastValueHistogramRenderer::Names() const {
    std::lock_guard lock(mutex_);
    return names_;
}

std::vector<std::vector<double>> LastValueHistogramRenderer::FiniteSamples() const {
    std::vector<std::vector<double>> series;
    std::lock_guard lock(mutex_);
    series.reserve(samples_.size());
    for (const auto& s : samples_) {
        std::vector<double> finite;
        // Filters a copy and leaves samples_ as gathered: 1, NaN, 3 comes out as 1, 3. A series
        // without finite values still yields an empty list, so positions keep matching the names.
        std::copy_if(s.begin(), s.end(), std::back_inserter(finite), [](double x) { return std::isfinite(x); });
        series.push_back(std::move(finite));
    }
    return series;
}

// The builder runs after FiniteSamples has released the lock. Without a builder the histogram is
// empty and the chart has no bars.
Histogram LastValueHistogramRenderer::Build() const { return settings_.Builder ? settings_.Builder(FiniteSamples()) : Histogram{}; }

double LastValueHistogramRenderer::BinWidth() const {
    // NaN stands for "no width given", which the finiteness test in Plot skips.
    return settings_.BinWidth ? settings_.BinWidth(FiniteSamples()) : std::numeric_limits<double>::quiet_NaN();
}

void LastValueHistogramRenderer::EndRendering() {
    PanelContent content;
    PresentationModule::AddChartHeader(content, settings_.Title, settings_.Description);
    // Names, Build and BinWidth each lock the mutex themselves, so it must not be held here: it is
    // not recursive. Their results agree with each other only if no run is still appending.
    PresentationModule::AddChart(
        content, PresentationModule::DrawChart(LastValueHistogram::Plot(Names(), Build(), settings_.SeriesColors, BinWidth()), settings_.Width),
        settings_.Width);
    PresentationModule::PostContent(panel_, dispatcher_, std::move(content));
}

}  // namespace Simulation::Quendel::Experiments::Presentation
