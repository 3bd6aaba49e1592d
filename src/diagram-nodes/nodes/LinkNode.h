#pragma once
#include <optional>
#include <string>

#include "Tarnwell.Diagrams/relations/Relation.h"
#include "diagram-nodes/nodes/BasicNode.h"
#include "platform/PerClass.h"

namespace Tarnwell::Diagrams::Nodes {

// A connector: its two end nodes are relations from it to them, told apart by their
// descriptors. It recomputes its bounds whenever an end node's bounds are allocated.
class LinkNode : public BasicNode {
public:
    using BasicNode::BasicNode;
    ~LinkNode() override;

    Graphs::Node* SourceNode() const { return source_; }
    Graphs::Node* TargetNode() const { return target_; }
    // Each change is one node action, "Source Changing" and "Target Changing".
    void SetSourceNode(Graphs::Node* node);
    void SetTargetNode(Graphs::Node* node);

    Events::Multicast<Events::EventArgs>& SourceNodeChanged() { return sourceNodeChanged_; }
    Events::Multicast<Events::EventArgs>& TargetNodeChanged() { return targetNodeChanged_; }

    virtual Graphs::RelationDescriptor GetSourceDescriptor(Graphs::Node& node) const = 0;
    virtual Graphs::RelationDescriptor GetTargetDescriptor(Graphs::Node& node) const = 0;
    virtual bool IsSourceDescriptor(const Graphs::RelationDescriptor& descriptor) const = 0;
    virtual bool IsTargetDescriptor(const Graphs::RelationDescriptor& descriptor) const = 0;
    // An end read from a file may not be a connector: a connector follows its ends, and one that
    // followed itself, directly or round a ring, would never stop.
    bool AcceptsRelation(const Graphs::RelationDescriptor& descriptor, Graphs::Node& target) const override {
        const bool end = IsSourceDescriptor(descriptor) || IsTargetDescriptor(descriptor);
        return !end || !PerClass::CrossCast<LinkNode>(&target);
    }

protected:
    // Whether the placement reads nothing that a move changes but the end nodes' own
    // rectangles (and what it reads of itself): then, of the ends that settle one bulk's move,
    // the first places it for all.
    virtual bool PlacedByItsEnds() const { return false; }
    void OnRelationAdded(Graphs::RelationEventArgs& args) override;
    void OnRelationRemoved(Graphs::RelationEventArgs& args) override;
    // Follow the new end node and recompute the bounds, then raise the event.
    virtual void OnSourceNodeChanged(Events::EventArgs& args);
    virtual void OnTargetNodeChanged(Events::EventArgs& args);

private:
    void Change(Graphs::Node* current, Graphs::Node* node, bool source);
    void Follow(Graphs::Node* node, Events::Subscription& following);

    Graphs::Node* source_ = nullptr;
    Graphs::Node* target_ = nullptr;
    Events::Subscription followSource_, followTarget_;
    Events::Multicast<Events::EventArgs> sourceNodeChanged_, targetNodeChanged_;
};

}  // namespace Tarnwell::Diagrams::Nodes
