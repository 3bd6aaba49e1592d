#include "Tarnwell.Diagrams.Controls/Diagram.h"

#include <stdexcept>

#include "Tarnwell.Diagrams.Controls/CrossCast.h"
#include "Tarnwell.Diagrams.Controls/DiagramComponent.h"
#include "platform/Prefetch.h"

namespace Tarnwell::Diagrams::Controls {

namespace {

// The range's nodes that have the diagram role, in order. A range is often the whole graph.
// With heard given, the walk also notes the components that have a handler of the change about
// to begin: the others need not be visited again only to find nobody listening.
std::vector<IDiagramNode*> Extract(std::span<const Graphs::NodePtr> nodes, std::vector<DiagramComponent*>* heard) {
    std::vector<IDiagramNode*> out;
    out.reserve(nodes.size());
    WalkAhead<8>(nodes.size(), 64, [&](std::size_t i) { return nodes[i].get(); }, [&](std::size_t i) {
        auto* d = CrossCast<IDiagramNode>(nodes[i].get());
        if (!d) return;
        out.push_back(d);
        if (heard && !d->DiagramComponent().DiagramChanging().IsEmpty()) heard->push_back(&d->DiagramComponent());
    });
    return out;
}

// Calls f with each node's diagram component, in order, the next few nodes and their components
// on their way into the cache meanwhile.
template <class F>
void EachComponent(const std::vector<IDiagramNode*>& nodes, F f) {
    constexpr std::size_t Ahead = 4;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i + 2 * Ahead < nodes.size()) __builtin_prefetch(nodes[i + 2 * Ahead]);
        if (i + Ahead < nodes.size()) PrefetchLines(&nodes[i + Ahead]->DiagramComponent(), 2 * 64);
        f(nodes[i]->DiagramComponent());
    }
}

template <class F>
Graphs::NodeRangeEventHandler Relay(F f) {
    return Graphs::NodeRangeEventHandler([f](Graphs::NodeRangeEventArgs& e) { f(e.Nodes); });
}

}  // namespace

Diagram::Diagram() {
    for (Mirror* m : {&nodesMirror_, &prototypesMirror_}) m->index.ShareBuilds(&builds_, true);
    graphHandlers_[0] = Relay([this](auto nodes) { Add(Range::Nodes, nodes); });
    graphHandlers_[1] = Relay([this](auto nodes) { Remove(Range::Nodes, nodes); });
    graphHandlers_[2] = Relay([this](auto nodes) { Add(Range::Prototypes, nodes); });
    graphHandlers_[3] = Relay([this](auto nodes) { Remove(Range::Prototypes, nodes); });
    graphHandlers_[4] = Relay([this](auto nodes) { Add(Range::SelectedNodes, nodes); });
    graphHandlers_[5] = Relay([this](auto nodes) { Remove(Range::SelectedNodes, nodes); });
    graphHandlers_[6] = Relay([this](auto nodes) { Add(Range::SelectedPrototypes, nodes); });
    graphHandlers_[7] = Relay([this](auto nodes) { Remove(Range::SelectedPrototypes, nodes); });
}

Diagram::~Diagram() {
    // Quietly: nobody may hear of a diagram being destroyed. The nodes are still alive here
    // (the graph is held until the members go), so the collections can let go of them.
    if (!graph_) return;
    Detach(*graph_);
    for (DiagramNodeCollection* c : {&nodes_, &prototypes_})
        for (IDiagramNode* n : c->Elements().ToVector()) n->DiagramComponent().diagram_ = nullptr;
    selectedPrototypesPart_.Clear();
    selectedNodesPart_.Clear();
    for (Mirror* m : {&prototypesMirror_, &nodesMirror_}) m->bounded.Clear();
}

DiagramNodeCollection& Diagram::CollectionOf(Range range) {
    switch (range) {
        case Range::Nodes: return nodes_;
        case Range::Prototypes: return prototypes_;
        case Range::SelectedNodes: return selectedNodes_;
        case Range::SelectedPrototypes: return selectedPrototypes_;
    }
    return nodes_;
}

void Diagram::SetGraph(Graphs::GraphPtr graph) {
    if (graph == graph_) return;
    Events::EventArgs e;
    graphChanging_.Invoke(e);
    if (graph_) {
        Graphs::Graph& old = *graph_;
        Remove(Range::Nodes, old.InternalNodes().ToVector());
        Remove(Range::Prototypes, old.InternalPrototypes().ToVector());
        Remove(Range::SelectedNodes, old.InternalSelectedNodes().ToVector());
        Remove(Range::SelectedPrototypes, old.InternalSelectedPrototypes().ToVector());
        Detach(old);
    }
    graph_ = std::move(graph);
    if (graph_) {
        Graphs::Graph& g = *graph_;
        Attach(g);
        Add(Range::Nodes, g.InternalNodes().ToVector());
        Add(Range::Prototypes, g.InternalPrototypes().ToVector());
        Add(Range::SelectedNodes, g.InternalSelectedNodes().ToVector());
        Add(Range::SelectedPrototypes, g.InternalSelectedPrototypes().ToVector());
    }
    graphChanged_.Invoke(e);
}

