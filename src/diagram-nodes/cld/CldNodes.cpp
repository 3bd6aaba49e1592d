/*
 * Defines how causal-loop arrows attach to texts and registers the three node kinds with their
 * layers. An arrow picks its relation from the kind of node at each end, accepts only texts there,
 * and asks for its polarity label whenever it is normalized. Each factory ties an identifier to a
 * set of layer builders and to the entity class it makes, and each entity leads back to that same
 * factory.
 */
#include "diagram-nodes/cld/CldNodes.h"

#include "diagram-nodes/cld/CldFactories.h"
#include "diagram-nodes/cld/CldLayers.h"
#include "diagram-nodes/model/SfmLayers.h"

namespace Tarnwell::Diagrams::CLD::Nodes {

namespace {

class ArrowGeometry final : public Common::ArrowNode::SubGeometricComponent {
public:
    using SubGeometricComponent::SubGeometricComponent;
    std::int32_t DefaultZ() const override { return 5; }
};

class PolarityGeometry final : public Common::ShapeNode::SubGeometricComponent {
public:
    using SubGeometricComponent::SubGeometricComponent;
    std::int32_t DefaultZ() const override { return 19; }
};

template <class T>
Graphs::NodePtr MakeNode(const std::string& id, const Graphs::NodeFactory& factory) {
    return std::make_shared<T>(id, factory);
}

// Many-to-one, so several arrows can share the node at this end.
Graphs::RelationDescriptor End(const char* name) {
    return Graphs::RelationDescriptor::ManyToOne(Graphs::RelationType::Association, name);
}

// Tests for the TextNode of this namespace. PolarityNode derives from the common text node
// instead, so a polarity label does not count as a text and cannot become an arrow's end.
bool IsText(const Graphs::Node& node) { return dynamic_cast<const TextNode*>(&node) != nullptr; }

}  // namespace

// Arrow

const Graphs::RelationDescriptor& ArrowNode::ArrowFromImage() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid and no other file's start-up order matters. The other descriptors work the same
    // way.
    static const Graphs::RelationDescriptor d = End("Tarnwell.CLD.ArrowFromImage");
    return d;
}

const Graphs::RelationDescriptor& ArrowNode::ArrowFromText() {
    static const Graphs::RelationDescriptor d = End("Tarnwell.CLD.ArrowFromText");
    return d;
}

const Graphs::RelationDescriptor& ArrowNode::ArrowToImage() {
    static const Graphs::RelationDescriptor d = End("Tarnwell.CLD.ArrowToImage");
    return d;
}

const Graphs::RelationDescriptor& ArrowNode::ArrowToText() {
    static const Graphs::RelationDescriptor d = End("Tarnwell.CLD.ArrowToText");
    return d;
}

const Graphs::RelationDescriptor& ArrowNode::ArrowWithPolarity() {
    static const Graphs::RelationDescriptor d =
        Graphs::RelationDescriptor::OneToOne(Graphs::RelationType::Additive, "Tarnwell.CLD.ArrowWithPolarity");
    return d;
}

// Every node that is not a text gets the image relation, even one that CanBeSourceNode refuses;
// choosing a descriptor is no check that the node is allowed.
Graphs::RelationDescriptor ArrowNode::GetSourceDescriptor(Graphs::Node& node) const {
    return IsText(node) ? ArrowFromText() : ArrowFromImage();
}

Graphs::RelationDescriptor ArrowNode::GetTargetDescriptor(Graphs::Node& node) const {
    return IsText(node) ? ArrowToText() : ArrowToImage();
}

bool ArrowNode::IsSourceDescriptor(const Graphs::RelationDescriptor& d) const {
    return d == ArrowFromText() || d == ArrowFromImage();
}

bool ArrowNode::IsTargetDescriptor(const Graphs::RelationDescriptor& d) const {
    return d == ArrowToText() || d == ArrowToImage();
}

bool ArrowNode::CanBeSourceNode(Graphs::Node& node) const { return IsText(node); }
bool ArrowNode::CanBeTargetNode(Graphs::Node& node) const { return IsText(node); }

// A missing end passes, so a half-connected arrow is acceptable: null and A give true, A and B
// give true, A and A give false. The kind of node is not tested here but in CanBeSourceNode and
// CanBeTargetNode.
bool ArrowNode::CanConnect(Graphs::Node* source, Graphs::Node* target) const {
    return !source || !target || source != target;
}

// The label is asked for first, so the base class normalizes the arrow after that step.
void ArrowNode::OnNormalizing(Events::EventArgs& args) {
    RequirePolarityNode();
    PolarizedNode::OnNormalizing(args);
}

std::unique_ptr<Components::GeometricComponent> ArrowNode::CreateGeometricComponent() {
    return std::make_unique<ArrowGeometry>(*this);
}

std::unique_ptr<Components::GeometricComponent> PolarityNode::CreateGeometricComponent() {
    return std::make_unique<PolarityGeometry>(*this);
}

// Factories

namespace L = CLD::Layers;
namespace SL = SFM::Layers;

// The curve layer is the common one, reached through the using directive in the causal-loop
// layers' namespace. The builders are passed by address and are single instances themselves.
ModelNodeFactory& ArrowNodeFactory::Instance() {
    static ModelNodeFactory f("Tarnwell.CLD.Arrow",
                              {&SL::LayerBuilderOf<L::CurveLayer>::Instance(), &SL::PlainDescriptiveLayerBuilder::Instance()},
                              &MakeNode<ArrowNodeEntity>);
    return f;
}

// Uses the label layer whose default text is "+/-", where the text kind takes the common label
// layer.
ModelNodeFactory& PolarityNodeFactory::Instance() {
    static ModelNodeFactory f("Tarnwell.CLD.Polarity",
                              {&SL::PlainShapeLayerBuilder::Instance(), &SL::LayerBuilderOf<L::PolarityLabelLayer>::Instance(),
                               &SL::PlainDescriptiveLayerBuilder::Instance()},
                              &MakeNode<PolarityNodeEntity>);
    return f;
}

ModelNodeFactory& TextNodeFactory::Instance() {
    static ModelNodeFactory f("Tarnwell.CLD.Text",
                              {&SL::LayerBuilderOf<L::TextShapeLayer>::Instance(), &SL::LayerBuilderOf<L::LabelLayer>::Instance(),
                               &SL::PlainDescriptiveLayerBuilder::Instance()},
                              &MakeNode<TextNodeEntity>);
    return f;
}

Graphs::NodeFactory& ArrowNodeEntity::Factory() const { return ArrowNodeFactory::Instance(); }
// The Nodes:: qualifier is required: inside this class the bare name means this member function,
// not the factory type.
Graphs::NodeFactory& ArrowNodeEntity::PolarityNodeFactory() const { return Nodes::PolarityNodeFactory::Instance(); }
Graphs::NodeFactory& PolarityNodeEntity::Factory() const { return PolarityNodeFactory::Instance(); }
Graphs::NodeFactory& TextNodeEntity::Factory() const { return TextNodeFactory::Instance(); }

}  // namespace Tarnwell::Diagrams::CLD::Nodes
