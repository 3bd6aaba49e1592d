/*
 * Gathers statistics for the chosen series at the grid times over the runs of an experiment, then
 * draws them as mean lines on shaded bands. The provider hands a renderer its settings and the
 * experiment's specs. Each run calls Simulate, which subscribes a handler that merges the run's
 * values into one table shared by the runs. EndRendering turns the table into a plot and posts it
 * to the panel, so it belongs after the last run has ended. The names and the table are guarded by
 * the renderer's mutex, while the grid times are fixed at construction.
 */
#include "Simulation.Quendel.Experiments.Presentation/Charts/DeviationChartProvider.h"

#include <cmath>
#include <stdexcept>

#include "Simulation.Quendel.Experiments.Presentation/PresentationModule.h"
#include "Simulation.Quendel.Results/ResultSet.h"
#include "Simulation.Quendel/SpecsModule.h"

namespace Simulation::Quendel::Experiments::Presentation {

namespace DeviationChart {

// The mask keeps red, green and blue, and 0x64 becomes the alpha byte: 0xFF0000FF turns into
// 0x640000FF.
Color BandColor(Color series) { return Color{(series.Argb & 0x00FFFFFFu) | 0x64000000u}; }

PlotModel Plot(const std::vector<std::string>& names, const std::vector<std::vector<DoubleSamplingStats>>& statistics,
               const std::vector<double>& times, const std::vector<Color>& colors) {
    PlotModel model = PresentationModule::ChartModel("t");
    const std::size_t r = names.size();
    model.Series.reserve(2 * r);
    for (std::size_t i = 0; i < r && i < statistics.size(); ++i) {
        // Colours repeat when there are more series than colours: with 3 colours, series 3 takes
        // colour 0 again. The test for an empty list also keeps the modulo from dividing by zero.
        const Color color = colors.empty() ? ColorModule::Black : colors[i % colors.size()];
        AreaSeries band{BandColor(color), BandColor(color), std::nullopt, {}, {}};
        LineSeries mean{color, std::nullopt, {}};
        // Above the limit no series gets a title, not merely those past it.
        if (r <= PresentationModule::MaxTitledSeries) mean.Title = names[i];
        const std::vector<DoubleSamplingStats>& s = statistics[i];
        for (std::size_t k = 0; k < s.size() && k < times.size(); ++k) {
            const double m = s[k].Mean();
            // The deviation is the square root of the variance: a mean of 10 with a variance of 4
            // gives a band from 4 to 16.
            const double lower = m - 3.0 * std::sqrt(s[k].Variance());
            const double upper = 3.0 * std::sqrt(s[k].Variance()) + m;
            // Both bounds must be finite before either is added, which keeps the two edges equal
            // in length and paired by time. The mean has its own test below, so the line can go on
            // where the band has a gap.
            if (std::isfinite(lower) && std::isfinite(upper)) {
                band.Lower.push_back({times[k], lower});
                band.Upper.push_back({times[k], upper});
            }
            if (std::isfinite(m)) mean.Points.push_back({times[k], m});
        }
        // The band goes in before its line, so series i fills places 2i and 2i + 1 of the model.
        model.Series.emplace_back(std::move(band));
        model.Series.emplace_back(std::move(mean));
    }
    return model;
}

}  // namespace DeviationChart

namespace {

DeviationChartSettings Defaults() {
    DeviationChartSettings s;
    s.SeriesColors = ColorModule::Predefined();
    return s;
}
using S = DeviationChartSettings;

// The phase-0 grid times; none for specs that no run can use, since every run fails on them.
std::vector<double> GridTimes(const Specs& specs) {
    try {
        SpecsModule::validate(specs);
    } catch (const std::exception&) {
        // With no times the rows of the table are empty too: the index test in Simulate then drops
        // each value and the plot gets no points.
        return {};
    }
    auto times = SpecsModule::integTimes(specs);
    return std::vector<double>(times.begin(), times.end());
}

}  // namespace

DeviationChartProvider::DeviationChartProvider(std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher)
    : PresentationProvider(std::move(panel), std::move(dispatcher), Defaults()) {}

void DeviationChartProvider::SetWidth(std::int32_t width) { settings_.Set(&S::Width, width); }
std::int32_t DeviationChartProvider::Height() const { return PresentationModule::HeightOf(Width()); }

ExperimentRendererPtr DeviationChartProvider::CreateRenderer(const std::shared_ptr<const ExperimentContext<ExperimentWriter>>& context) {
    return std::make_shared<DeviationChartRenderer>(settings_.Snapshot(), panel_, dispatcher_, context->Experiment->Specs);
}

DeviationChartRenderer::DeviationChartRenderer(DeviationChartSettings settings, std::shared_ptr<IResultPanel> panel,
                                               std::shared_ptr<IUiDispatcher> dispatcher, const Specs& specs)
    : PresentationRenderer(std::move(settings), std::move(panel), std::move(dispatcher)), times_(GridTimes(specs)) {}

Eventive<Disposable> DeviationChartRenderer::Simulate(const PredefinedSignalSet& predefined, const Results::ResultSetPtr& results) {
    auto selected = PresentationModule::Split(
        Results::ResultSetModule::DoubleStatsChoiceValues(PresentationModule::Select(results, settings_.Transform, settings_.Series)).ToVector());
    auto& data = selected.Data;
    {
        std::lock_guard lock(mutex_);
        // The table is made only when FixNames returns true. Making it anew for a later run would
        // wipe what other runs have already merged.
        if (PresentationModule::FixNames(names_, selected.Names, DeviationLengthMessage))
            statistics_.assign(selected.Names.size(), std::vector<DoubleSamplingStats>(times_.size(), SamplingStatsModule::EmptyDoubles));
    }
    // Each run reads its values into its own buffer, then merges them under the lock in one go.
    auto buffer = std::make_shared<std::vector<Results::DoubleStatsChoice>>();
    buffer->reserve(data.size());
    // The handler holds the renderer through this pointer, so the renderer lives at least as long
    // as the handler does.
    auto self = shared_from_this();
    return predefined.SignalInIntegTimes.Subscribe([self, data = std::move(data), buffer](const double&, const Point& q) {
        const std::int32_t n = q.Iteration;
        buffer->clear();
        // The model's values are computed before the lock is taken, so parallel runs wait for each
        // other only during the merge.
        for (const auto& d : data) buffer->push_back(d.Invoke(q));
        std::lock_guard lock(self->mutex_);
        for (std::size_t j = 0; j < buffer->size() && j < self->statistics_.size(); ++j) {
            std::vector<DoubleSamplingStats>& s = self->statistics_[j];
            // The iteration number is the index into the grid: at iteration 5 a run with two
            // series updates statistics_[0][5] and statistics_[1][5]. Iterations outside the grid
            // are ignored.
            if (n >= 0 && static_cast<std::size_t>(n) < s.size()) s[static_cast<std::size_t>(n)] = s[static_cast<std::size_t>(n)].AppendChoice((*buffer)[j]);
        }
    });
}

std::vector<std::string> DeviationChartRenderer::Names() const {
    std::lock_guard lock(mutex_);
    return names_;
}

std::vector<std::vector<DoubleSamplingStats>> DeviationChartRenderer::Statistics() const {
    std::lock_guard lock(mutex_);
    return statistics_;
}

void DeviationChartRenderer::EndRendering() {
    PanelContent content;
    PresentationModule::AddChartHeader(content, settings_.Title, settings_.Description);
    PlotModel model;
    {
        // The lock covers only the reading of the table. Drawing works on the finished model and
        // needs no lock.
        std::lock_guard lock(mutex_);
        model = DeviationChart::Plot(names_, statistics_, times_, settings_.SeriesColors);
    }
    PresentationModule::AddChart(content, PresentationModule::DrawChart(std::move(model), settings_.Width), settings_.Width);
    PresentationModule::PostContent(panel_, dispatcher_, std::move(content));
}

}  // namespace Simulation::Quendel::Experiments::Presentation
