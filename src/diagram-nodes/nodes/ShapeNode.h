#pragma once
#include <cstdint>

#include "diagram-nodes/layers/ShapeLayer.h"
#include "diagram-nodes/nodes/FrameNode.h"
#include "platform/Prefetch.h"
#include "model/connecting/IConnectableCircle.h"
#include "model/connecting/IConnectableRectangle.h"

namespace Tarnwell::Diagrams::Nodes {

// A frame node drawn as a rectangle or an ellipse from its shape layer: its bounds grow by the
// border, connectors are clipped at the drawn outline, and while a connector end hovers over it
// four corner marks show that it can connect.
class ShapeNode : public FrameNode {
public:
    // Listens to the node's first shape layer; a kind without one is an invalid-operation error.
    ShapeNode(std::string id, const Graphs::NodeFactory& factory);

    // The node's shape layer.
    virtual Layers::ShapeLayer& GetShapeLayer() const { return *shapeLayer_; }
    // The rectangle entry for a rectangular shape, the circle entry for a circular one.
    const Connecting::IConnectableEntry& Entry() const override;

    // Aims at the middle of the node (not rounded).
    class ConnectableEntry : public virtual Connecting::IConnectableEntry {
    public:
        explicit ConnectableEntry(const ShapeNode& node) : node_(node) {}
        Utils::PointD Center() const override;

    protected:
        const ShapeNode& node_;
    };
    // The node rectangle grown by the drawn border.
    class ConnectableRectangle : public ConnectableEntry, public Connecting::IConnectableRectangle {
    public:
        using ConnectableEntry::ConnectableEntry;
        Utils::PointD Center() const override { return ConnectableEntry::Center(); }
        Utils::RectangleD Rectangle() const override;
    };
    // The ellipse inscribed in the same rectangle.
    class ConnectableCircle : public ConnectableRectangle, public Connecting::IConnectableCircle {
    public:
        using ConnectableRectangle::ConnectableRectangle;
        Utils::PointD Center() const override { return ConnectableEntry::Center(); }
        Utils::RectangleD Rectangle() const override { return ConnectableRectangle::Rectangle(); }
    };

    // Half the border weight (whole units) on each side, whether the border shows or not.
    class SubGeometricComponent : public FrameNode::SubGeometricComponent {
    public:
        explicit SubGeometricComponent(ShapeNode& node) : FrameNode::SubGeometricComponent(node) {}
        std::int32_t LeftOffset() const override { return HalfWeight(); }
        std::int32_t RightOffset() const override { return HalfWeight(); }
        std::int32_t TopOffset() const override { return HalfWeight(); }
        std::int32_t BottomOffset() const override { return HalfWeight(); }

    private:
        std::int32_t HalfWeight() const { return ShapeOwner().GetShapeLayer().GetBorderWeight() / 2; }
        ShapeNode& ShapeOwner() const { return static_cast<ShapeNode&>(Node()); }
    };

    class SubDiagramComponent : public FrameNode::SubDiagramComponent {
    public:
        explicit SubDiagramComponent(ShapeNode& node) : FrameNode::SubDiagramComponent(node) {}
        // The connection marks while connected, the shape, the picture and the contour.
        Controls::Rendering::Renderable Render() const override;
        // The shape alone: nothing when it is neither bordered nor filled.
        Controls::Rendering::Renderable RenderShape() const;
        Controls::Rendering::Renderable RenderConnection() const;
        // What the kind shows inside the shape; nothing here.
        virtual Controls::Rendering::Renderable RenderPicture() const;
        // While the node is contoured: an outline of its shape just outside it, in the
        // selection colour.
        Controls::Rendering::Renderable RenderContour() const;
        // Step 0 where the node keeps its layer, step 1 the layer.
        void PrefetchRender(int step) const noexcept override {
            if (step == 0)
                __builtin_prefetch(&ShapeOwner().shapeLayer_);
            else if (step == 1)
                PrefetchLines(ShapeOwner().shapeLayer_, 2 * 64);
        }

    private:
        ShapeNode& ShapeOwner() const { return static_cast<ShapeNode&>(Node()); }
    };

protected:
    // ShapeType, IsBordered and BorderWeight change the bounds; the others the drawing only.
    virtual void OnShapeLayerChanged(std::int32_t member);
    void OnConnected(Events::EventArgs& args) override;
    void OnDisconnected(Events::EventArgs& args) override;
    std::unique_ptr<Components::GeometricComponent> CreateGeometricComponent() override;
    std::unique_ptr<Controls::DiagramComponent> CreateDiagramComponent(Components::GeometricComponent& geometric) override;

private:
    // The layer's address lies far into the node, the layer elsewhere.
    void PrefetchAllocation(int step) const noexcept override {
        if (step == 3) __builtin_prefetch(&shapeLayer_);
        else if (step == 4) GetShapeLayer().PrefetchGeometry();
    }

    Layers::ShapeLayer* shapeLayer_;
    ConnectableRectangle rectangleEntry_{*this};
    ConnectableCircle circleEntry_{*this};
    Layers::OwnLayerListener<Layers::ShapeLayerEventArgs, ShapeNode, &ShapeNode::OnShapeLayerChanged>
        shapeLayerChanged_{*this};
};

}  // namespace Tarnwell::Diagrams::Nodes
