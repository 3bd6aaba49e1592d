/*
 * Keeps one Normalized handler on each watched prototype and routes the event to Initialize.
 * Adding a graph watches its present prototypes and subscribes to its range events, through which
 * later arrivals and departures reach RegisterRange and UnregisterRange. The watched_ map
 * remembers the handler of each node, so that removal can detach exactly what was added.
 */
#include "Tarnwell.Diagrams/graphs/NodeInitializator.h"

#include <algorithm>

#include "platform/Checked.h"

namespace Tarnwell::Diagrams::Graphs {

void NodeInitializator::GraphList::CopyTo(std::span<GraphPtr> array, std::size_t index) const {
    for (const GraphPtr& g : owner_.graphs_) array[Checked::Index(static_cast<std::int64_t>(index++), array.size())] = g;
}

void NodeInitializator::GraphList::Add(const GraphPtr& graph) {
    if (std::find(owner_.graphs_.begin(), owner_.graphs_.end(), graph) != owner_.graphs_.end()) return;
    owner_.graphs_.push_back(graph);
    owner_.Register(graph);
}

bool NodeInitializator::GraphList::Remove(Graph& graph) {
    auto it = std::find_if(owner_.graphs_.begin(), owner_.graphs_.end(),
                           [&graph](const GraphPtr& g) { return g.get() == &graph; });
    if (it == owner_.graphs_.end()) return false;
    // The list may hold the last owner of the graph, so this copy keeps it alive until Unregister
    // has detached the handlers.
    GraphPtr keep = *it;
    owner_.graphs_.erase(it);
    owner_.Unregister(graph);
    return true;
}

void NodeInitializator::GraphList::AddRange(std::span<const GraphPtr> graphs) {
    for (const GraphPtr& g : graphs) Add(g);
}

void NodeInitializator::GraphList::RemoveRange(std::span<const GraphPtr> graphs) {
    for (const GraphPtr& g : graphs) Remove(*g);
}

NodeInitializator::NodeInitializator()
    : prototypesAdded_([this](NodeRangeEventArgs& e) { RegisterRange(e.Nodes); }),
      prototypesRemoved_([this](NodeRangeEventArgs& e) { UnregisterRange(e.Nodes); }) {}

NodeInitializator::~NodeInitializator() {
    for (const GraphPtr& g : graphs_) {
        g->PrototypeRangeAdded() -= prototypesAdded_;
        g->PrototypeRangeRemoved() -= prototypesRemoved_;
        // Unwatch is called directly, not through the virtual UnregisterRange, because a derived
        // part is already destroyed when this destructor runs.
        Unwatch(g->InternalPrototypes().ToVector());
    }
}

void NodeInitializator::Register(const GraphPtr& graph) {
    // Prototypes already in the graph were added before the handlers below exist, so they are
    // taken in here.
    RegisterRange(graph->InternalPrototypes().ToVector());
    graph->PrototypeRangeAdded() += prototypesAdded_;
    graph->PrototypeRangeRemoved() += prototypesRemoved_;
}

void NodeInitializator::Unregister(Graph& graph) {
    graph.PrototypeRangeAdded() -= prototypesAdded_;
    graph.PrototypeRangeRemoved() -= prototypesRemoved_;
    UnregisterRange(graph.InternalPrototypes().ToVector());
}

void NodeInitializator::RegisterRange(std::span<const NodePtr> nodes) {
    for (const NodePtr& n : nodes) {
        Node* node = n.get();
        // A second handler would run Initialize twice for one event, and the map, holding one
        // entry per node, could not detach it later.
        if (watched_.contains(node)) continue;
        Events::Handler<EventArgs> h([this, node](EventArgs&) { Initialize(*node); });
        node->Normalized() += h;
        watched_.emplace(node, std::move(h));
    }
}

void NodeInitializator::UnregisterRange(std::span<const NodePtr> nodes) { Unwatch(nodes); }

void NodeInitializator::Unwatch(std::span<const NodePtr> nodes) {
    for (const NodePtr& n : nodes) {
        auto it = watched_.find(n.get());
        if (it == watched_.end()) continue;
        n->Normalized() -= it->second;
        watched_.erase(it);
    }
}

}  // namespace Tarnwell::Diagrams::Graphs
