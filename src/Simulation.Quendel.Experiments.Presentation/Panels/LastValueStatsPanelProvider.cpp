/*
 * Gathers the final values of the chosen series over all runs into one running summary per series
 * and shows each summary as a small grid. The runs share one list of names and one list of
 * statistics, both guarded by the renderer's mutex. Simulate sets up the lists and subscribes to
 * the stop time, where the handler appends the run's values. EndRendering reads the lists under
 * the same mutex and posts the grids, so runs that finish after it are not counted in them.
 */
#include "Simulation.Quendel.Experiments.Presentation/Panels/LastValueStatsPanelProvider.h"

#include "Simulation.Quendel.Experiments.Presentation/PresentationModule.h"
#include "Simulation.Quendel.Results/ResultFormatInfo.h"
#include "Simulation.Quendel.Results/ResultSet.h"
#include "platform/NumberText.h"

namespace Simulation::Quendel::Experiments::Presentation {

namespace {

// The filter has no useful default in the struct itself, so it is set here to one that lets every
// run through.
LastValueStatsSettings Defaults() {
    LastValueStatsSettings s;
    s.Filter = PresentationModule::AlwaysTrue();
    return s;
}
using S = LastValueStatsSettings;

// The text the format gives for a standard quantity; empty where it has none.
std::string Label(const Results::IFormatProvider* format, Results::ResultIdCase id) {
    // A missing format and a format without result texts end the same way: an empty label, with
    // the value still shown beside it.
    const Results::ResultFormatInfo* info = format ? Results::ResultFormatInfo::From(*format) : nullptr;
    if (!info) return {};
    return info->GetDescription(id).value_or("");
}

}  // namespace

LastValueStatsPanelProvider::LastValueStatsPanelProvider(std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher)
    : PresentationProvider(std::move(panel), std::move(dispatcher), Defaults()) {}


ExperimentRendererPtr LastValueStatsPanelProvider::CreateRenderer(const std::shared_ptr<const ExperimentContext<ExperimentWriter>>& context) {
    return std::make_shared<LastValueStatsRenderer>(settings_.Snapshot(), panel_, dispatcher_, context->Experiment->FormatInfo);
}

LastValueStatsRenderer::LastValueStatsRenderer(LastValueStatsSettings settings, std::shared_ptr<IResultPanel> panel,
                                               std::shared_ptr<IUiDispatcher> dispatcher, std::shared_ptr<const ExperimentFormatInfo> format)
    : PresentationRenderer(std::move(settings), std::move(panel), std::move(dispatcher)), format_(std::move(format)) {}

Eventive<Disposable> LastValueStatsRenderer::Simulate(const PredefinedSignalSet& predefined, const Results::ResultSetPtr& results) {
    auto selected = PresentationModule::Split(
        Results::ResultSetModule::DoubleStatsChoiceValues(PresentationModule::Select(results, settings_.Transform, settings_.Series)).ToVector());
    {
        // Simulate is called per run on a shared renderer, so names and statistics are set up
        // under the lock. When FixNames returns true, the statistics get one empty summary per
        // name, which keeps both lists the same length.
        std::lock_guard lock(mutex_);
        if (PresentationModule::FixNames(names_, selected.Names, StatsLengthMessage))
            stats_.assign(selected.Names.size(), SamplingStatsModule::EmptyDoubles);
    }
    auto self = shared_from_this();
    // Only the data is moved into the handler; the names had to be used above, before this point.
    return PresentationModule::OnStopTime(predefined.SignalInStopTime, settings_.Filter, [self, data = std::move(selected.Data)](const double&, const Point& q) {
        // The values are read before the lock is taken, so that runs hold each other up only while
        // they append.
        std::vector<Results::DoubleStatsChoice> finals = PresentationModule::ReadAll(data, q);
        std::lock_guard lock(self->mutex_);
        // AppendChoice returns a new summary, which replaces the old one. Read and replacement
        // must stay under one lock, or two runs ending together could lose one of their values.
        for (std::size_t i = 0; i < finals.size() && i < self->stats_.size(); ++i) self->stats_[i] = self->stats_[i].AppendChoice(finals[i]);
    });
}

void LastValueStatsRenderer::EndRendering() {
    PanelContent content;
    // Margins are given as left, top, right, bottom: here 20 above the title and 10 below it.
    content.Controls.push_back(TextBlock{settings_.Title, 500, HorizontalAlignment::Center, {0, 20, 0, 10}});
    if (!settings_.Description.empty())
        content.Controls.push_back(TextBlock{settings_.Description, 400, HorizontalAlignment::Stretch, {0, 10, 0, 10}});
    const Results::IFormatProvider* format = format_.get();
    const Tarnwell::NumberText::NumberFormat& number = Results::FormatProviderModule::NumberFormatOf(format);
    using Id = Results::ResultIdCase;
    {
        // The lock covers only the building of the grids and is released before the content is
        // posted.
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < names_.size() && i < stats_.size(); ++i) {
        const DoubleSamplingStats& s = stats_[i];
        // The four measures use the experiment's number format, while the count is an integer and
        // is written as plain digits.
        StatsGrid grid{names_[i],
                       {{Label(format, Id::SamplingStatsMeanId), number.Shortest(s.Mean())},
                        {Label(format, Id::SamplingStatsDeviationId), number.Shortest(s.Deviation())},
                        {Label(format, Id::SamplingStatsMinimumId), number.Shortest(s.Minimum())},
                        {Label(format, Id::SamplingStatsMaximumId), number.Shortest(s.Maximum())},
                        {Label(format, Id::SamplingStatsCountId), Tarnwell::NumberText::ToString(s.Count())}},
                       settings_.Width,
                       {10, 10, 0, 10}};
        content.Controls.emplace_back(std::move(grid));
    }
    }
    PresentationModule::PostContent(panel_, dispatcher_, std::move(content));
}

}  // namespace Simulation::Quendel::Experiments::Presentation
