#include "PresentationModule.h"

#include "platform/Checked.h"
#include "platform/NumberText.h"

namespace Simulation::Quendel::Experiments::Presentation::PresentationModule {

namespace {
std::string ReplaceAll(std::string s, const std::string& what, const std::string& with) {
    std::size_t at = 0;
    while ((at = s.find(what, at)) != std::string::npos) {
        s.replace(at, what.size(), with);
        at += with.size();
    }
    return s;
}
}  // namespace

std::int32_t HeightOf(std::int32_t width) { return Tarnwell::Checked::WrapMul(width, 5) / 8; }

std::string RunTitle(const std::string& pattern, std::int32_t k, std::int32_t n, const std::string& title) {
    std::string s = ReplaceAll(pattern, "$RUN_INDEX", Tarnwell::NumberText::ToString(k));
    s = ReplaceAll(std::move(s), "$RUN_COUNT", Tarnwell::NumberText::ToString(n));
    return ReplaceAll(std::move(s), "$TITLE", title);
}

void AddChartHeader(PanelContent& content, const std::string& title, const std::string& description) {
    content.Controls.push_back(TextBlock{title, 700, HorizontalAlignment::Center, {0, 20, 0, 10}});
    if (!description.empty()) content.Controls.push_back(TextBlock{description, 400, HorizontalAlignment::Stretch, {0, 10, 0, 10}});
}

void AddRunTitle(PanelContent& content, const std::string& text) {
    content.Controls.push_back(TextBlock{text, 500, HorizontalAlignment::Center, {0, 10, 0, 10}});
}

void AddImage(PanelContent& content, std::shared_ptr<const PngImage> image, std::int32_t width, std::int32_t height) {
    content.Controls.push_back(ImageBlock{std::move(image), width, height, HorizontalAlignment::Left});
}

PlotModel ChartModel(std::string horizontalTitle) {
    PlotModel model;
    model.HorizontalAxis = LinearAxis{AxisPosition::Bottom, std::move(horizontalTitle)};
    model.VerticalAxis = LinearAxis{AxisPosition::Left, {}};
    return model;
}

void PostContent(const std::shared_ptr<IResultPanel>& panel, const std::shared_ptr<IUiDispatcher>& dispatcher, PanelContent content) {
    if (!panel || !dispatcher) return;
    dispatcher->Post([panel, content = std::move(content)] { panel->ReplaceChildren(content); });
}

}  // namespace Simulation::Quendel::Experiments::Presentation::PresentationModule
