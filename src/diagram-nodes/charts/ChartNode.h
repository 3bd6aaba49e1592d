#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Simulation.Quendel.Experiments.Iterations/IExperimentComponent.h"
#include "Simulation.Quendel.Experiments/ExperimentWriter.h"
#include "Tarnwell.Diagrams.Controls/IDiagramPanel.h"
#include "Tarnwell.Diagrams.Controls/IOwnScrolling.h"
#include "diagram-nodes/charts/AxisNode.h"
#include "diagram-nodes/charts/ChartArea.h"

namespace Tarnwell::Diagrams::Charts {

// Adds nothing: the step of the chain between the settings and the drawing.
class ResultNode : public AxisNode {
public:
    using AxisNode::AxisNode;
};

// The rectangle of a result diagram that shows a run's results: a blue header strip over a
// white area. The area is drawn with the node, at its depth in the diagram, below the header;
// each run renders into a new, empty area. The chart tool places a new chart with its top-left
// corner at the pointer, or over the rectangle dragged from the press to the release.
class ChartNode : public ResultNode {
public:
    static constexpr double HeaderHeight = 7;
    static Geometric::Size PreferredSize() { return {500, 380}; }

    ChartNode(std::string id, const Graphs::NodeFactory& factory);
    ~ChartNode() override;

    // Creates the chart area, when a diagram panel shows the node and there is none.
    void AttachChart();
    // Removes the chart area, when a diagram panel shows the node.
    void DetachChart();
    // The panel of the diagram view that shows the node; none otherwise.
    Controls::IDiagramPanel* GetDiagramPanel() const;
    // The result names of the plotted variables that have a variable, in plotted order.
    std::vector<std::string> GetChartSeries() const;
    // Where the area lies: the node's rectangle below the header strip.
    Geometric::Rect ChartHostBounds() const;

    const std::shared_ptr<IChartArea>& ChartPanel() const { return chartPanel_; }
    Events::Multicast<Events::EventArgs>& ChartChanging() { return chartChanging_; }
    Events::Multicast<Events::EventArgs>& ChartChanged() { return chartChanged_; }

    Geometric::Size DefaultSize() const override { return PreferredSize(); }

    // Draws the area, the header strip and, while the node is selected, a dashed outline, all at
    // the node's depth; takes the pointer on the area's scroll bars and while the node is placed.
    class SubDiagramComponent : public Nodes::FrameNode::SubDiagramComponent, public Controls::IOwnScrolling {
    public:
        explicit SubDiagramComponent(ChartNode& node) : FrameNode::SubDiagramComponent(node), chart_(node) {}
        bool OnWheel(const Geometric::Point& p, double across, double down) override;
        std::string CopiedText(const Geometric::Point& p) const override;
        Controls::Rendering::Renderable Render() const override;
        // Also over a scroll bar and while dragging one, so that a press there moves no node.
        bool IsResizing() const override;

        void OnMouseDown(Controls::DiagramMouseEventArgs& e) override;
        void OnMouseMove(Controls::DiagramMouseEventArgs& e) override;
        void OnMouseUp(Controls::DiagramMouseEventArgs& e) override;
        void OnMouseLeave(Controls::DiagramEventArgs& e) override;

    private:
        Controls::Rendering::Renderable RenderArea() const;
        Controls::Rendering::Renderable RenderHeader() const;
        Controls::Rendering::Renderable RenderOutline() const;
        // While the node is being placed: it follows the pointer, or spans the dragged rectangle.
        void Place(const Controls::DiagramMouseEventArgs& e);

        ChartNode& chart_;
        // The press of a placement, on the grid.
        std::optional<Geometric::Point> anchor_;
        bool overScrollBar_ = false;
        bool scrolling_ = false;
        // A press on a table's text selects its lines up to the release.
        bool selectingText_ = false;
    };

protected:
    void OnSelectedChanged(Graphs::NodeRangeEventArgs& args) override;
    void OnAttachedChanging(Graphs::NodeRangeEventArgs& args) override;
    void OnAttachedChanged(Graphs::NodeRangeEventArgs& args) override;
    void OnSolutionEnter(Events::EventArgs& args) override;
    void OnSolutionLeave(Events::EventArgs& args) override;
    std::unique_ptr<Controls::DiagramComponent> CreateDiagramComponent(Components::GeometricComponent& geometric) override;
    virtual void OnChartChanging(Events::EventArgs& e) { chartChanging_.Invoke(e); }
    virtual void OnChartChanged(Events::EventArgs& e) { chartChanged_.Invoke(e); }

private:
    void OnDiagramChanged();
    // Lets go of the area, without the chart events.
    void DropChart();

    std::shared_ptr<IChartArea> chartPanel_;
    Events::Multicast<Events::EventArgs> chartChanging_, chartChanged_;
};

// Redraws the plot contents whenever its chart area changes.
class GraphNode : public ChartNode {
public:
    using ChartNode::ChartNode;

protected:
    void OnChartChanged(Events::EventArgs& e) override;
};

using ExperimentComponent =
    ::Simulation::Quendel::Experiments::Iterations::IExperimentComponent<::Simulation::Quendel::Experiments::ExperimentWriter>;

// The chart node of the kind "Tarnwell.Graphs.Graph": its first layer is the plot layer, and at
// the start of a run it contributes the presentation provider of its plot type.
class GraphNodeEntity final : public GraphNode, public ExperimentComponent {
public:
    using GraphNode::GraphNode;

    Graphs::NodeFactory& Factory() const override;
    // The first layer; a node made otherwise than by its factory may have none.
    PlotLayer& GetPlotLayer() const override;
    // Replaces the chart area by a new one, then appends the provider of the plot type (none for
    // an XY chart without names).
    void AddExperimentProviders(::Simulation::Quendel::Experiments::Iterations::ProviderList<
                                ::Simulation::Quendel::Experiments::ExperimentWriter>& list) override;
};

}  // namespace Tarnwell::Diagrams::Charts
