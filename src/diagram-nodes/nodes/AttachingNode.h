#pragma once
#include <cstdint>
#include <optional>

#include "diagram-nodes/nodes/ConnectingNode.h"

namespace Tarnwell::Diagrams::Nodes {

// A connector whose re-attachments and drags are each one undoable action, and whose attached
// decorations follow it. Dropping an end back on the node it came from records nothing.
class AttachingNode : public ConnectingNode {
public:
    using ConnectingNode::ConnectingNode;

    bool IsSelfActing() const override;
    // Above zero while the action of a re-attachment or drag is being closed.
    std::int32_t CheckNesting() const { return checkNesting_; }
    // Place the decorations attached to the connector: follow it, or measure where they are.
    virtual void UpdateAttachment() = 0;
    virtual void CalibrateAttachment() = 0;

    class SubGeometricComponent : public ConnectingNode::SubGeometricComponent {
    public:
        explicit SubGeometricComponent(AttachingNode& node) : ConnectingNode::SubGeometricComponent(node) {}

    protected:
        void OnAllocate(Components::AllocateEventArgs& args) override;
        AttachingNode& AttachingOwner() const { return static_cast<AttachingNode&>(Node()); }
    };

protected:
    void OnConnectionStateChanged(Events::EventArgs& args) override;
    std::unique_ptr<Components::GeometricComponent> CreateGeometricComponent() override;
    // Raised while the node itself writes a decoration's change.
    struct CheckScope {
        explicit CheckScope(AttachingNode& n) : node(n) { ++node.checkNesting_; }
        ~CheckScope() { --node.checkNesting_; }
        CheckScope(const CheckScope&) = delete;
        CheckScope& operator=(const CheckScope&) = delete;
        AttachingNode& node;
    };

private:
    bool dragOpen_ = false;
    std::optional<Graphs::Node*> rememberedSource_, rememberedTarget_;
    std::int32_t checkNesting_ = 0;
};

}  // namespace Tarnwell::Diagrams::Nodes
