#pragma once
#include <memory>
#include <span>

#include "Tarnwell.Diagrams.Controls/DiagramBounding.h"
#include "Tarnwell.Diagrams.Controls/DiagramNodeCollection.h"
#include "Tarnwell.Diagrams.Controls/DiagramNodeEventArgs.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "model/spatial/BinaryGeometricCollection.h"
#include "model/spatial/SubsetGeometricCollection.h"

namespace Tarnwell::Diagrams::Controls {

class IDiagramPanel;

// The control's mirror of at most one graph: the graph's drawable nodes and prototypes in two
// spatial collections and their selections as parts of those, following every range change of
// the graph and re-raising it as a range event of its own. A panel links itself to the diagram it shows;
// the clipboard's diagram has none. User interface thread only.
class Diagram {
public:
    using NodeRangeEvent = Events::Multicast<DiagramNodeRangeEventArgs>;

    Diagram();
    virtual ~Diagram();
    Diagram(const Diagram&) = delete;
    Diagram& operator=(const Diagram&) = delete;

    const Graphs::GraphPtr& Graph() const { return graph_; }
    // Switches graphs: GraphChanging, the old graph's ranges removed, the new one's added,
    // GraphChanged. The same graph again does nothing.
    void SetGraph(Graphs::GraphPtr graph);
    Graphs::Graph* GraphCSharp() const { return graph_.get(); }
    // For callers holding any element: null for none; anything but a graph is refused with
    // "Expected the graph instance".
    void SetGraphCSharp(const std::shared_ptr<Operations::IOperationElement>& element);

    DiagramNodeCollection& Nodes() { return nodes_; }
    DiagramNodeCollection& Prototypes() { return prototypes_; }
    DiagramNodeCollection& SelectedNodes() { return selectedNodes_; }
    DiagramNodeCollection& SelectedPrototypes() { return selectedPrototypes_; }
    const DiagramNodeCollection& Nodes() const { return nodes_; }
    const DiagramNodeCollection& Prototypes() const { return prototypes_; }
    const DiagramNodeCollection& SelectedNodes() const { return selectedNodes_; }
    const DiagramNodeCollection& SelectedPrototypes() const { return selectedPrototypes_; }

    // The bounds of the regular nodes (prototypes and selections never widen them).
    Controls::DiagramBounding& DiagramBounding() { return bounding_; }
    // While the event of a range of nodes or prototypes added runs: the trees the diagram's
    // index built of them, for another index of the same range to make the same (the editor's).
    Geometric::Locators::Trees::BuildShare& IndexBuilds() { return builds_; }
    // The panel showing this diagram, or null.
    IDiagramPanel* DiagramPanel() const { return panel_; }
    IDiagramPanel* DiagramPanelCSharp() const { return panel_; }
    // Called by a panel when it starts and stops showing the diagram.
    void AttachPanel(IDiagramPanel* panel) { panel_ = panel; }

    Events::Multicast<Events::EventArgs>& GraphChanging() { return graphChanging_; }
    Events::Multicast<Events::EventArgs>& GraphChanged() { return graphChanged_; }
    NodeRangeEvent& NodeRangeAdded() { return nodeRangeAdded_; }
    NodeRangeEvent& NodeRangeRemoved() { return nodeRangeRemoved_; }
    NodeRangeEvent& PrototypeRangeAdded() { return prototypeRangeAdded_; }
    NodeRangeEvent& PrototypeRangeRemoved() { return prototypeRangeRemoved_; }
    NodeRangeEvent& SelectedNodeRangeAdded() { return selectedNodeRangeAdded_; }
    NodeRangeEvent& SelectedNodeRangeRemoved() { return selectedNodeRangeRemoved_; }
    NodeRangeEvent& SelectedPrototypeRangeAdded() { return selectedPrototypeRangeAdded_; }
    NodeRangeEvent& SelectedPrototypeRangeRemoved() { return selectedPrototypeRangeRemoved_; }
    Events::Multicast<DiagramNodeEventArgs>& NodeClick() { return nodeClick_; }
    Events::Multicast<DiagramNodeEventArgs>& NodeDoubleClick() { return nodeDoubleClick_; }
    // A node's label refused the text typed into its box; the page that shows the diagram
    // says why.
    Events::Multicast<DiagramTextRefusedEventArgs>& NodeTextRefused() { return nodeTextRefused_; }
    // A node of the diagram changed its focus or its cursor, after the node's own event: the
    // input dispatch follows every node through these instead of a pair of handlers on each.
    Events::Multicast<DiagramNodeEventArgs>& NodeFocusedChanged() { return nodeFocusedChanged_; }
    Events::Multicast<DiagramNodeEventArgs>& NodeCursorChanged() { return nodeCursorChanged_; }
    const Events::Lifetime& Lifetime() const { return lifetime_; }

