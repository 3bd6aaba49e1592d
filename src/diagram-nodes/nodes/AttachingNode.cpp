/*
 * Turns the connector's state changes into undoable actions and keeps its attached decorations
 * placed. Entering a drag or an end move starts an action and remembers that it is open; the
 * return to Idle closes it, and IsSelfActing holds in between. Each allocation lets the base class
 * update the curve first, then places the decorations by it.
 */
#include "diagram-nodes/nodes/AttachingNode.h"

#include "Tarnwell.Diagrams/graphs/Graph.h"

namespace Tarnwell::Diagrams::Nodes {

using S = ConnectionState;

bool AttachingNode::IsSelfActing() const {
    return ConnectingNode::IsSelfActing() || dragOpen_ || rememberedSource_ || rememberedTarget_;
}

void AttachingNode::OnConnectionStateChanged(Events::EventArgs& args) {
    ConnectingNode::OnConnectionStateChanged(args);
    switch (GetConnectionState()) {
        case S::DraggingCurve:
            if (!dragOpen_) {
                StartAction("Dragging the curve...");
                dragOpen_ = true;
            }
            break;
        case S::MovingSource:
            // The optional is tested, not the pointer in it, so a free end remembered as null
            // still counts as open. Withdrawing an offer enters MovingSource again, and this test
            // keeps that from starting a second action.
            if (!rememberedSource_) {
                StartAction("Changing the source...");
                rememberedSource_ = SourceNode();
            }
            break;
        case S::MovingTarget:
            if (!rememberedTarget_) {
                StartAction("Changing the target...");
                rememberedTarget_ = TargetNode();
            }
            break;
        case S::Idle: {
            CheckScope check(*this);
            if (rememberedSource_) {
                const bool same = *rememberedSource_ == SourceNode();
                // Cleared before the action is closed, so IsSelfActing no longer counts this move
                // by then.
                rememberedSource_.reset();
                if (same) BreakAction();
                else CompleteAction();
            } else if (rememberedTarget_) {
                const bool same = *rememberedTarget_ == TargetNode();
                rememberedTarget_.reset();
                if (same) BreakAction();
                else CompleteAction();
            } else if (dragOpen_) {
                dragOpen_ = false;
                CompleteAction();
            }
            break;
        }
        default: break;
    }
}

std::unique_ptr<Components::GeometricComponent> AttachingNode::CreateGeometricComponent() {
    return std::make_unique<SubGeometricComponent>(*this);
}

void AttachingNode::SubGeometricComponent::OnAllocate(Components::AllocateEventArgs& args) {
    ConnectingNode::SubGeometricComponent::OnAllocate(args);
    switch (AttachingOwner().GetConnectionState()) {
        case S::Incomplete:
        case S::Idle: {
            Graphs::Graph* g = AttachingOwner().GetGraph();
            // At rest in a graph that is not interactive, the decorations are measured where they
            // stand instead of being moved.
            if (!g || g->IsInteractive())
                AttachingOwner().UpdateAttachment();
            else
                AttachingOwner().CalibrateAttachment();
            break;
        }
        case S::DraggingCurve:
        case S::MovingSource:
        case S::MovingTarget:
        case S::MovingSourceOffered:
        case S::MovingTargetOffered:
            AttachingOwner().UpdateAttachment();
            break;
        default: break;
    }
}

}  // namespace Tarnwell::Diagrams::Nodes
