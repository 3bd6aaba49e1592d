/*
 * Builds one CSV table with a line per run, holding the final values of the chosen series, and
 * shows it in a text box. Simulate agrees on the column names under a lock and subscribes to the
 * stop time, where the handler fills the row slot of its run. EndRendering asks Text for the whole
 * table and posts it with a title and a caption. Column names are shared by all runs, but each row
 * slot belongs to one run.
 */
#include "Simulation.Quendel.Experiments.Presentation/Panels/LastValueTablePanelProvider.h"

#include "Simulation.Quendel.Experiments.Presentation/PresentationModule.h"
#include "Simulation.Quendel.Results/ResultSet.h"
#include "platform/NumberText.h"

namespace Simulation::Quendel::Experiments::Presentation {

namespace {

// Sets a filter that accepts every run, so that rows are stored unless the user chooses otherwise.
LastValueTableSettings Defaults() {
    LastValueTableSettings s;
    s.Filter = PresentationModule::AlwaysTrue();
    return s;
}
using S = LastValueTableSettings;

}  // namespace

LastValueTablePanelProvider::LastValueTablePanelProvider(std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher)
    : PresentationProvider(std::move(panel), std::move(dispatcher), Defaults()) {}

std::string LastValueTablePanelProvider::LinkText() const { return settings_.Get(&S::LinkText); }
// Takes effect for renderers created afterwards, since each one works on its own snapshot.
void LastValueTablePanelProvider::SetWidth(std::int32_t width) { settings_.Set(&S::Width, width); }
// There is no stored height: it is worked out from the current width, just as EndRendering does
// from the snapshot's width.
std::int32_t LastValueTablePanelProvider::Height() const { return PresentationModule::HeightOf(Width()); }
std::string LastValueTablePanelProvider::Separator() const { return settings_.Get(&S::Separator); }

ExperimentRendererPtr LastValueTablePanelProvider::CreateRenderer(const std::shared_ptr<const ExperimentContext<ExperimentWriter>>& context) {
    return std::make_shared<LastValueTableRenderer>(settings_.Snapshot(), panel_, dispatcher_, context->Experiment->FormatInfo,
                                                    context->Experiment->RunCount);
}

// The slots start empty, which marks a run that has stored no row. A negative run count gives no
// slots at all.
LastValueTableRenderer::LastValueTableRenderer(LastValueTableSettings settings, std::shared_ptr<IResultPanel> panel,
                                               std::shared_ptr<IUiDispatcher> dispatcher, std::shared_ptr<const ExperimentFormatInfo> format,
                                               std::int32_t runCount)
    : PresentationRenderer(std::move(settings), std::move(panel), std::move(dispatcher)),
      format_(std::move(format)),
      rows_(static_cast<std::size_t>(std::max<std::int32_t>(runCount, 0))) {}

Eventive<Disposable> LastValueTableRenderer::Simulate(const PredefinedSignalSet& predefined, const Results::ResultSetPtr& results) {
    auto selected = PresentationModule::Split(
        Results::ResultSetModule::FormatStringValues(format_.get(), PresentationModule::Select(results, settings_.Transform, settings_.Series))
            .ToVector());
    {
        // Runs may get here at the same time, and all of them compare or set the same list of
        // names.
        std::lock_guard lock(mutex_);
        PresentationModule::FixNames(names_, selected.Names, TableLengthMessage);
    }
    auto self = shared_from_this();
    return PresentationModule::OnStopTime(predefined.SignalInStopTime, settings_.Filter, [self, data = std::move(selected.Data)](const double&, const Point& q) {
        const auto index = static_cast<std::size_t>(q.Run->Index);
        // An index outside the slots, a negative one included after the cast, is ignored. No lock
        // is taken, because the vector keeps its size and no other run writes this slot.
        if (index < self->rows_.size()) self->rows_[index] = PresentationModule::ReadAll(data, q);
    });
}

// The lock protects the names only. Rows are read without it, so call this when no run is still
// storing its row.
std::string LastValueTableRenderer::Text() const {
    const std::string separator = PresentationModule::CsvSeparator(settings_.Separator, format_.get());
    std::string text;
    {
        std::lock_guard lock(mutex_);
        PresentationModule::AppendCsvLine(text, "Run", names_, separator);
    }
    // The first column is the run index counted from 0, and empty slots are skipped. With three
    // runs of which the second stored nothing, the lines begin with 0 and 2.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i]) PresentationModule::AppendCsvLine(text, Tarnwell::NumberText::ToString(static_cast<std::int64_t>(i)), *rows_[i], separator);
    return text;
}

void LastValueTableRenderer::EndRendering() {
    PanelContent content;
    // The title alone: the description is not shown here.
    PresentationModule::AddChartHeader(content, settings_.Title, "");
    // One caption is enough here, whatever the number of runs, because they all share the one
    // table.
    PresentationModule::AddRunTitle(content, settings_.LinkText);
    PresentationModule::AddTextBox(content, Text(), settings_.Width, PresentationModule::HeightOf(settings_.Width));
    PresentationModule::PostContent(panel_, dispatcher_, std::move(content));
}

}  // namespace Simulation::Quendel::Experiments::Presentation
