#include "TimeSeriesProvider.h"

#include "PlotImage.h"
#include "PresentationModule.h"
#include "Simulation.Quendel.Results/ResultSet.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "TimeSeriesChart.h"

namespace Simulation::Quendel::Experiments::Presentation {

namespace {
const Eventive<bool>& AlwaysTrue() {
    static const Eventive<bool> always([](const Point&) { return true; });
    return always;
}
}  // namespace

TimeSeriesProvider::TimeSeriesProvider(std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher)
    : panel_(std::move(panel)), dispatcher_(std::move(dispatcher)) {
    settings_.Filter = AlwaysTrue();
    settings_.SeriesColors = ColorModule::Predefined();
}

std::string TimeSeriesProvider::Title() const { return Read(&TimeSeriesSettings::Title); }
void TimeSeriesProvider::SetTitle(std::string title) { Write(&TimeSeriesSettings::Title, std::move(title)); }
std::string TimeSeriesProvider::RunTitle() const { return Read(&TimeSeriesSettings::RunTitle); }
std::string TimeSeriesProvider::Description() const { return Read(&TimeSeriesSettings::Description); }
void TimeSeriesProvider::SetDescription(std::string description) { Write(&TimeSeriesSettings::Description, std::move(description)); }
std::int32_t TimeSeriesProvider::Width() const { return Read(&TimeSeriesSettings::Width); }
void TimeSeriesProvider::SetWidth(std::int32_t width) { Write(&TimeSeriesSettings::Width, width); }
std::int32_t TimeSeriesProvider::Height() const { return PresentationModule::HeightOf(Width()); }
Eventive<bool> TimeSeriesProvider::Filter() const { return Read(&TimeSeriesSettings::Filter); }
Results::ResultTransform TimeSeriesProvider::Transform() const { return Read(&TimeSeriesSettings::Transform); }
Results::ResultTransform TimeSeriesProvider::Series() const { return Read(&TimeSeriesSettings::Series); }
void TimeSeriesProvider::SetSeries(Results::ResultTransform series) { Write(&TimeSeriesSettings::Series, std::move(series)); }
std::vector<Color> TimeSeriesProvider::SeriesColors() const { return Read(&TimeSeriesSettings::SeriesColors); }

ExperimentRendererPtr TimeSeriesProvider::CreateRenderer(const std::shared_ptr<const ExperimentContext<ExperimentWriter>>& context) {
    TimeSeriesSettings settings;
    {
        std::lock_guard lock(mutex_);
        settings = settings_;
    }
    return std::make_shared<TimeSeriesRenderer>(std::move(settings), panel_, dispatcher_, context->Experiment->RunCount);
}

TimeSeriesRenderer::TimeSeriesRenderer(TimeSeriesSettings settings, std::shared_ptr<IResultPanel> panel,
                                       std::shared_ptr<IUiDispatcher> dispatcher, std::int32_t runCount)
    : settings_(std::move(settings)),
      panel_(std::move(panel)),
      dispatcher_(std::move(dispatcher)),
      runCount_(runCount),
      slots_(static_cast<std::size_t>(std::max<std::int32_t>(runCount, 0))) {}

Eventive<Disposable> TimeSeriesRenderer::Simulate(const PredefinedSignalSet& predefined, const Results::ResultSetPtr& results) {
    std::vector<Results::ResultValue<double>> values = Results::ResultSetModule::DoubleValues(settings_.Series(settings_.Transform(results))).ToVector();
    std::vector<std::string> names;
    names.reserve(values.size());
    for (const auto& v : values) names.push_back(v.Name());
    auto self = shared_from_this();
    return Eventive<Disposable>([self, predefined, values = std::move(values), names = std::move(names)](const Point& p) {
        Eventive<bool> filter = self->settings_.Filter ? self->settings_.Filter : AlwaysTrue();
        std::vector<SignalHistory<double>> histories = TimeSeriesChart::Record(p, predefined, values, filter);
        std::int32_t index = p.Run->Index;
        Eventive<Unit> draw([self, index, names, histories = std::move(histories)](const Point& q) {
            self->Draw(index, names, histories, q);
            return Unit{};
        });
        return EventiveModule::ToDisposable(std::move(draw)).Invoke(p);
    });
}

void TimeSeriesRenderer::Draw(std::int32_t runIndex, const std::vector<std::string>& names,
                              const std::vector<SignalHistory<double>>& histories, const Point& p) {
    const std::int32_t width = settings_.Width;
    const std::int32_t height = PresentationModule::HeightOf(width);
    if (runIndex < 0 || static_cast<std::size_t>(runIndex) >= slots_.size() || !PlotImage::CanDraw(width, height)) return;
    std::vector<SignalHistory<double>::Data> data;
    data.reserve(histories.size());
    for (const auto& h : histories) data.push_back(SignalHistoryModule::Read(h).Invoke(p));
    PlotModel model = TimeSeriesChart::Plot(names, data, settings_.SeriesColors);
    if (auto png = PlotImage::RenderPng(model, width, height))
        slots_[static_cast<std::size_t>(runIndex)] = std::make_shared<const PngImage>(std::move(*png));
}

std::shared_ptr<const PngImage> TimeSeriesRenderer::Image(std::int32_t runIndex) const {
    if (runIndex < 0 || static_cast<std::size_t>(runIndex) >= slots_.size()) return nullptr;
    return slots_[static_cast<std::size_t>(runIndex)];
}

void TimeSeriesRenderer::EndRendering() {
    PanelContent content;
    PresentationModule::AddChartHeader(content, settings_.Title, settings_.Description);
    const std::int32_t width = settings_.Width;
    const std::int32_t height = PresentationModule::HeightOf(width);
    if (runCount_ == 1) {
        if (slots_[0]) PresentationModule::AddImage(content, slots_[0], width, height);
    } else {
        for (std::int32_t k = 1; k <= runCount_; ++k) {
            PresentationModule::AddRunTitle(content, PresentationModule::RunTitle(settings_.RunTitle, k, runCount_, settings_.Title));
            if (const auto& image = slots_[static_cast<std::size_t>(k - 1)]) PresentationModule::AddImage(content, image, width, height);
        }
    }
    PresentationModule::PostContent(panel_, dispatcher_, std::move(content));
}

}  // namespace Simulation::Quendel::Experiments::Presentation
