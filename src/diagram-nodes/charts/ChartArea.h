#pragma once
#include <functional>
#include <memory>

#include "Simulation.Quendel.Experiments.Presentation/PanelContent.h"
#include "Tarnwell.Diagrams.Controls/IDiagramPanel.h"

namespace Tarnwell::Diagrams::Charts {

// The white area of a chart node in which a run's chart, table or text is shown: what the panel
// hosts over the node, and the result panel the providers' renderers fill. The widget side makes
// it; the nodes only hand it on.
class IChartArea {
public:
    virtual ~IChartArea() = default;
    // What the diagram panel hosts over the node; none when nothing can be shown.
    virtual std::shared_ptr<Controls::IOverlayContent> Content() const = 0;
    // Where the renderers put their output; none when nothing can be shown.
    virtual std::shared_ptr<::Simulation::Quendel::Experiments::Presentation::IResultPanel> ResultPanel() const = 0;
};

namespace ChartAreaModule {
using Maker = std::function<std::shared_ptr<IChartArea>()>;
// Installed once by the widget side at start-up; none removes it.
void SetMaker(Maker maker);
// A new area from the installed maker; without one, an area that shows nothing.
std::shared_ptr<IChartArea> Create();
}  // namespace ChartAreaModule

}  // namespace Tarnwell::Diagrams::Charts
