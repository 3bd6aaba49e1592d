/*
 * Makes a node and its property layers act as one: resetting, copying, reading, writing and
 * geometry checks run over the layers as well as the component base. The layers are built in the
 * constructor, along with one handler that passes their undo records to the node's Log. Attaching
 * adds that handler to each layer's logging, an attachment change takes it back first, and
 * subscribed_ tells which state holds.
 */
#include "diagram-nodes/layers/LayeredNode.h"

#include <cassert>

namespace Tarnwell::Layers {

LayeredNode::LayeredNode(std::string id, const Diagrams::Graphs::NodeFactory& factory) : ComponentNode(std::move(id)) {
    // A factory that is no LayeredNodeBuilder leaves the node without layers, and the loops below
    // then do nothing.
    if (const auto* builder = PerClass::CrossCast<const LayeredNodeBuilder>(&factory)) {
        const auto builders = builder->LayerBuilders();
        layers_.reserve(builders.size());
        for (const ILayerBuilder* b : builders) layers_.push_back(b->CreateLayer());
    }
    handler_ = Actions::ActionEventHandler([this](Actions::ActionEventArgs& e) { Log(e.Action); });
}

// Records may keep the layers alive beyond the node: they must not call back into it. A layer
// held by the node alone goes with it, its logging and handlers too: nothing to take back there,
// and a whole diagram dropped has tens of thousands of them.
LayeredNode::~LayeredNode() {
    if (!subscribed_) return;
    for (const LayerPtr& layer : layers_)
        if (layer.use_count() > 1) layer->Log().RemoveActionHappened(handler_);
}

void LayeredNode::Unsubscribe() {
    if (!subscribed_) return;
    // Unlike the destructor, this takes the handler from every layer, since the layers live on
    // with the node.
    for (const LayerPtr& layer : layers_) layer->Log().RemoveActionHappened(handler_);
    subscribed_ = false;
}

void LayeredNode::UnsafeInitContents() {
    ComponentNode::UnsafeInitContents();
    for (const LayerPtr& layer : layers_) layer->UnsafeInitContents();
}

void LayeredNode::UnsafeCopyContents(const Diagrams::Graphs::Node& source) {
    ComponentNode::UnsafeCopyContents(source);
    // This return must precede the unchecked cast: only a node with layers requires its source to
    // be a LayeredNode.
    if (layers_.empty()) return;
    const auto& other = static_cast<const LayeredNode&>(source);
    assert(other.layers_.size() == layers_.size() && "copies are made between nodes of one kind");
    for (std::size_t i = 0; i < layers_.size() && i < other.layers_.size(); ++i)
        layers_[i]->UnsafeCopyContents(*other.layers_[i]);
}

void LayeredNode::WriteContents(::Tarnwell::Xml::XmlWriter& writer) {
    ComponentNode::WriteContents(writer);
    for (const LayerPtr& layer : layers_) layer->WriteContents(writer);
}

bool LayeredNode::ReadInnerContents(Diagrams::Xml::PullReader& reader) {
    for (const LayerPtr& layer : layers_)
        if (layer->ReadInnerContents(reader)) return true;
    return ComponentNode::ReadInnerContents(reader);
}

bool LayeredNode::HasFiniteGeometry() const {
    for (const LayerPtr& layer : layers_)
        if (!layer->IsFinite()) return false;
    return ComponentNode::HasFiniteGeometry();
}

bool LayeredNode::HasReachableGeometry() const {
    for (const LayerPtr& layer : layers_)
        if (!layer->IsReachable()) return false;
    return ComponentNode::HasReachableGeometry();
}

void LayeredNode::OnAttachedChanging(Diagrams::Graphs::NodeRangeEventArgs& args) {
    ComponentNode::OnAttachedChanging(args);
    Unsubscribe();
}

void LayeredNode::OnAttachedChanged(Diagrams::Graphs::NodeRangeEventArgs& args) {
    ComponentNode::OnAttachedChanged(args);
    // Clears an earlier subscription, so that two attachments in a row do not leave the handler in
    // a logging twice.
    Unsubscribe();
    subscribed_ = true;
    for (const LayerPtr& layer : layers_) layer->Log().AddActionHappened(handler_);
}

}  // namespace Tarnwell::Layers
