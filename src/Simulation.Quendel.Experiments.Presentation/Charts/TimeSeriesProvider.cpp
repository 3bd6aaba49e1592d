/*
 * Connects the settings of a time-series chart to the recording and drawing of each run.
 * CreateRenderer freezes the settings into a renderer, whose Simulate selects the series and
 * returns a computation that works on the run it is invoked in. That computation starts the
 * recording at once and hands back a Disposable, which draws the chart into the run's slot when
 * the run ends.
 */
#include "Simulation.Quendel.Experiments.Presentation/Charts/TimeSeriesProvider.h"

#include "Simulation.Quendel.Experiments.Presentation/PresentationModule.h"
#include "Simulation.Quendel.Results/ResultSet.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel.Experiments.Presentation/Charts/TimeSeriesChart.h"

namespace Simulation::Quendel::Experiments::Presentation {

namespace {
TimeSeriesSettings Defaults() {
    TimeSeriesSettings s;
    s.Filter = PresentationModule::AlwaysTrue();
    s.SeriesColors = ColorModule::Predefined();
    return s;
}
}  // namespace

TimeSeriesProvider::TimeSeriesProvider(std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher)
    : PresentationProvider(std::move(panel), std::move(dispatcher), Defaults()) {}

void TimeSeriesProvider::SetWidth(std::int32_t width) { settings_.Set(&TimeSeriesSettings::Width, width); }
// Follows from the current width, so the default 640 gives 400.
std::int32_t TimeSeriesProvider::Height() const { return PresentationModule::HeightOf(Width()); }

ExperimentRendererPtr TimeSeriesProvider::CreateRenderer(const std::shared_ptr<const ExperimentContext<ExperimentWriter>>& context) {
    // The snapshot keeps the renderer on the settings of this moment, and the run count fixes its
    // number of slots.
    return std::make_shared<TimeSeriesRenderer>(settings_.Snapshot(), panel_, dispatcher_, context->Experiment->RunCount);
}

TimeSeriesRenderer::TimeSeriesRenderer(TimeSeriesSettings settings, std::shared_ptr<IResultPanel> panel,
                                       std::shared_ptr<IUiDispatcher> dispatcher, std::int32_t runCount)
    : RunChartRenderer(std::move(settings), std::move(panel), std::move(dispatcher), runCount) {}

Eventive<Disposable> TimeSeriesRenderer::Simulate(const PredefinedSignalSet& predefined, const Results::ResultSetPtr& results) {
    std::vector<Results::ResultValue<double>> values =
        Results::ResultSetModule::DoubleValues(PresentationModule::Select(results, settings_.Transform, settings_.Series)).ToVector();
    std::vector<std::string> names;
    names.reserve(values.size());
    for (const auto& v : values) names.push_back(v.Name());
    // Held by both lambdas, this keeps the renderer alive until they are gone; it needs an owning
    // shared_ptr, which CreateRenderer provides.
    auto self = shared_from_this();
    return Eventive<Disposable>([self, predefined, values = std::move(values), names = std::move(names)](const Point& p) {
        Eventive<bool> filter = self->settings_.Filter ? self->settings_.Filter : PresentationModule::AlwaysTrue();
        std::vector<TimeSeriesChart::RecordingPtr> recordings = TimeSeriesChart::Record(p, predefined, values, filter);
        std::int32_t index = p.Run->Index;
        // Holds pointers to the recordings, not copies of the samples: the lists have only begun
        // here and fill up before the drawing reads them.
        Eventive<Unit> draw([self, index, names, recordings = std::move(recordings)](const Point&) {
            self->Draw(index, names, recordings);
            return Unit{};
        });
        return EventiveModule::ToDisposable(std::move(draw)).Invoke(p);
    });
}

void TimeSeriesRenderer::Draw(std::int32_t runIndex, const std::vector<std::string>& names,
                              const std::vector<TimeSeriesChart::RecordingPtr>& recordings) {
    // Store indexes the slots unchecked, so this test has to come first.
    if (!CanDraw(runIndex)) return;
    Store(runIndex, TimeSeriesChart::Plot(names, recordings, settings_.SeriesColors));
}

}  // namespace Simulation::Quendel::Experiments::Presentation
