/*
 * Splits a chart area into two halves that share one panel object: a content that creates the
 * scroll area with its white container, and a result panel that fills the container. The content
 * hands its container to the panel while the widget is being created, so anything posted before
 * that moment is dropped, not queued. RegisterChartArea installs a maker that builds a new pair
 * for each area.
 */
#include "diagram-nodes/charts/view/ChartAreaWidget.h"

#include <QPalette>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "Simulation.Quendel.Experiments.Presentation/Widgets/QtResultPanel.h"
#include "Tarnwell.Diagrams.Controls/panel/OverlayHost.h"
#include "diagram-nodes/charts/ChartArea.h"

namespace Tarnwell::Diagrams::Charts::View {

namespace {

namespace P = ::Simulation::Quendel::Experiments::Presentation;

// The result panel of one area: it fills the container once the area's widget exists, and does
// nothing before or after (a post from an earlier run finds the container gone).
class ContainerPanel final : public P::IResultPanel {
public:
    // A second call replaces the inner panel, so later posts go to the newest container only.
    void SetContainer(QWidget* container) { inner_ = std::make_unique<P::Widgets::QtResultPanel>(container); }
    void ReplaceChildren(const P::PanelContent& content) override {
        if (inner_) inner_->ReplaceChildren(content);
    }

private:
    std::unique_ptr<P::Widgets::QtResultPanel> inner_;
};

class AreaContent final : public Controls::Platform::WidgetContent {
public:
    explicit AreaContent(std::shared_ptr<ContainerPanel> panel) : panel_(std::move(panel)) {}

    QWidget* CreateWidget(QWidget* parent) override {
        auto* area = new QScrollArea(parent);
        area->setFocusPolicy(Qt::NoFocus);
        area->setFrameShape(QFrame::NoFrame);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The container grows with the viewport when there is room; the bars appear once its
        // minimum size no longer fits.
        area->setWidgetResizable(true);
        auto* container = new QWidget;
        container->setAutoFillBackground(true);
        QPalette palette = container->palette();
        palette.setColor(QPalette::Window, QColor(255, 255, 255, 255));
        container->setPalette(palette);
        area->viewport()->setAutoFillBackground(true);
        area->viewport()->setPalette(palette);
        // The container was made without a parent; the scroll area takes ownership of it here.
        area->setWidget(container);
        panel_->SetContainer(container);
        return area;
    }

private:
    std::shared_ptr<ContainerPanel> panel_;
};

class WidgetArea final : public IChartArea {
public:
    // The panel is declared before the content, so it already exists when the content takes its
    // share of it.
    WidgetArea() : panel_(std::make_shared<ContainerPanel>()), content_(std::make_shared<AreaContent>(panel_)) {}
    std::shared_ptr<Controls::IOverlayContent> Content() const override { return content_; }
    std::shared_ptr<P::IResultPanel> ResultPanel() const override { return panel_; }

private:
    std::shared_ptr<ContainerPanel> panel_;
    std::shared_ptr<AreaContent> content_;
};

}  // namespace

void RegisterChartArea() {
    ChartAreaModule::SetMaker([]() -> std::shared_ptr<IChartArea> { return std::make_shared<WidgetArea>(); });
}

}  // namespace Tarnwell::Diagrams::Charts::View
