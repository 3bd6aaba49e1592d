#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Simulation.Quendel.Experiments.Presentation/PresentationProvider.h"
#include "Simulation.Quendel.Experiments/ExperimentFormatInfo.h"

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
class LastValueTablePanelProvider final : public PresentationProvider<LastValueTableSettings> {
public:
    LastValueTablePanelProvider(std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher);

    std::string LinkText() const;
    void SetWidth(std::int32_t width);
    std::int32_t Height() const;
    std::string Separator() const;

    ExperimentRendererPtr CreateRenderer(const std::shared_ptr<const ExperimentContext<ExperimentWriter>>& context) override;
};

// The renderer of one start: the column names under the renderer's lock, and one row slot per run
// index, written only by its own run.
class LastValueTableRenderer final : public PresentationRenderer<LastValueTableSettings>,
                                     public std::enable_shared_from_this<LastValueTableRenderer> {
public:
    LastValueTableRenderer(LastValueTableSettings settings, std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher,
                           std::shared_ptr<const ExperimentFormatInfo> format, std::int32_t runCount);

    Eventive<Disposable> Simulate(const PredefinedSignalSet& predefined, const Results::ResultSetPtr& results) override;
    void EndRendering() override;

    // The table as it stands: the header line, then a line per run that stored a row.
    std::string Text() const;

private:
    const std::shared_ptr<const ExperimentFormatInfo> format_;
    mutable std::mutex mutex_;
    std::vector<std::string> names_;
    std::vector<std::optional<std::vector<std::string>>> rows_;
};

}  // namespace Simulation::Quendel::Experiments::Presentation
