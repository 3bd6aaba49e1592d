#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Simulation.Quendel.Experiments.Presentation/PresentationProvider.h"
#include "Simulation.Quendel.Experiments/ExperimentFormatInfo.h"

namespace Simulation::Quendel::Experiments::Presentation {

// The settings of a time-series table, as a renderer takes them when it is made.
struct TablePanelSettings {
    std::string Title = "Table";
    std::string Description = "This section contains the CSV data with the simulation results.";
    std::string LinkText = "Browse the CSV data";
    std::string RunLinkText = "$LINK / Run $RUN_INDEX of $RUN_COUNT";
    std::int32_t Width = 640;
    // Stored: it does not follow the width.
    std::int32_t Height = 480;
    // Empty: ";" where the experiment's decimal separator is ",", else ",".
    std::string Separator;
    Results::ResultTransform Transform;
    Results::ResultTransform Series;
    Eventive<bool> Filter;
};

// For every run, a comma-separated table of the chosen series over time, one line per grid time,
// each in a read-only text box under its caption.
class TablePanelProvider final : public PresentationProvider<TablePanelSettings> {
public:
    TablePanelProvider(std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher);

    std::string LinkText() const;
    std::string RunLinkText() const;
    void SetWidth(std::int32_t width);
    std::int32_t Height() const;
    std::string Separator() const;

    ExperimentRendererPtr CreateRenderer(const std::shared_ptr<const ExperimentContext<ExperimentWriter>>& context) override;
};

// The renderer of one start: one text buffer per run index, appended to only by its own run.
class TablePanelRenderer final : public PresentationRenderer<TablePanelSettings>, public std::enable_shared_from_this<TablePanelRenderer> {
public:
    TablePanelRenderer(TablePanelSettings settings, std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher,
                       std::shared_ptr<const ExperimentFormatInfo> format, std::int32_t runCount);

    Eventive<Disposable> Simulate(const PredefinedSignalSet& predefined, const Results::ResultSetPtr& results) override;
    void EndRendering() override;

    // The table of a run; read once the run has ended.
    const std::string& Text(std::int32_t runIndex) const;

private:
    const std::shared_ptr<const ExperimentFormatInfo> format_;
    std::vector<std::string> buffers_;
};

}  // namespace Simulation::Quendel::Experiments::Presentation
