/*
 * Makes a node's two components together on first request, so the accessors here go through
 * MakeComponents before they return anything.
 */
#include "diagram-nodes/nodes/BasicNode.h"

namespace Tarnwell::Diagrams::Nodes {

BasicNode::BasicNode(std::string id, const Graphs::NodeFactory& factory) : LayeredNode(std::move(id), factory) {}

BasicNode::~BasicNode() = default;

void BasicNode::OnContouredChanged(Events::EventArgs& args) {
    LayeredNode::OnContouredChanged(args);
    DiagramComponent().Invalidate();
}

void BasicNode::MakeComponents() const {
    // geometric_ alone marks both as made. It is set before CreateDiagramComponent runs, so that
    // function may ask for GeometricComponent but not for DiagramComponent, which is still null
    // then.
    if (geometric_) return;
    auto& self = const_cast<BasicNode&>(*this);
    geometric_ = self.CreateGeometricComponent();
    diagram_ = self.CreateDiagramComponent(*geometric_);
    parts_ = {geometric_.get(), diagram_.get()};
}

Components::GeometricComponent& BasicNode::GeometricComponent() {
    MakeComponents();
    return *geometric_;
}

Controls::DiagramComponent& BasicNode::DiagramComponent() {
    MakeComponents();
    return *diagram_;
}

std::span<Components::Component* const> BasicNode::Components() const {
    MakeComponents();
    return parts_;
}

}  // namespace Tarnwell::Diagrams::Nodes
