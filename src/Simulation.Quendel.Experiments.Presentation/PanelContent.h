#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "PlotModel.h"

namespace Simulation::Quendel::Experiments::Presentation {

// A PNG image in memory with its size in pixels.
struct PngImage {
    std::vector<std::uint8_t> Bytes;
    std::int32_t PixelWidth = 0;
    std::int32_t PixelHeight = 0;
};

enum class HorizontalAlignment : std::int32_t { Stretch = 0, Left = 1, Center = 2 };

struct Thickness {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    friend bool operator==(const Thickness&, const Thickness&) = default;
};

// A line of text; the text is shown as plain text, never as markup.
struct TextBlock {
    std::string Text;
    std::int32_t FontWeight = 400;
    HorizontalAlignment Alignment = HorizontalAlignment::Stretch;
    Thickness Margin;
};

// An image shown at Width x Height device-independent pixels. A chart's image keeps the plot it
// was drawn from, so that a view that zooms can draw it afresh at its own resolution.
struct ImageBlock {
    std::shared_ptr<const PngImage> Image;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    HorizontalAlignment Alignment = HorizontalAlignment::Left;
    std::shared_ptr<const PlotModel> Plot;
};

// A read-only box of plain text that the user can select and copy, Width x Height pixels.
struct TextBox {
    std::string Text;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    HorizontalAlignment Alignment = HorizontalAlignment::Left;
    Thickness Margin;
};

// A grid of two equal columns, aligned top and left: the name on the first row across both
// columns at weight 500, then one label and value per row, all plain text.
struct StatsGrid {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Rows;
    std::int32_t Width = 0;
    Thickness Margin;
};

using PanelControl = std::variant<TextBlock, ImageBlock, TextBox, StatsGrid>;

// What a renderer puts into its result panel, in order. Plain data: made on any thread, turned into
// controls on the user interface thread.
struct PanelContent {
    std::vector<PanelControl> Controls;
};

// The target panel of a provider: a container whose children a renderer replaces. Its operation is
// called only on the user interface thread.
class IResultPanel {
public:
    virtual ~IResultPanel() = default;
    // Removes all children, then adds the controls of content in order.
    virtual void ReplaceChildren(const PanelContent& content) = 0;
};

}  // namespace Simulation::Quendel::Experiments::Presentation
