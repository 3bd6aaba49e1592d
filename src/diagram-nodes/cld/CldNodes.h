#pragma once
#include <memory>

#include "diagram-nodes/nodes/PolarizedNode.h"
#include "diagram-nodes/nodes/TextNode.h"

// The causal-loop diagram: texts joined by curved arrows, each arrow with a polarity label. It
// has no model meaning.
namespace Tarnwell::Diagrams::CLD::Nodes {

namespace Common = Diagrams::Nodes;

// A free text of the diagram; an arrow starts and ends only at one of these.
class TextNode : public Common::TextNode {
public:
    using Common::TextNode::TextNode;
};

class TextNodeEntity final : public TextNode {
public:
    using TextNode::TextNode;
    Graphs::NodeFactory& Factory() const override;
};

// A curved arrow between two different texts; it makes its own polarity label.
class ArrowNode : public Common::PolarizedNode {
public:
    using PolarizedNode::PolarizedNode;
    static const Graphs::RelationDescriptor& ArrowFromImage();
    static const Graphs::RelationDescriptor& ArrowFromText();
    static const Graphs::RelationDescriptor& ArrowToImage();
    static const Graphs::RelationDescriptor& ArrowToText();
    static const Graphs::RelationDescriptor& ArrowWithPolarity();

    Graphs::RelationDescriptor GetSourceDescriptor(Graphs::Node& node) const override;
    Graphs::RelationDescriptor GetTargetDescriptor(Graphs::Node& node) const override;
    // The image relations count as arrow ends too, though no text end makes them.
    bool IsSourceDescriptor(const Graphs::RelationDescriptor& d) const override;
    bool IsTargetDescriptor(const Graphs::RelationDescriptor& d) const override;
    bool IsDiscrete() const override { return false; }
    bool CanBeSourceNode(Graphs::Node& node) const override;
    bool CanBeTargetNode(Graphs::Node& node) const override;
    // Any two different nodes; several arrows between the same texts are allowed.
    bool CanConnect(Graphs::Node* source, Graphs::Node* target) const override;
    Graphs::RelationDescriptor PolarityDescriptor() const override { return ArrowWithPolarity(); }

protected:
    void OnNormalizing(Events::EventArgs& args) override;
    std::unique_ptr<Components::GeometricComponent> CreateGeometricComponent() override;
};

class ArrowNodeEntity final : public ArrowNode {
public:
    using ArrowNode::ArrowNode;
    Graphs::NodeFactory& Factory() const override;
    Graphs::NodeFactory& PolarityNodeFactory() const override;
};

// The "+/-" sign of an arrow: it only annotates the drawing.
class PolarityNode : public Common::TextNode {
public:
    using TextNode::TextNode;
    bool LabelInitialized() const override { return false; }

protected:
    std::unique_ptr<Components::GeometricComponent> CreateGeometricComponent() override;
};

class PolarityNodeEntity final : public PolarityNode {
public:
    using PolarityNode::PolarityNode;
    Graphs::NodeFactory& Factory() const override;
};

}  // namespace Tarnwell::Diagrams::CLD::Nodes
