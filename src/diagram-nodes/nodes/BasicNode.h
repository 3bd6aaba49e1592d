#pragma once
#include <array>
#include <memory>
#include <span>
#include <string>

#include "Tarnwell.Diagrams.Controls/DiagramComponent.h"
#include "Tarnwell.Diagrams.Controls/IDiagramNode.h"
#include "Tarnwell.Diagrams/components/GeometricComponent.h"
#include "diagram-nodes/layers/LayeredNode.h"

namespace Tarnwell::Diagrams::Nodes {

// The root of every visible diagram element: a layered node with the two components through
// which the diagram control hit-tests it, draws it and gives it input. The node itself is the
// provider put on everything it draws.
//
// The components are made through the virtual Create functions on first use (virtual calls do
// not reach the node kind while it is being constructed); everything reaches them through the
// accessors.
class BasicNode : public Layers::LayeredNode, public Controls::IDiagramNode, public Controls::IDiagramNodeProvider {
public:
    BasicNode(std::string id, const Graphs::NodeFactory& factory);
    ~BasicNode() override;

    Components::GeometricComponent& GeometricComponent() override;
    Controls::DiagramComponent& DiagramComponent() override;
    // The geometric component, then the diagram component.
    std::span<Components::Component* const> Components() const override;
    Controls::IDiagramNode& DiagramNode() const override { return const_cast<BasicNode&>(*this); }

    class SubGeometricComponent : public Components::GeometricComponent {
    public:
        explicit SubGeometricComponent(BasicNode& node) : Components::GeometricComponent(node) {}
        BasicNode& Basic() const { return static_cast<BasicNode&>(Node()); }
    };

    // Draws nothing.
    class SubDiagramComponent : public Controls::DiagramComponent {
    public:
        explicit SubDiagramComponent(BasicNode& node) : Controls::DiagramComponent(node) {}
        BasicNode& Basic() const { return static_cast<BasicNode&>(Node()); }
        Controls::Rendering::Renderable Render() const override { return Controls::Rendering::RenderBuilder::Zero(); }
        Controls::Rendering::Renderable RenderSelection() const override {
            return Controls::Rendering::RenderBuilder::Zero();
        }
    };

protected:
    // The geometric component if it is made yet, without making it.
    const Components::GeometricComponent* MadeGeometricComponent() const { return geometric_.get(); }
    // Asks for where the components are held, apart from the kinds' own fields.
    void PrefetchMadeComponents() const noexcept { __builtin_prefetch(&geometric_); }
    // A contour is part of the drawing: it is redrawn when the flag changes.
    void OnContouredChanged(Events::EventArgs& args) override;
    virtual std::unique_ptr<Components::GeometricComponent> CreateGeometricComponent() = 0;
    virtual std::unique_ptr<Controls::DiagramComponent> CreateDiagramComponent(
        Components::GeometricComponent& geometric) = 0;

private:
    void MakeComponents() const;

    mutable std::unique_ptr<Components::GeometricComponent> geometric_;
    mutable std::unique_ptr<Controls::DiagramComponent> diagram_;
    mutable std::array<Components::Component*, 2> parts_{};
};

}  // namespace Tarnwell::Diagrams::Nodes
