#pragma once
#include <cstddef>
#include <span>
#include <unordered_map>
#include <vector>

#include "Tarnwell.Diagrams/graphs/Graph.h"

namespace Tarnwell::Diagrams::Graphs {

// Runs set-up code exactly when a node the user has just placed stops being a prototype: it
// watches the prototypes of the graphs registered with it and calls Initialize with each one
// whose Normalized event fires. Derived initializators override Initialize. User interface
// thread only.
class NodeInitializator {
public:
    // The registered graphs, each at most once, in the order of registration. The list holds
    // them while they are registered.
    class GraphList {
    public:
        std::size_t Count() const { return owner_.graphs_.size(); }
        void CopyTo(std::span<GraphPtr> array, std::size_t index) const;
        auto begin() const { return owner_.graphs_.begin(); }
        auto end() const { return owner_.graphs_.end(); }
        // A graph registered already is left alone.
        void Add(const GraphPtr& graph);
        // False, with nothing changed, for a graph that is not registered.
        bool Remove(Graph& graph);
        void AddRange(std::span<const GraphPtr> graphs);
        void RemoveRange(std::span<const GraphPtr> graphs);

    private:
        friend class NodeInitializator;
        explicit GraphList(NodeInitializator& owner) : owner_(owner) {}
        NodeInitializator& owner_;
    };

    NodeInitializator();
    // Unregisters every graph.
    virtual ~NodeInitializator();
    NodeInitializator(const NodeInitializator&) = delete;
    NodeInitializator& operator=(const NodeInitializator&) = delete;

    GraphList& Graphs() { return list_; }

    // Starts and stops watching the nodes' normalization; a node is watched once.
    virtual void RegisterRange(std::span<const NodePtr> nodes);
    virtual void UnregisterRange(std::span<const NodePtr> nodes);
    // Called with a watched node when it is normalized; does nothing here.
    virtual void Initialize(Node& node) { (void)node; }

private:
    void Register(const GraphPtr& graph);
    void Unregister(Graph& graph);
    void Unwatch(std::span<const NodePtr> nodes);

    std::vector<GraphPtr> graphs_;
    GraphList list_{*this};
    std::unordered_map<Node*, Events::Handler<EventArgs>> watched_;
    NodeRangeEventHandler prototypesAdded_, prototypesRemoved_;
};

}  // namespace Tarnwell::Diagrams::Graphs
