#pragma once
#include <memory>

#include "Tarnwell.Diagrams.Controls/rendering/Canvas.h"

namespace Tarnwell::Diagrams::Controls {

class Diagram;

// The canvas in diagram coordinates (its transform is the panel's zoom and offset). Its
// children, in order: BasicContent, where nodes draw, and an empty canvas; transient overlays
// (the rubber band, a dragged selection) are added after them.
class DiagramContent final : public Rendering::Canvas {
public:
    explicit DiagramContent(Controls::Diagram& diagram);

    Controls::Diagram& Diagram() const { return diagram_; }
    Rendering::Canvas& BasicContent() const { return *basic_; }

private:
    Controls::Diagram& diagram_;
    std::shared_ptr<Rendering::Canvas> basic_;
};

}  // namespace Tarnwell::Diagrams::Controls
