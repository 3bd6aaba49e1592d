#pragma once
#include "diagram-nodes/layers/ImageLayer.h"
#include "diagram-nodes/nodes/ShapeNode.h"

namespace Tarnwell::Diagrams::Nodes {

// A shape node with a picture that redraws when the picture changes.
class ImageNode : public ShapeNode {
public:
    // Listens to the node's first image layer; a kind without one is an invalid-operation error.
    ImageNode(std::string id, const Graphs::NodeFactory& factory);

    virtual Layers::ImageLayer& GetImageLayer() const { return *imageLayer_; }

    // Draws the layer's picture: scaled, into the node's rectangle shrunk by the image scale
    // about its centre; unscaled, at its own size in the centre.
    class SubDiagramComponent : public ShapeNode::SubDiagramComponent {
    public:
        explicit SubDiagramComponent(ImageNode& node) : ShapeNode::SubDiagramComponent(node) {}
        Controls::Rendering::Renderable RenderPicture() const override;
        void PrefetchRender(int step) const noexcept override {
            ShapeNode::SubDiagramComponent::PrefetchRender(step);
            if (step == 0)
                __builtin_prefetch(&ImageOwner().imageLayer_);
            else if (step == 1)
                PrefetchLines(ImageOwner().imageLayer_, 2 * 64);
        }

    private:
        ImageNode& ImageOwner() const { return static_cast<ImageNode&>(Node()); }
    };

protected:
    std::unique_ptr<Controls::DiagramComponent> CreateDiagramComponent(Components::GeometricComponent& geometric) override;
    // Image, IsImageScaled and ImageScale redraw the node.
    virtual void OnImageLayerChanged(std::int32_t member);

private:
    Layers::ImageLayer* imageLayer_;
    Layers::OwnLayerListener<Layers::ImageLayerEventArgs, ImageNode, &ImageNode::OnImageLayerChanged>
        imageLayerChanged_{*this};
};

}  // namespace Tarnwell::Diagrams::Nodes
