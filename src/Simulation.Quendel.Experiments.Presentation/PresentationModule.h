#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "PanelContent.h"
#include "PlotModel.h"
#include "Simulation.Quendel.Experiments/IUiDispatcher.h"

// What the presentation providers share: chart sizes, headers, run titles, the standard chart
// model and the posting of a panel's new contents.
namespace Simulation::Quendel::Experiments::Presentation::PresentationModule {

inline constexpr const char* DefaultRunTitle = "$TITLE / Run $RUN_INDEX of $RUN_COUNT";

// Width x 5 / 8 in 32-bit integer arithmetic, truncated.
std::int32_t HeightOf(std::int32_t width);

// The template with every "$RUN_INDEX" replaced by k, then every "$RUN_COUNT" by n, then every
// "$TITLE" by the title.
std::string RunTitle(const std::string& pattern, std::int32_t k, std::int32_t n, const std::string& title);

// The title at weight 700, centred; then the description unless it is empty.
void AddChartHeader(PanelContent& content, const std::string& title, const std::string& description);
// A run's heading at weight 500, centred.
void AddRunTitle(PanelContent& content, const std::string& text);
// An image shown at width x height, left aligned.
void AddImage(PanelContent& content, std::shared_ptr<const PngImage> image, std::int32_t width, std::int32_t height);

// A chart with the horizontal axis titled as given, the vertical axis untitled, the legend outside
// at the bottom left and a white background.
PlotModel ChartModel(std::string horizontalTitle);

// Posts the replacement of the panel's children to the user interface thread without waiting.
// Nothing is posted when there is no panel or no dispatcher.
void PostContent(const std::shared_ptr<IResultPanel>& panel, const std::shared_ptr<IUiDispatcher>& dispatcher, PanelContent content);

}  // namespace Simulation::Quendel::Experiments::Presentation::PresentationModule