void Diagram::SetGraphCSharp(const std::shared_ptr<Operations::IOperationElement>& element) {
    if (!element) {
        SetGraph(nullptr);
        return;
    }
    auto graph = std::dynamic_pointer_cast<Graphs::Graph>(element);
    if (!graph) throw std::invalid_argument("Expected the graph instance");
    SetGraph(std::move(graph));
}

void Diagram::Attach(Graphs::Graph& g) {
    g.NodeRangeAdded() += graphHandlers_[0];
    g.NodeRangeRemoved() += graphHandlers_[1];
    g.PrototypeRangeAdded() += graphHandlers_[2];
    g.PrototypeRangeRemoved() += graphHandlers_[3];
    g.SelectedNodeRangeAdded() += graphHandlers_[4];
    g.SelectedNodeRangeRemoved() += graphHandlers_[5];
    g.SelectedPrototypeRangeAdded() += graphHandlers_[6];
    g.SelectedPrototypeRangeRemoved() += graphHandlers_[7];
}

void Diagram::Detach(Graphs::Graph& g) {
    g.NodeRangeAdded() -= graphHandlers_[0];
    g.NodeRangeRemoved() -= graphHandlers_[1];
    g.PrototypeRangeAdded() -= graphHandlers_[2];
    g.PrototypeRangeRemoved() -= graphHandlers_[3];
    g.SelectedNodeRangeAdded() -= graphHandlers_[4];
    g.SelectedNodeRangeRemoved() -= graphHandlers_[5];
    g.SelectedPrototypeRangeAdded() -= graphHandlers_[6];
    g.SelectedPrototypeRangeRemoved() -= graphHandlers_[7];
}

Diagram::NodeRangeEvent& Diagram::EventOf(Range range, bool added) {
    switch (range) {
        case Range::Nodes: return added ? nodeRangeAdded_ : nodeRangeRemoved_;
        case Range::Prototypes: return added ? prototypeRangeAdded_ : prototypeRangeRemoved_;
        case Range::SelectedNodes: return added ? selectedNodeRangeAdded_ : selectedNodeRangeRemoved_;
        case Range::SelectedPrototypes: return added ? selectedPrototypeRangeAdded_ : selectedPrototypeRangeRemoved_;
    }
    return nodeRangeAdded_;
}

void Diagram::Change(Range range, std::span<const Graphs::NodePtr> graphNodes, bool adding) {
    const bool selection = range == Range::SelectedNodes || range == Range::SelectedPrototypes;
    // Components with handlers of the change, in the range's order; handlers are only ever
    // added when a component is made, so those found empty hear nothing either way.
    std::vector<DiagramComponent*> heard;
    std::vector<IDiagramNode*> list = Extract(graphNodes, selection ? nullptr : &heard);
    if (list.empty()) return;
    // One arguments object for every notification of the step.
    DiagramNodeRangeEventArgs args(std::move(list));
    const auto& nodes = args.Nodes();
    DiagramNodeCollection& collection = CollectionOf(range);
    NodeRangeEvent& event = EventOf(range, adding);
    if (selection) {
        // A selection change concerns the collection only; the components hear nothing.
        if (adding) collection.InternalAddRange(nodes);
        else collection.InternalRemoveRange(nodes);
        event.Invoke(args);
        return;
    }
    for (DiagramComponent* c : heard) c->TriggerDiagramChanging(args);
    heard.clear();
    // The walk that sets each component's diagram notes who hears of the change once made.
    auto set = [&heard](Controls::Diagram* diagram) {
        return [&heard, diagram](DiagramComponent& c) {
            c.diagram_ = diagram;
            if (!c.DiagramChanged().IsEmpty()) heard.push_back(&c);
        };
    };
    if (adding) {
        // The index's trees are kept for the range event alone.
        struct Kept {
            Geometric::Locators::Trees::BuildShare& builds;
            ~Kept() { builds.Clear(); }
        } kept{builds_};
        // Handlers of the range event still see the components without a diagram.
        collection.InternalAddRange(nodes);
        event.Invoke(args);
        EachComponent(nodes, set(this));
    } else {
        EachComponent(nodes, set(nullptr));
        collection.InternalRemoveRange(nodes);
        event.Invoke(args);
    }
    for (DiagramComponent* c : heard) c->TriggerDiagramChanged(args);
}

}  // namespace Tarnwell::Diagrams::Controls