    void TriggerNodeClick(DiagramNodeEventArgs& args) { OnNodeClick(args); }
    void TriggerNodeDoubleClick(DiagramNodeEventArgs& args) { OnNodeDoubleClick(args); }
    void TriggerNodeTextRefused(DiagramTextRefusedEventArgs& args) { nodeTextRefused_.Invoke(args); }

protected:
    virtual void OnNodeClick(DiagramNodeEventArgs& args) { nodeClick_.Invoke(args); }
    virtual void OnNodeDoubleClick(DiagramNodeEventArgs& args) { nodeDoubleClick_.Invoke(args); }

private:
    enum class Range { Nodes, Prototypes, SelectedNodes, SelectedPrototypes };
    struct Mirror {
        Geometric::BinaryGeometricCollection<DiagramNodeCollection::Element> index;
        Geometric::BoundedGeometricCollection<DiagramNodeCollection::Element> bounded{index};
    };
    // A selection is found where its nodes are: it keeps no index or bounds of its own.
    using Part = Geometric::SubsetGeometricCollection<DiagramNodeCollection::Element>;

    void Add(Range range, std::span<const Graphs::NodePtr> nodes) { Change(range, nodes, true); }
    void Remove(Range range, std::span<const Graphs::NodePtr> nodes) { Change(range, nodes, false); }
    void Change(Range range, std::span<const Graphs::NodePtr> nodes, bool adding);
    NodeRangeEvent& EventOf(Range range, bool added);
    void Attach(Graphs::Graph& graph);
    void Detach(Graphs::Graph& graph);
    DiagramNodeCollection& CollectionOf(Range range);

    Geometric::Locators::Trees::BuildShare builds_;
    Mirror nodesMirror_, prototypesMirror_;
    Part selectedNodesPart_{nodesMirror_.index}, selectedPrototypesPart_{prototypesMirror_.index};
    DiagramNodeCollection nodes_{*this, nodesMirror_.bounded};
    DiagramNodeCollection prototypes_{*this, prototypesMirror_.bounded};
    DiagramNodeCollection selectedNodes_{*this, selectedNodesPart_};
    DiagramNodeCollection selectedPrototypes_{*this, selectedPrototypesPart_};
    Controls::DiagramBounding bounding_{nodesMirror_.bounded};
    IDiagramPanel* panel_ = nullptr;
    Graphs::GraphPtr graph_;

    Events::Multicast<Events::EventArgs> graphChanging_, graphChanged_;
    NodeRangeEvent nodeRangeAdded_, nodeRangeRemoved_, prototypeRangeAdded_, prototypeRangeRemoved_,
        selectedNodeRangeAdded_, selectedNodeRangeRemoved_, selectedPrototypeRangeAdded_,
        selectedPrototypeRangeRemoved_;
    Events::Multicast<DiagramNodeEventArgs> nodeClick_, nodeDoubleClick_, nodeFocusedChanged_, nodeCursorChanged_;
    Events::Multicast<DiagramTextRefusedEventArgs> nodeTextRefused_;
    // The eight handlers of the graph's range events, made once.
    Graphs::NodeRangeEventHandler graphHandlers_[8];
    Events::Lifetime lifetime_;
};

}  // namespace Tarnwell::Diagrams::Controls
