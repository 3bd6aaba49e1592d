#pragma once
#include <cstdint>

#include "Tarnwell.Diagrams.Controls/DiagramEventArgs.h"
#include "diagram-nodes/nodes/RectangleNode.h"

namespace Tarnwell::Diagrams::Nodes {

// The resizing state of a frame node's diagram component.
enum class ResizingState : std::int32_t {
    Unselected = 0,
    Selected = 1,
    ResizingLeft = 2,
    ResizingRight = 3,
    OverLeft = 4,
    OverRight = 5,
    ResizingTop = 6,
    ResizingBottom = 7,
    OverTop = 8,
    OverBottom = 9,
    ResizingTopLeft = 10,
    ResizingTopRight = 11,
    OverTopLeft = 12,
    OverTopRight = 13,
    ResizingBottomLeft = 14,
    ResizingBottomRight = 15,
    OverBottomLeft = 16,
    OverBottomRight = 17
};

// A rectangle node that the user resizes with eight handles, and that follows the pointer
// while it is a prototype until a press places it. Every rectangle change re-indexes it.
class FrameNode : public RectangleNode {
public:
    using RectangleNode::RectangleNode;

    class SubGeometricComponent : public RectangleNode::SubGeometricComponent {
    public:
        explicit SubGeometricComponent(FrameNode& node) : RectangleNode::SubGeometricComponent(node) {}
        std::int32_t DefaultZ() const override { return 2; }
        virtual std::int32_t LeftOffset() const { return 0; }
        virtual std::int32_t RightOffset() const { return 0; }
        virtual std::int32_t TopOffset() const { return 0; }
        virtual std::int32_t BottomOffset() const { return 0; }

    protected:
        // The rectangle grown by the offsets and one unit on each side.
        void OnAllocate(Components::AllocateEventArgs& args) override;

    private:
        FrameNode& FrameOwner() const { return static_cast<FrameNode&>(Node()); }
    };

    class SubDiagramComponent : public ConnectableNode::SubDiagramComponent {
    public:
        // Tolerance of the hover test around edges and handle points, in pixels.
        static constexpr double Tolerance = 2;
        // Side of a selection handle.
        static constexpr double HandleSize = 6;

        explicit SubDiagramComponent(FrameNode& node);

        ResizingState GetResizingState() const { return state_; }
        Events::Multicast<Events::EventArgs>& ResizingStateChanged() { return resizingStateChanged_; }
        bool IsResizing() const override;

        Controls::Rendering::Renderable Render() const override { return Controls::Rendering::RenderBuilder::Zero(); }
        // One black handle with a white outline per resizable handle.
        Controls::Rendering::Renderable RenderSelection() const override;
        // The same handles for the editor's overlay.
        void CollectSelectionMarks(Controls::SelectionMarks& marks) const override;

        void OnMouseDown(Controls::DiagramMouseEventArgs& e) override;
        void OnMouseMove(Controls::DiagramMouseEventArgs& e) override;
        void OnMouseUp(Controls::DiagramMouseEventArgs& e) override;

        virtual bool IsLeftResizable() const { return true; }
        virtual bool IsTopResizable() const { return true; }
        virtual bool IsRightResizable() const { return true; }
        virtual bool IsBottomResizable() const { return true; }
        virtual bool IsUpperLeftResizable() const { return true; }
        virtual bool IsUpperRightResizable() const { return true; }
        virtual bool IsBottomRightResizable() const { return true; }
        virtual bool IsBottomLeftResizable() const { return true; }

    protected:
        // Updates the cursor and the capture, then raises ResizingStateChanged.
        virtual void OnResizingStateChanged(Events::EventArgs& args);

    private:
        friend class FrameNode;
        void SetState(ResizingState state);
        ResizingState HoverState(double x, double y) const;
        // Steps the deltas to the grid unless Alt is held.
        void Resize(const Controls::DiagramMouseEventArgs& e);

        FrameNode& FrameOwner() const { return static_cast<FrameNode&>(Node()); }
        ResizingState state_ = ResizingState::Unselected;
        Events::Multicast<Events::EventArgs> resizingStateChanged_;
    };

protected:
    void OnRectangleNodeChanged(RectangleNodeMember member) override;
    // The diagram component, once made, follows the selection.
    void OnSelectedChanged(Graphs::NodeRangeEventArgs& args) override;
    std::unique_ptr<Components::GeometricComponent> CreateGeometricComponent() override;
    std::unique_ptr<Controls::DiagramComponent> CreateDiagramComponent(Components::GeometricComponent& geometric) override;

private:
    // The component that shows the selection's handles, told here rather than through a
    // subscription to the node's own event: selecting thousands of nodes then costs no handler
    // call per node. Not owned: the node owns its one diagram component, which lives as long.
    SubDiagramComponent* selectionShown_ = nullptr;
};

}  // namespace Tarnwell::Diagrams::Nodes
