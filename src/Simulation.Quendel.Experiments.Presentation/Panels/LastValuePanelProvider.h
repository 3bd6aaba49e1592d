#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Simulation.Quendel.Experiments.Presentation/PresentationProvider.h"
#include "Simulation.Quendel.Experiments/ExperimentFormatInfo.h"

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
class LastValuePanelProvider final : public PresentationProvider<LastValuePanelSettings> {
public:
    LastValuePanelProvider(std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher);

    ExperimentRendererPtr CreateRenderer(const std::shared_ptr<const ExperimentContext<ExperimentWriter>>& context) override;
};

// The renderer of one start: one cell per run index, written only by its own run.
class LastValuePanelRenderer final : public PresentationRenderer<LastValuePanelSettings>,
                                     public std::enable_shared_from_this<LastValuePanelRenderer> {
public:
    LastValuePanelRenderer(LastValuePanelSettings settings, std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher,
                           std::shared_ptr<const ExperimentFormatInfo> format, std::int32_t runCount);

    Eventive<Disposable> Simulate(const PredefinedSignalSet& predefined, const Results::ResultSetPtr& results) override;
    void EndRendering() override;

private:
    using Cell = std::vector<std::pair<std::string, std::string>>;

    const std::shared_ptr<const ExperimentFormatInfo> format_;
    std::vector<Cell> cells_;
};

}  // namespace Simulation::Quendel::Experiments::Presentation
