#pragma once
#include "diagram-nodes/nodes/FrameNode.h"

namespace Tarnwell::Diagrams::Nodes {

// A frame node that connectors meet at its exact centre: it offers no outline.
class PlainNode : public FrameNode {
public:
    using FrameNode::FrameNode;

    class SubConnectableEntry : public Connecting::IConnectableEntry {
    public:
        explicit SubConnectableEntry(const PlainNode& node) : node_(node) {}
        Utils::PointD Center() const override {
            return {node_.Left() + node_.Width() / 2, node_.Top() + node_.Height() / 2};
        }

    private:
        const PlainNode& node_;
    };

    const Connecting::IConnectableEntry& Entry() const override { return entry_; }

private:
    SubConnectableEntry entry_{*this};
};

}  // namespace Tarnwell::Diagrams::Nodes
