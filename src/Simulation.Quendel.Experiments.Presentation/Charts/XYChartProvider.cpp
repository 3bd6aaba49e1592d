/*
 * Draws Y series against one X series, a chart per run. Simulate picks the values and returns a
 * computation that, invoked in a run, starts one history of (x, y) pairs per Y series through
 * XYChart::Record. The drawing it leaves behind for the end of the run reads those histories, has
 * XYChart::Plot turn them into lines and stores the image in the run's slot.
 */
#include "Simulation.Quendel.Experiments.Presentation/Charts/XYChartProvider.h"

#include <limits>
#include <stdexcept>

#include "Simulation.Quendel.Experiments.Presentation/PlotImage.h"
#include "Simulation.Quendel.Experiments.Presentation/PresentationModule.h"
#include "Simulation.Quendel.Results/ResultSet.h"
#include "Simulation.Quendel.Results/ResultSignal.h"
#include "Simulation.Quendel/EventiveModule.h"

namespace Simulation::Quendel::Experiments::Presentation {

namespace XYChart {

std::vector<History> Record(const Point& p, const PredefinedSignalSet& predefined, const Results::ResultValue<double>& x,
                            const std::vector<Results::ResultValue<double>>& ys, const Eventive<bool>& filter) {
    std::vector<History> histories;
    histories.reserve(ys.size());
    for (const Results::ResultValue<double>& y : ys) {
        // The filter guards y alone: x is evaluated at each sample, y only where the filter holds,
        // so a sample with x = 2 and a false filter gives (2, NaN).
        Eventive<std::pair<double, double>> sample([filter, xData = x.Data(), yData = y.Data()](const Point& q) {
            double xv = xData.Invoke(q);
            return std::pair{xv, filter.Invoke(q) ? yData.Invoke(q) : std::numeric_limits<double>::quiet_NaN()};
        });
        // Merging both signals lets a change in either one produce a new pair, with x and y taken
        // at the same point.
        auto s = Results::ResultSignalModule::Purify(predefined, Results::ResultSignalModule::Merge(x.Signal(), y.Signal()));
        // The signal's own unit value is dropped and the sample computation put in its place, so
        // the history stores pairs.
        histories.push_back(SignalHistoryModule::Create(SignalModule::MapC([sample](const Unit&) { return sample; }, std::move(s))).Invoke(p));
    }
    return histories;
}

PlotModel Plot(const std::string& xName, const std::vector<std::string>& yNames, const std::vector<History::Data>& data,
               const std::vector<Color>& colors) {
    PlotModel model = PresentationModule::ChartModel(xName);
    const bool titled = yNames.size() <= PresentationModule::MaxTitledSeries;
    model.Series.reserve(data.size());
    for (std::size_t j = 0; j < data.size(); ++j) {
        LineSeries series;
        // With six colours, the eighth series (j = 7) takes colors[1] again.
        series.Color = colors.empty() ? ColorModule::Black : colors[j % colors.size()];
        if (titled && j < yNames.size()) series.Title = yNames[j];
        series.Points.reserve(data[j].second.size());
        // The pairs stay in recorded order, unsorted, since x may turn back: (0, 0), (1, 1), (0,
        // 2) has to remain a line that returns to x = 0.
        for (const auto& [xv, yv] : data[j].second) series.Points.push_back({xv, yv});
        model.Series.emplace_back(std::move(series));
    }
    return model;
}

}  // namespace XYChart

namespace {
XYChartSettings Defaults() {
    XYChartSettings s;
    s.Filter = PresentationModule::AlwaysTrue();
    // With this empty selection, a start before SetSeriesX fails in Simulate, which wants exactly
    // one X value.
    s.SeriesX = Results::ResultTransformModule::Empty();
    s.SeriesColors = ColorModule::Predefined();
    return s;
}
using S = XYChartSettings;
}  // namespace

XYChartProvider::XYChartProvider(std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher)
    : PresentationProvider(std::move(panel), std::move(dispatcher), Defaults()) {}

void XYChartProvider::SetWidth(std::int32_t width) { settings_.Set(&S::Width, width); }
std::int32_t XYChartProvider::Height() const { return PresentationModule::HeightOf(Width()); }
Results::ResultTransform XYChartProvider::SeriesX() const { return settings_.Get(&S::SeriesX); }
void XYChartProvider::SetSeriesX(Results::ResultTransform series) { settings_.Set(&S::SeriesX, std::move(series)); }
Results::ResultTransform XYChartProvider::SeriesY() const { return settings_.Get(&S::SeriesY); }
void XYChartProvider::SetSeriesY(Results::ResultTransform series) { settings_.Set(&S::SeriesY, std::move(series)); }

ExperimentRendererPtr XYChartProvider::CreateRenderer(const std::shared_ptr<const ExperimentContext<ExperimentWriter>>& context) {
    return std::make_shared<XYChartRenderer>(settings_.Snapshot(), panel_, dispatcher_, context->Experiment->RunCount);
}

XYChartRenderer::XYChartRenderer(XYChartSettings settings, std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher,
                                 std::int32_t runCount)
    : RunChartRenderer(std::move(settings), std::move(panel), std::move(dispatcher), runCount) {}

Eventive<Disposable> XYChartRenderer::Simulate(const PredefinedSignalSet& predefined, const Results::ResultSetPtr& results) {
    // X and Y are both chosen from this one transformed set, so Transform applies to them alike.
    Results::ResultSetPtr t = PresentationModule::Select(results, settings_.Transform, Results::ResultTransform());
    std::vector<Results::ResultValue<double>> xs = Results::ResultSetModule::DoubleValues(settings_.SeriesX(t)).ToVector();
    std::vector<Results::ResultValue<double>> ys = Results::ResultSetModule::DoubleValues(settings_.SeriesY(t)).ToVector();
    // Guards the xs[0] below; it is thrown by Simulate itself, before a history is recorded.
    if (xs.size() != 1) throw std::runtime_error(SingleXSeriesMessage);
    std::vector<std::string> yNames;
    yNames.reserve(ys.size());
    for (const auto& y : ys) yNames.push_back(y.Name());
    auto self = shared_from_this();
    return Eventive<Disposable>([self, predefined, x = std::move(xs[0]), ys = std::move(ys), yNames = std::move(yNames)](const Point& p) {
        // An unset filter lets every sample through.
        const Eventive<bool>& filter = self->settings_.Filter ? self->settings_.Filter : PresentationModule::AlwaysTrue();
        auto histories = XYChart::Record(p, predefined, x, ys, filter);
        const std::int32_t index = p.Run->Index;
        Eventive<Unit> draw([self, index, xName = x.Name(), yNames, histories = std::move(histories)](const Point& q) {
            // Skips reading and copying the histories when the image could not be stored.
            if (!self->CanDraw(index)) return Unit{};
            std::vector<XYChart::History::Data> data;
            data.reserve(histories.size());
            // Read at q, the point where the drawing runs, rather than at p, where the histories
            // had only begun.
            for (const auto& h : histories) data.push_back(SignalHistoryModule::Read(h).Invoke(q));
            self->Store(index, XYChart::Plot(xName, yNames, data, self->settings_.SeriesColors));
            return Unit{};
        });
        // Only wraps the drawing: it runs on disposal, not here.
        return EventiveModule::ToDisposable(std::move(draw)).Invoke(p);
    });
}

}  // namespace Simulation::Quendel::Experiments::Presentation
