/*
 * Writes the chosen series of every run as CSV text while the simulation goes on, one table per
 * run. The Eventive that Simulate returns does its work at the run's start point: it writes the
 * header line into that run's buffer and subscribes to the integration times, and each accepted
 * time appends a line. EndRendering puts each buffer into its own text box and posts the result.
 * Buffers are not locked, so each may be touched by its own run alone until that run has ended.
 */
#include "Simulation.Quendel.Experiments.Presentation/Panels/TablePanelProvider.h"

#include "Simulation.Quendel.Experiments.Presentation/PresentationModule.h"
#include "Simulation.Quendel.Results/FormatProvider.h"
#include "Simulation.Quendel.Results/ResultSet.h"
#include "platform/Checked.h"

namespace Simulation::Quendel::Experiments::Presentation {

namespace {

// Starts with a filter that accepts every grid time.
TablePanelSettings Defaults() {
    TablePanelSettings s;
    s.Filter = PresentationModule::AlwaysTrue();
    return s;
}
using S = TablePanelSettings;

}  // namespace

TablePanelProvider::TablePanelProvider(std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher)
    : PresentationProvider(std::move(panel), std::move(dispatcher), Defaults()) {}

std::string TablePanelProvider::LinkText() const { return settings_.Get(&S::LinkText); }
std::string TablePanelProvider::RunLinkText() const { return settings_.Get(&S::RunLinkText); }
void TablePanelProvider::SetWidth(std::int32_t width) { settings_.Set(&S::Width, width); }
// Unlike the last-value table, this height is a setting of its own, so SetWidth leaves it
// unchanged.
std::int32_t TablePanelProvider::Height() const { return settings_.Get(&S::Height); }
std::string TablePanelProvider::Separator() const { return settings_.Get(&S::Separator); }

ExperimentRendererPtr TablePanelProvider::CreateRenderer(const std::shared_ptr<const ExperimentContext<ExperimentWriter>>& context) {
    return std::make_shared<TablePanelRenderer>(settings_.Snapshot(), panel_, dispatcher_, context->Experiment->FormatInfo,
                                                context->Experiment->RunCount);
}

// All buffers are made here and the vector is not resized later. Simulate depends on that, as it
// keeps a pointer to an element. A negative run count gives no buffers.
TablePanelRenderer::TablePanelRenderer(TablePanelSettings settings, std::shared_ptr<IResultPanel> panel,
                                       std::shared_ptr<IUiDispatcher> dispatcher, std::shared_ptr<const ExperimentFormatInfo> format,
                                       std::int32_t runCount)
    : PresentationRenderer(std::move(settings), std::move(panel), std::move(dispatcher)),
      format_(std::move(format)),
      buffers_(static_cast<std::size_t>(std::max<std::int32_t>(runCount, 0))) {}

Eventive<Disposable> TablePanelRenderer::Simulate(const PredefinedSignalSet&, const Results::ResultSetPtr& results) {
    auto self = shared_from_this();
    // Nothing happens until the Eventive is invoked, because the run index is known only from the
    // point p. The lambda keeps both the renderer and the results alive until then.
    return Eventive<Disposable>([self, results](const Point& p) {
        const TablePanelSettings& s = self->settings_;
        const std::string separator = PresentationModule::CsvSeparator(s.Separator, self->format_.get());
        auto selected = PresentationModule::Split(
            Results::ResultSetModule::FormatStringValues(self->format_.get(), PresentationModule::Select(results, s.Transform, s.Series))
                .ToVector());
        const auto index = static_cast<std::size_t>(p.Run->Index);
        // Without a buffer for this run there is nothing to write to, so no subscription is made
        // and an empty Disposable is returned.
        if (index >= self->buffers_.size()) return Disposable::Empty();
        // The pointer stays valid because the handler below also holds self, which owns the
        // buffer.
        std::string* buffer = &self->buffers_[index];
        // The header goes in before the subscription, since the grid signal already fires at the
        // start time and its line must come second.
        PresentationModule::AppendCsvLine(*buffer, "time", selected.Names, separator);
        // A signal of this run's own, from the start point on: it fires at the start time too.
        Signal<double> grid = SignalModule::InIntegTimes().Invoke(p);
        // A filter cleared in the settings counts as one that accepts everything.
        Eventive<bool> filter = s.Filter ? s.Filter : PresentationModule::AlwaysTrue();
        // The filter is evaluated anew at each grid time, so it can pick out parts of a run; a
        // time it rejects leaves no line.
        return SignalModule::FilterC([filter](const double&) { return filter; }, grid)
            .SubscribeAt(p, [self, buffer, separator, data = std::move(selected.Data)](const double&, const Point& q) {
                // The time follows the current culture, not the experiment's format.
                PresentationModule::AppendCsvLine(*buffer, Results::CultureFormat::Current()->Number().Shortest(q.Time),
                                                  PresentationModule::ReadAll(data, q), separator);
            });
    });
}

const std::string& TablePanelRenderer::Text(std::int32_t runIndex) const {
    // An index without a buffer ends in an exception, not in an empty text. The result refers to
    // the renderer's own buffer, so it must not be used after the renderer is gone.
    return buffers_.at(Tarnwell::Checked::Index(runIndex, buffers_.size()));
}

void TablePanelRenderer::EndRendering() {
    PanelContent content;
    PresentationModule::AddChartHeader(content, settings_.Title, settings_.Description);
    const auto n = static_cast<std::int32_t>(buffers_.size());
    for (std::int32_t i = 1; i <= n; ++i) {
        // A single run has the plain link text as its caption; otherwise the caption is built from
        // the run's number, counted from 1.
        PresentationModule::AddRunTitle(content, n == 1 ? settings_.LinkText
                                                        : PresentationModule::RunLinkText(settings_.RunLinkText, i, n, settings_.LinkText));
        // Back to counting from 0: with n = 3, the box for i = 3 shows buffers_[2]. A run that
        // never started shows an empty box.
        PresentationModule::AddTextBox(content, buffers_[static_cast<std::size_t>(i - 1)], settings_.Width, settings_.Height);
    }
    PresentationModule::PostContent(panel_, dispatcher_, std::move(content));
}

}  // namespace Simulation::Quendel::Experiments::Presentation
