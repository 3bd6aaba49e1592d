#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Simulation.Quendel.Experiments.Presentation/PanelContent.h"
#include "Tarnwell.Diagrams.Controls/rendering/Shapes.h"
#include "model/geometry/Point.h"
#include "model/geometry/Rect.h"

namespace Tarnwell::Diagrams::Charts {

// The white area of a chart node in which a run's chart, table or text is shown: the drawing the
// node puts on the diagram's canvas at its own depth, the result panel the providers' renderers
// fill, and the scroll bars of content larger than the area. The platform side makes it; the
// node only hands it on. Points and boxes are in diagram coordinates; the box is where the area
// lies.
class IChartArea {
public:
    virtual ~IChartArea() = default;
    // What the node draws in its area; none when nothing can be shown.
    virtual std::shared_ptr<const Controls::Rendering::IDrawing> Drawing() const = 0;
    // Where the renderers put their output; none when nothing can be shown.
    virtual std::shared_ptr<::Simulation::Quendel::Experiments::Presentation::IResultPanel> ResultPanel() const = 0;
    // Called on the user interface thread whenever what the drawing shows changes; none stops it.
    virtual void SetChanged(std::function<void()> changed) { (void)changed; }

    // Whether a press at the point would take hold of a scroll bar.
    virtual bool IsOnScrollBar(const Geometric::Point& p, const Geometric::Rect& box) const {
        (void)p;
        (void)box;
        return false;
    }
    // A press: true when a scroll bar takes it, and with it the moves up to the release.
    virtual bool PressScrollBar(const Geometric::Point& p, const Geometric::Rect& box) {
        (void)p;
        (void)box;
        return false;
    }
    virtual void DragScrollBar(const Geometric::Point& p, const Geometric::Rect& box) {
        (void)p;
        (void)box;
    }
    virtual void ReleaseScrollBar() {}
    // A turn of the wheel in notches at the point, positive towards the end of the content:
    // true when a text box or the area scrolled.
    virtual bool Wheel(const Geometric::Point& p, const Geometric::Rect& box, double across, double down) {
        (void)p;
        (void)box;
        (void)across;
        (void)down;
        return false;
    }
    // Selecting lines of a text box by a press on its text and a drag: true when the press is on
    // a box's text, and with it the moves up to the release.
    virtual bool PressText(const Geometric::Point& p, const Geometric::Rect& box) {
        (void)p;
        (void)box;
        return false;
    }
    virtual void DragText(const Geometric::Point& p, const Geometric::Rect& box) {
        (void)p;
        (void)box;
    }
    virtual void ReleaseText() {}
    // The text of the text box at the point (its selected lines when it has some), as it is
    // shown; empty elsewhere.
    virtual std::string TextAt(const Geometric::Point& p, const Geometric::Rect& box) const {
        (void)p;
        (void)box;
        return {};
    }
};

namespace ChartAreaModule {
using Maker = std::function<std::shared_ptr<IChartArea>()>;
// Installed once by the platform side at start-up; none removes it.
void SetMaker(Maker maker);
// A new area from the installed maker; without one, an area that shows nothing.
std::shared_ptr<IChartArea> Create();
}  // namespace ChartAreaModule

}  // namespace Tarnwell::Diagrams::Charts
