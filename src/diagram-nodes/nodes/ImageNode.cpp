/*
 * Gives a shape node a picture taken from its image layer. The constructor finds the layer and
 * listens to it; a change that affects the picture invalidates the diagram component, and
 * RenderPicture reads the layer afresh when it is next called.
 */
#include "diagram-nodes/nodes/ImageNode.h"

#include "Tarnwell.Diagrams.Controls/rendering/RenderingZOrder.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Diagrams::Nodes {

using Layers::ImageLayerMember;

ImageNode::ImageNode(std::string id, const Graphs::NodeFactory& factory)
    : ShapeNode(std::move(id), factory), imageLayer_(FirstLayer<Layers::ImageLayer>()) {
    if (!imageLayer_) throw InvalidOperationException("An image node needs an image layer.");
    imageLayerChanged_.Listen(imageLayer_->ImageLayerChanged());
}

namespace R = Controls::Rendering;

R::Renderable ImageNode::SubDiagramComponent::RenderPicture() const {
    const Layers::ImageLayer& layer = ImageOwner().GetImageLayer();
    const Layers::ImageRef& picture = layer.GetImage();
    // A missing picture and one without bytes both draw nothing.
    if (!picture || picture->Bytes.empty()) return R::RenderBuilder::Zero();
    R::ImageShape shape;
    shape.Picture = picture;
    const double w = ImageOwner().Width(), h = ImageOwner().Height();
    if (layer.IsImageScaled()) {
        const Point& s = layer.GetImageScale();
        // Half of the room left over goes before the picture, which keeps it centred. A width of
        // 100 with a scale of 0.5 gives a box 50 wide, starting 25 from the left.
        shape.Box = {ImageOwner().Left() + w * (1 - s.X) / 2, ImageOwner().Top() + h * (1 - s.Y) / 2, w * s.X, h * s.Y};
    } else {
        shape.Box = {ImageOwner().Left(), ImageOwner().Top(), w, h};
        // The box is then the whole node, and this flag tells the renderer not to stretch the
        // picture to it.
        shape.Natural = true;
    }
    R::Primitive p;
    p.Geometry = std::move(shape);
    p.ZIndex = R::RenderingZOrderModule::ZIndex(ImageOwner().GeometricComponent().Z(), R::RenderingZOrder::BasicZOrder);
    p.Provider = &ImageOwner();
    return R::RenderBuilder::Primitive(std::move(p));
}

std::unique_ptr<Controls::DiagramComponent> ImageNode::CreateDiagramComponent(Components::GeometricComponent&) {
    return std::make_unique<SubDiagramComponent>(*this);
}

void ImageNode::OnImageLayerChanged(std::int32_t member) {
    switch (static_cast<ImageLayerMember>(member)) {
        case ImageLayerMember::Image:
        case ImageLayerMember::IsImageScaled:
        case ImageLayerMember::ImageScale: DiagramComponent().Invalidate(); break;
        // Other members do not change what RenderPicture draws, so they cause no redraw.
        default: break;
    }
}

}  // namespace Tarnwell::Diagrams::Nodes
