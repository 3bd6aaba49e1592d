#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Color.h"
#include "PanelContent.h"
#include "SettingsCell.h"
#include "Simulation.Quendel.Experiments/ExperimentWriter.h"
#include "Simulation.Quendel.Experiments/IExperimentProvider.h"
#include "Simulation.Quendel.Experiments/IUiDispatcher.h"
#include "Simulation.Quendel.Results/ResultTransform.h"

namespace Simulation::Quendel::Experiments::Presentation {

// What every presentation provider is: its target panel, the dispatcher that reaches the user
// interface thread, and settings S that each start takes whole. The accessors of the settings
// that providers share are here, each present where S has the field; a provider adds the rest.
// Without a panel (or a dispatcher) the experiment still runs and nothing is posted.
template <typename S>
class PresentationProvider : public IExperimentProvider<ExperimentWriter> {
public:
    std::string Title() const { return settings_.Get(&S::Title); }
    void SetTitle(std::string title) { settings_.Set(&S::Title, std::move(title)); }
    std::string Description() const { return settings_.Get(&S::Description); }
    void SetDescription(std::string description) { settings_.Set(&S::Description, std::move(description)); }
    Results::ResultTransform Transform() const { return settings_.Get(&S::Transform); }

    std::string RunTitle() const
        requires requires { &S::RunTitle; }
    {
        return settings_.Get(&S::RunTitle);
    }
    std::int32_t Width() const
        requires requires { &S::Width; }
    {
        return settings_.Get(&S::Width);
    }
    Eventive<bool> Filter() const
        requires requires { &S::Filter; }
    {
        return settings_.Get(&S::Filter);
    }
    Results::ResultTransform Series() const
        requires requires { &S::Series; }
    {
        return settings_.Get(&S::Series);
    }
    void SetSeries(Results::ResultTransform series)
        requires requires { &S::Series; }
    {
        settings_.Set(&S::Series, std::move(series));
    }
    std::vector<Color> SeriesColors() const
        requires requires { &S::SeriesColors; }
    {
        return settings_.Get(&S::SeriesColors);
    }

protected:
    PresentationProvider(std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher, S defaults)
        : panel_(std::move(panel)), dispatcher_(std::move(dispatcher)), settings_(std::move(defaults)) {}

    const std::shared_ptr<IResultPanel> panel_;
    const std::shared_ptr<IUiDispatcher> dispatcher_;
    SettingsCell<S> settings_;
};

// What every renderer keeps of its provider: the settings its start began with, the panel and
// the dispatcher. Beginning does nothing for any of them.
template <typename S>
class PresentationRenderer : public IExperimentRenderer {
public:
    void BeginRendering() override {}

protected:
    PresentationRenderer(S settings, std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher)
        : settings_(std::move(settings)), panel_(std::move(panel)), dispatcher_(std::move(dispatcher)) {}

    const S settings_;
    const std::shared_ptr<IResultPanel> panel_;
    const std::shared_ptr<IUiDispatcher> dispatcher_;
};

}  // namespace Simulation::Quendel::Experiments::Presentation
