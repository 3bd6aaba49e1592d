#include "diagram-nodes/nodes/ImageNode.h"

#include "platform/InvalidOperationException.h"

namespace Tarnwell::Diagrams::Nodes {

using Layers::ImageLayerMember;

ImageNode::ImageNode(std::string id, const Graphs::NodeFactory& factory)
    : ShapeNode(std::move(id), factory), imageLayer_(FirstLayer<Layers::ImageLayer>()) {
    if (!imageLayer_) throw InvalidOperationException("An image node needs an image layer.");
    imageLayerChanged_ = Layers::Listen<Layers::ImageLayerEventArgs>(
        imageLayer_->ImageLayerChanged(), imageLayer_->Lifetime(),
        [this](Layers::ImageLayerEventArgs& e) { OnImageLayerChanged(static_cast<std::int32_t>(e.Member)); });
}

void ImageNode::OnImageLayerChanged(std::int32_t member) {
    switch (static_cast<ImageLayerMember>(member)) {
        case ImageLayerMember::Image:
        case ImageLayerMember::IsImageScaled:
        case ImageLayerMember::ImageScale: DiagramComponent().Invalidate(); break;
        default: break;
    }
}

}  // namespace Tarnwell::Diagrams::Nodes
