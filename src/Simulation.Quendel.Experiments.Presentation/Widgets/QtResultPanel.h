#pragma once
#include <QPointer>

#include "Simulation.Quendel.Experiments.Presentation/PanelContent.h"

class QWidget;

namespace Simulation::Quendel::Experiments::Presentation::Widgets {

// A result panel over a container widget: its children become labels for the texts and images of
// the content, stacked top to bottom. Used on the user interface thread only. The container is
// watched, not owned: once it is destroyed, replacing its children does nothing.
class QtResultPanel final : public IResultPanel {
public:
    explicit QtResultPanel(QWidget* container);
    void ReplaceChildren(const PanelContent& content) override;

private:
    QPointer<QWidget> container_;
};

}  // namespace Simulation::Quendel::Experiments::Presentation::Widgets
