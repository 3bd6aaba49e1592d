#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PanelContent.h"
#include "SettingsCell.h"
#include "Simulation.Quendel.Experiments/ExperimentFormatInfo.h"
#include "Simulation.Quendel.Experiments/ExperimentWriter.h"
#include "Simulation.Quendel.Experiments/IExperimentProvider.h"
#include "Simulation.Quendel.Experiments/IUiDispatcher.h"
#include "Simulation.Quendel.Results/ResultTransform.h"

namespace Simulation::Quendel::Experiments::Presentation {

// The settings of a last-value panel, as a renderer takes them when it is made.
struct LastValuePanelSettings {
    std::string Title = "The Last Values";
    std::string RunTitle = "$TITLE / Run $RUN_INDEX of $RUN_COUNT";
    std::string Description = "It shows the values in the final time point(s).";
    Results::ResultTransform Transform;
    Results::ResultTransform Series;
};

// The values the chosen series have in the final time point of each run, as lines "name = value".
class LastValuePanelProvider final : public IExperimentProvider<ExperimentWriter> {
public:
    LastValuePanelProvider(std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher);

    std::string Title() const;
    void SetTitle(std::string title);
    std::string RunTitle() const;
    std::string Description() const;
    void SetDescription(std::string description);
    Results::ResultTransform Transform() const;
    Results::ResultTransform Series() const;
    void SetSeries(Results::ResultTransform series);

    ExperimentRendererPtr CreateRenderer(const std::shared_ptr<const ExperimentContext<ExperimentWriter>>& context) override;

private:
    const std::shared_ptr<IResultPanel> panel_;
    const std::shared_ptr<IUiDispatcher> dispatcher_;
    SettingsCell<LastValuePanelSettings> settings_;
};

// The renderer of one start: one cell per run index, written only by its own run.
class LastValuePanelRenderer final : public IExperimentRenderer, public std::enable_shared_from_this<LastValuePanelRenderer> {
public:
    LastValuePanelRenderer(LastValuePanelSettings settings, std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher,
                           std::shared_ptr<const ExperimentFormatInfo> format, std::int32_t runCount);

    void BeginRendering() override {}
    Eventive<Disposable> Simulate(const PredefinedSignalSet& predefined, const Results::ResultSetPtr& results) override;
    void EndRendering() override;

private:
    using Cell = std::vector<std::pair<std::string, std::string>>;

    const LastValuePanelSettings settings_;
    const std::shared_ptr<IResultPanel> panel_;
    const std::shared_ptr<IUiDispatcher> dispatcher_;
    const std::shared_ptr<const ExperimentFormatInfo> format_;
    std::vector<Cell> cells_;
};

}  // namespace Simulation::Quendel::Experiments::Presentation
