/*
 * Turns the chosen results of every run into a line chart and hands the finished charts to the
 * panel. The provider holds settings that may change at any time, and CreateRenderer copies them
 * into a renderer made for one start. Simulate selects the series and begins recording their
 * histories when its computation is invoked. When the run's Disposable is disposed, Draw fills
 * that run's image slot. EndRendering then gathers the slots into one post, so it belongs after
 * the runs have ended.
 */
#include "TimeSeriesProvider.h"

#include "PlotImage.h"
#include "PresentationModule.h"
#include "Simulation.Quendel.Results/ResultSet.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "TimeSeriesChart.h"

namespace Simulation::Quendel::Experiments::Presentation {

namespace {
// Adds the filter and the colours to the struct's own initial values; Transform and Series stay
// default-constructed.
TimeSeriesSettings Defaults() {
    TimeSeriesSettings s;
    s.Filter = PresentationModule::AlwaysTrue();
    s.SeriesColors = ColorModule::Predefined();
    return s;
}
}  // namespace

TimeSeriesProvider::TimeSeriesProvider(std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher)
    : panel_(std::move(panel)), dispatcher_(std::move(dispatcher)), settings_(Defaults()) {}

std::string TimeSeriesProvider::Title() const { return settings_.Get(&TimeSeriesSettings::Title); }
void TimeSeriesProvider::SetTitle(std::string title) { settings_.Set(&TimeSeriesSettings::Title, std::move(title)); }
std::string TimeSeriesProvider::RunTitle() const { return settings_.Get(&TimeSeriesSettings::RunTitle); }
std::string TimeSeriesProvider::Description() const { return settings_.Get(&TimeSeriesSettings::Description); }
void TimeSeriesProvider::SetDescription(std::string description) { settings_.Set(&TimeSeriesSettings::Description, std::move(description)); }
std::int32_t TimeSeriesProvider::Width() const { return settings_.Get(&TimeSeriesSettings::Width); }
void TimeSeriesProvider::SetWidth(std::int32_t width) { settings_.Set(&TimeSeriesSettings::Width, width); }
// Derived from the width on every call rather than stored, so the two cannot disagree: a width of
// 640 gives 640 x 5 / 8 = 400.
std::int32_t TimeSeriesProvider::Height() const { return PresentationModule::HeightOf(Width()); }
Eventive<bool> TimeSeriesProvider::Filter() const { return settings_.Get(&TimeSeriesSettings::Filter); }
Results::ResultTransform TimeSeriesProvider::Transform() const { return settings_.Get(&TimeSeriesSettings::Transform); }
Results::ResultTransform TimeSeriesProvider::Series() const { return settings_.Get(&TimeSeriesSettings::Series); }
void TimeSeriesProvider::SetSeries(Results::ResultTransform series) { settings_.Set(&TimeSeriesSettings::Series, std::move(series)); }
std::vector<Color> TimeSeriesProvider::SeriesColors() const { return settings_.Get(&TimeSeriesSettings::SeriesColors); }

// The snapshot copies all settings under one lock, so a change made during the call lands either
// wholly before it or after it. The renderer must be held by a shared pointer, because Simulate
// calls shared_from_this.
ExperimentRendererPtr TimeSeriesProvider::CreateRenderer(const std::shared_ptr<const ExperimentContext<ExperimentWriter>>& context) {
    return std::make_shared<TimeSeriesRenderer>(settings_.Snapshot(), panel_, dispatcher_, context->Experiment->RunCount);
}

// The slots are sized once, here, and start out null; a negative run count gives none. As the
// vector never grows later, a run that stores its image does not move the slots of others.
TimeSeriesRenderer::TimeSeriesRenderer(TimeSeriesSettings settings, std::shared_ptr<IResultPanel> panel,
                                       std::shared_ptr<IUiDispatcher> dispatcher, std::int32_t runCount)
    : settings_(std::move(settings)),
      panel_(std::move(panel)),
      dispatcher_(std::move(dispatcher)),
      slots_(static_cast<std::size_t>(std::max<std::int32_t>(runCount, 0))) {}

// Selection and names are settled right away, while recording waits until the returned computation
// is invoked at a point of the run. The lambda holds the renderer by shared pointer, so it
// outlives the caller's own reference.
Eventive<Disposable> TimeSeriesRenderer::Simulate(const PredefinedSignalSet& predefined, const Results::ResultSetPtr& results) {
    std::vector<Results::ResultValue<double>> values =
        Results::ResultSetModule::DoubleValues(PresentationModule::Select(results, settings_.Transform, settings_.Series)).ToVector();
    std::vector<std::string> names;
    names.reserve(values.size());
    for (const auto& v : values) names.push_back(v.Name());
    auto self = shared_from_this();
    return Eventive<Disposable>([self, predefined, values = std::move(values), names = std::move(names)](const Point& p) {
        // An empty filter would not be invocable, so it is replaced by the one that keeps every
        // sample.
        Eventive<bool> filter = self->settings_.Filter ? self->settings_.Filter : PresentationModule::AlwaysTrue();
        std::vector<SignalHistory<double>> histories = TimeSeriesChart::Record(p, predefined, values, filter);
        std::int32_t index = p.Run->Index;
        // Wrapped as a Disposable, the drawing runs on disposal, and q is the point at which that
        // happens. The index is taken beforehand, from the run that did the recording.
        Eventive<Unit> draw([self, index, names, histories = std::move(histories)](const Point& q) {
            self->Draw(index, names, histories, q);
            return Unit{};
        });
        return EventiveModule::ToDisposable(std::move(draw)).Invoke(p);
    });
}

void TimeSeriesRenderer::Draw(std::int32_t runIndex, const std::vector<std::string>& names,
                              const std::vector<SignalHistory<double>>& histories, const Point& p) {
    // An index without a slot, or a size that cannot be drawn, ends the work before any history is
    // read; the slot then stays null.
    if (runIndex < 0 || static_cast<std::size_t>(runIndex) >= slots_.size() ||
        !PlotImage::CanDraw(settings_.Width, PresentationModule::HeightOf(settings_.Width)))
        return;
    std::vector<SignalHistory<double>::Data> data;
    data.reserve(histories.size());
    // Histories are read in the order of the names, since the plot pairs the two by position.
    for (const auto& h : histories) data.push_back(SignalHistoryModule::Read(h).Invoke(p));
    slots_[static_cast<std::size_t>(runIndex)] = PresentationModule::RenderImage(TimeSeriesChart::Plot(names, data, settings_.SeriesColors), settings_.Width);
}

// Null stands for an index out of range, a run not yet drawn and a size that cannot be drawn
// alike.
std::shared_ptr<const PngImage> TimeSeriesRenderer::Image(std::int32_t runIndex) const {
    if (runIndex < 0 || static_cast<std::size_t>(runIndex) >= slots_.size()) return nullptr;
    return slots_[static_cast<std::size_t>(runIndex)];
}

void TimeSeriesRenderer::EndRendering() {
    PresentationModule::PostContent(panel_, dispatcher_,
                                    PresentationModule::RunImagesContent(settings_.Title, settings_.Description, settings_.RunTitle,
                                                                         settings_.Width, slots_));
}

}  // namespace Simulation::Quendel::Experiments::Presentation
