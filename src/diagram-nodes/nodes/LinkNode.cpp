#include "diagram-nodes/nodes/LinkNode.h"

#include "Tarnwell.Diagrams.Controls/IDiagramNode.h"
#include "platform/PerClass.h"
#include "Tarnwell.Diagrams/graphs/GraphScopes.h"

namespace Tarnwell::Diagrams::Nodes {

LinkNode::~LinkNode() = default;

void LinkNode::Change(Graphs::Node* current, Graphs::Node* node, bool source) {
    if (node == current) return;
    Graphs::OperationScope action(*this, source ? "Source Changing" : "Target Changing");
    if (current) RemoveTarget(source ? GetSourceDescriptor(*current) : GetTargetDescriptor(*current), *current);
    if (node) AddTarget(source ? GetSourceDescriptor(*node) : GetTargetDescriptor(*node), *node);
    action.Complete();
}

void LinkNode::SetSourceNode(Graphs::Node* node) { Change(source_, node, true); }
void LinkNode::SetTargetNode(Graphs::Node* node) { Change(target_, node, false); }

void LinkNode::OnRelationAdded(Graphs::RelationEventArgs& args) {
    BasicNode::OnRelationAdded(args);
    const Graphs::Relation& r = args.Relation;
    if (&r.Source() != this) return;
    Events::EventArgs e;
    if (IsSourceDescriptor(r.Descriptor())) {
        source_ = &r.Target();
        OnSourceNodeChanged(e);
    } else if (IsTargetDescriptor(r.Descriptor())) {
        target_ = &r.Target();
        OnTargetNodeChanged(e);
    }
}

void LinkNode::OnRelationRemoved(Graphs::RelationEventArgs& args) {
    BasicNode::OnRelationRemoved(args);
    const Graphs::Relation& r = args.Relation;
    if (&r.Source() != this) return;
    Events::EventArgs e;
    if (IsSourceDescriptor(r.Descriptor()) && source_ == &r.Target()) {
        source_ = nullptr;
        OnSourceNodeChanged(e);
    } else if (IsTargetDescriptor(r.Descriptor()) && target_ == &r.Target()) {
        target_ = nullptr;
        OnTargetNodeChanged(e);
    }
}

void LinkNode::Follow(Graphs::Node* node, Events::Subscription& following) {
    following.Reset();
    auto* drawn = PerClass::CrossCast<Controls::IDiagramNode>(node);
    if (!drawn) return GeometricComponent().Reallocate();
    Components::GeometricComponent& end = drawn->GeometricComponent();
    // A link outside its graph is placed as it joins it (its activation), from its ends' own
    // rectangles: a read diagram wires thousands of links before they join, and their ends join
    // with them.
    // Both ends stood where the bulk put them when the first of them settled: the second end
    // learns that from the bulk alone, without reaching for the link's memory.
    const bool byEnds = PlacedByItsEnds();
    Events::Handler<Components::AllocateEventArgs> h([this, byEnds](Components::AllocateEventArgs& args) {
        if (args.Settling != nullptr && byEnds && !args.Settling->FirstPlacement(this)) return;
        if (!IsAttached()) return;
        GeometricComponent().Reallocate();
    });
    end.Allocated() += h;
    auto* event = &end.Allocated();
    following = Events::Subscription(end.Lifetime().Watch(), [event, h] { *event -= h; });
    if (IsAttached()) GeometricComponent().Reallocate();
}

void LinkNode::OnSourceNodeChanged(Events::EventArgs& args) {
    Follow(source_, followSource_);
    sourceNodeChanged_.Invoke(args);
}

void LinkNode::OnTargetNodeChanged(Events::EventArgs& args) {
    Follow(target_, followTarget_);
    targetNodeChanged_.Invoke(args);
}

}  // namespace Tarnwell::Diagrams::Nodes
