/*
 * Shows, for each run, the final values of the chosen series as "name = value" lines in a result
 * panel. The provider hands a snapshot of its settings and the experiment's run count to a new
 * renderer, which makes one cell per run. Simulate subscribes to the stop-time signal of a run,
 * and the handler fills that run's cell. EndRendering turns the cells into text blocks and posts
 * them to the panel, so it has to come after the runs have stored their values.
 */
#include "Simulation.Quendel.Experiments.Presentation/Panels/LastValuePanelProvider.h"

#include "Simulation.Quendel.Experiments.Presentation/PresentationModule.h"
#include "Simulation.Quendel.Results/ResultSet.h"

namespace Simulation::Quendel::Experiments::Presentation {

namespace {
using S = LastValuePanelSettings;
}  // namespace

LastValuePanelProvider::LastValuePanelProvider(std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher)
    : PresentationProvider(std::move(panel), std::move(dispatcher), S{}) {}


ExperimentRendererPtr LastValuePanelProvider::CreateRenderer(const std::shared_ptr<const ExperimentContext<ExperimentWriter>>& context) {
    // The snapshot fixes the settings for this start; later changes on the provider do not reach
    // this renderer.
    return std::make_shared<LastValuePanelRenderer>(settings_.Snapshot(), panel_, dispatcher_, context->Experiment->FormatInfo,
                                                    context->Experiment->RunCount);
}

// A negative run count is taken as 0, which leaves no cells. The vector is never resized
// afterwards, so runs can each write their own element without a lock.
LastValuePanelRenderer::LastValuePanelRenderer(LastValuePanelSettings settings, std::shared_ptr<IResultPanel> panel,
                                               std::shared_ptr<IUiDispatcher> dispatcher, std::shared_ptr<const ExperimentFormatInfo> format,
                                               std::int32_t runCount)
    : PresentationRenderer(std::move(settings), std::move(panel), std::move(dispatcher)),
      format_(std::move(format)),
      cells_(static_cast<std::size_t>(std::max<std::int32_t>(runCount, 0))) {}

Eventive<Disposable> LastValuePanelRenderer::Simulate(const PredefinedSignalSet& predefined, const Results::ResultSetPtr& results) {
    auto selected = PresentationModule::Split(
        Results::ResultSetModule::FormatStringValues(format_.get(), PresentationModule::Select(results, settings_.Transform, settings_.Series))
            .ToVector());
    // The handler holds a shared pointer to the renderer, so the cells outlive the subscription.
    // This needs the renderer to be owned by a shared_ptr, as CreateRenderer makes it.
    auto self = shared_from_this();
    return predefined.SignalInStopTime.Subscribe([self, selected = std::move(selected)](const double&, const Point& q) {
        const auto index = static_cast<std::size_t>(q.Run->Index);
        // A negative index becomes a huge unsigned number, so this one test turns away both ends
        // of the range.
        if (index >= self->cells_.size()) return;
        std::vector<std::string> texts = PresentationModule::ReadAll(selected.Data, q);
        Cell cell;
        cell.reserve(texts.size());
        // Names and data come from the same Split, so position i in the texts belongs to name i.
        for (std::size_t i = 0; i < texts.size(); ++i) cell.emplace_back(selected.Names[i], std::move(texts[i]));
        self->cells_[index] = std::move(cell);
    });
}

void LastValuePanelRenderer::EndRendering() {
    PanelContent content;
    PresentationModule::AddChartHeader(content, settings_.Title, settings_.Description);
    const auto n = static_cast<std::int32_t>(cells_.size());
    auto lines = [&](const Cell& cell) {
        for (const auto& [name, value] : cell) content.Controls.push_back(TextBlock{name + " = " + value, 400, HorizontalAlignment::Stretch, {}});
    };
    // A single run needs no run title: its lines follow the chart header directly.
    if (n == 1) {
        lines(cells_[0]);
    } else {
        for (std::int32_t i = 1; i <= n; ++i) {
            // Titles count runs from 1 while cells count from 0, so with n = 3 the title for i = 2
            // stands above cells_[1]. A run that stored nothing still gets its title, with no
            // lines under it.
            PresentationModule::AddRunTitle(content, PresentationModule::RunTitle(settings_.RunTitle, i, n, settings_.Title));
            lines(cells_[static_cast<std::size_t>(i - 1)]);
        }
    }
    PresentationModule::PostContent(panel_, dispatcher_, std::move(content));
}

}  // namespace Simulation::Quendel::Experiments::Presentation
