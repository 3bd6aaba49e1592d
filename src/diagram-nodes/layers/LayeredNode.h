#pragma once
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Tarnwell.Diagrams/components/ComponentNode.h"
#include "Tarnwell.Diagrams/graphs/NodeFactory.h"
#include "diagram-nodes/layers/Layer.h"
#include "platform/PerClass.h"

namespace Tarnwell::Layers {

// The factory of a node kind that carries property layers: the builders of its layers, in
// layer order. Builders live as long as their factory.
class LayeredNodeBuilder : public Diagrams::Graphs::NodeFactory {
public:
    virtual std::span<const ILayerBuilder* const> LayerBuilders() const = 0;
};

// A component node with one layer per builder of its factory, in builder order. While the node
// is attached to a graph (and from then on) its handler listens to the loggings of its layers
// and passes their records to Node::Log, which files them in the graph's current operation.
class LayeredNode : public Diagrams::Components::ComponentNode {
public:
    // The factory is the node's own (what Factory() answers); it cannot be asked for through the
    // virtual getter while the node is being constructed.
    LayeredNode(std::string id, const Diagrams::Graphs::NodeFactory& factory);
    ~LayeredNode() override;

    std::span<const LayerPtr> Layers() const { return layers_; }
    // The layer at the position when it is of type T, else null. Every node asks this of its
    // layers as it is made and read: the answer is searched once per layer class.
    template <class T>
    T* LayerAt(std::size_t position) const {
        return position < layers_.size() ? PerClass::CrossCast<T>(layers_[position].get()) : nullptr;
    }
    // The first layer of type T, else null.
    template <class T>
    T* FirstLayer() const {
        for (const LayerPtr& l : layers_)
            if (auto* t = PerClass::CrossCast<T>(l.get())) return t;
        return nullptr;
    }
    bool IsSubscribed() const { return subscribed_; }

    void UnsafeInitContents() override;
    // Only between nodes of one kind: the layers pair up by position.
    void UnsafeCopyContents(const Diagrams::Graphs::Node& source) override;
    void WriteContents(::Tarnwell::Xml::XmlWriter& writer) override;
    // The first layer that takes the element consumes it; else the node's own reading decides.
    bool ReadInnerContents(Diagrams::Xml::PullReader& reader) override;
    bool HasFiniteGeometry() const override;
    bool HasReachableGeometry() const override;

protected:
    void OnAttachedChanging(Diagrams::Graphs::NodeRangeEventArgs& args) override;
    void OnAttachedChanged(Diagrams::Graphs::NodeRangeEventArgs& args) override;

private:
    void Unsubscribe();

    std::vector<LayerPtr> layers_;
    // Captures the node without owning it: no cycle runs node, layer, logging, handler.
    Actions::ActionEventHandler handler_;
    bool subscribed_ = false;
};

}  // namespace Tarnwell::Layers
