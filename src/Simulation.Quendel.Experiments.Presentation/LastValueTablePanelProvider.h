#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "PanelContent.h"
#include "SettingsCell.h"
#include "Simulation.Quendel.Experiments/ExperimentFormatInfo.h"
#include "Simulation.Quendel.Experiments/ExperimentWriter.h"
#include "Simulation.Quendel.Experiments/IExperimentProvider.h"
#include "Simulation.Quendel.Experiments/IUiDispatcher.h"
#include "Simulation.Quendel.Results/ResultTransform.h"

namespace Simulation::Quendel::Experiments::Presentation {

inline constexpr const char* TableLengthMessage =
    "Series of different lengths are returned for different runs when rendering the CSV table.";

// The settings of a last-value table, as a renderer takes them when it is made.
struct LastValueTableSettings {
    std::string Title = "Last Value Table";
    // Kept, but not shown.
    std::string Description = "This section contains the CSV data with the simulation results in final time points.";
    std::string LinkText = "Browse the CSV data";
    std::int32_t Width = 640;
    // Empty: ";" where the experiment's decimal separator is ",", else ",".
    std::string Separator;
    Results::ResultTransform Transform;
    Results::ResultTransform Series;
    Eventive<bool> Filter;
};

// The final values of all runs as one comma-separated table, one line per run, in a read-only
// text box.
class LastValueTablePanelProvider final : public IExperimentProvider<ExperimentWriter> {
public:
    LastValueTablePanelProvider(std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher);

    std::string Title() const;
    void SetTitle(std::string title);
    std::string Description() const;
    void SetDescription(std::string description);
    std::string LinkText() const;
    std::int32_t Width() const;
    void SetWidth(std::int32_t width);
    std::int32_t Height() const;
    std::string Separator() const;
    Results::ResultTransform Transform() const;
    Results::ResultTransform Series() const;
    void SetSeries(Results::ResultTransform series);
    Eventive<bool> Filter() const;

    ExperimentRendererPtr CreateRenderer(const std::shared_ptr<const ExperimentContext<ExperimentWriter>>& context) override;

private:
    const std::shared_ptr<IResultPanel> panel_;
    const std::shared_ptr<IUiDispatcher> dispatcher_;
    SettingsCell<LastValueTableSettings> settings_;
};

// The renderer of one start: the column names under the renderer's lock, and one row slot per run
// index, written only by its own run.
class LastValueTableRenderer final : public IExperimentRenderer, public std::enable_shared_from_this<LastValueTableRenderer> {
public:
    LastValueTableRenderer(LastValueTableSettings settings, std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher,
                           std::shared_ptr<const ExperimentFormatInfo> format, std::int32_t runCount);

    void BeginRendering() override {}
    Eventive<Disposable> Simulate(const PredefinedSignalSet& predefined, const Results::ResultSetPtr& results) override;
    void EndRendering() override;

    // The table as it stands: the header line, then a line per run that stored a row.
    std::string Text() const;

private:
    const LastValueTableSettings settings_;
    const std::shared_ptr<IResultPanel> panel_;
    const std::shared_ptr<IUiDispatcher> dispatcher_;
    const std::shared_ptr<const ExperimentFormatInfo> format_;
    mutable std::mutex mutex_;
    std::vector<std::string> names_;
    std::vector<std::optional<std::vector<std::string>>> rows_;
};

}  // namespace Simulation::Quendel::Experiments::Presentation
