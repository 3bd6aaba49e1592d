#pragma once
#include <array>
#include <memory>
#include <string>

#include "diagram-nodes/model/SystemNode.h"
#include "diagram-nodes/nodes/BindingNode.h"
#include "diagram-nodes/nodes/NamedNode.h"
#include "diagram-nodes/nodes/PolarizedNode.h"
#include "diagram-nodes/nodes/ReferenceNode.h"
#include "diagram-nodes/nodes/TextNode.h"
#include "diagram-nodes/text/ModelNode.h"
#include "model/variables/models/VariableModelProvider.h"
#include "model/variables/parameters/IParameterLink.h"


namespace Tarnwell::Diagrams::SFM::Nodes {

namespace Eq = Diagrams::Equations::Nodes;
namespace Common = Diagrams::Nodes;
namespace P = Names::Parameters;
namespace V = Names::Variables;

// A name label whose renames complete the variable graph once: it is marked incomplete before
// the name changes and complete after.
class DenominateNode : public Common::NamedNode {
public:
    using NamedNode::NamedNode;

protected:
    void OnNameChanging(Names::NameChangeArgs& args) override;
    void OnNameChanged(Names::NameChangeArgs& args) override;

private:
    Solutions::Solution* renaming_ = nullptr;
};

// The name label of a stock, rate or auxiliary. It lies above the nodes it names.
class NameNode : public DenominateNode,
                 public V::VariableModelProvider,
                 public P::IParameterProvider,
                 public UI::Models::IModelNodeProvider {
public:
    using DenominateNode::DenominateNode;
    // The label's binding node as a variable model, or null.
    V::VariableModel* GetVariableModel() override;
    // A new model text node of the label's variable on every call.
    std::unique_ptr<UI::Models::ModelNode> GetModelNode() override;

protected:
    std::unique_ptr<Components::GeometricComponent> CreateGeometricComponent() override;
};

class NameNodeEntity final : public NameNode {
public:
    using NameNode::NameNode;
    Graphs::NodeFactory& Factory() const override;
};

// The variable model that a reference names: the target itself, or what the target provides.
class ReferenceNode : public Common::ReferenceNode, public V::VariableModelProvider, public P::IParameterProvider {
public:
    using Common::ReferenceNode::ReferenceNode;
    V::VariableModel* GetVariableModel() override;

protected:
    std::unique_ptr<Components::GeometricComponent> CreateGeometricComponent() override;
};

class ReferenceNodeEntity final : public ReferenceNode {
public:
    using ReferenceNode::ReferenceNode;
    Graphs::NodeFactory& Factory() const override;
};

// The plain model variable: a small circle with its name label below.
class AuxiliaryNode : public Eq::SystemNode {
public:
    using SystemNode::SystemNode;
    static const Graphs::RelationDescriptor& AuxiliaryWithName();
    Graphs::RelationDescriptor BindingWithName() const override { return AuxiliaryWithName(); }
    Graphs::RelationDescriptor ParameterLinkToNode() const override;
    Geometric::Size DefaultSize() const override { return {25, 25}; }
    V::VariableType GetVariableType() const override;
    void WriteModel(::Tarnwell::Xml::XmlWriter& writer) override;
};

class AuxiliaryNodeEntity final : public AuxiliaryNode {
public:
    using AuxiliaryNode::AuxiliaryNode;
    Graphs::NodeFactory& Factory() const override;
    Graphs::NodeFactory& NamedNodeFactory() const override;
};

// A variable of elsewhere, standing here for it as a parameter through its reference label.
class ReflectionNode : public Common::ReflectionNode,
                       public virtual P::IParameter,
                       public P::IProxyParameter,
                       public P::IParameterProvider,
                       public V::VariableModelProvider {
public:
    using Common::ReflectionNode::ReflectionNode;
    ~ReflectionNode() override;

    bool IsMimic() const override { return true; }
    Geometric::Size DefaultSize() const override { return {60, 40}; }

    P::ParameterContext& Context() override { return context_; }
    Names::NamePathPtr ParameterName() const override { return parameterName_; }
    Names::INamed* ParameterTarget() const override { return parameterTarget_; }
    void AddParameterRenamed(const P::ParameterRenameHandler& h) override { renamed_ += h; }
    void RemoveParameterRenamed(const P::ParameterRenameHandler& h) override { renamed_ -= h; }
    const Events::Lifetime& Lifetime() const override { return lifetime_; }
    Events::Multicast<P::ParameterReTargetArgs>& ParameterReTargeted() { return reTargeted_; }

    void UpdateParameter();
    void SetParameterReference(Names::NameReference* reference);
    void SetParameterName(const Names::NamePathPtr& path);
    // The variable model of the label the reference points at, or null.
    V::VariableModel* GetVariableModel() override;

protected:
    virtual void OnParameterRenamed(const Names::NamePathPtr& oldName, const Names::NamePathPtr& newName);
    virtual void OnParameterReTargeted(Names::INamed* oldTarget, Names::INamed* newTarget);
    void OnReferenceNodeChanged(Events::EventArgs& args) override;
    void OnAttachedChanged(Graphs::NodeRangeEventArgs& args) override;

private:
    void SetTarget(Names::INamed* target);

    P::ParameterContext context_;
    Events::Lifetime lifetime_;
    Names::NameReference* reference_ = nullptr;
    Names::NamePathPtr parameterName_;
    Names::INamed* parameterTarget_ = nullptr;
    Events::Multicast<P::ParameterRenameArgs> renamed_;
    Events::Multicast<P::ParameterReTargetArgs> reTargeted_;
    Events::Subscription pathChanged_, targetChanged_;
};

class ReflectionNodeEntity final : public ReflectionNode {
public:
    using ReflectionNode::ReflectionNode;
    Graphs::NodeFactory& Factory() const override;
    Graphs::NodeFactory& ReferenceNodeFactory() const override;
};

// A link carries its source, a parameter, into the node it points at.
class ParameterLinkNode : public Common::PolarizedNode, public P::IParameterLink {
public:
    using PolarizedNode::PolarizedNode;
    P::IParameter* InputParameter() const override { return input_; }
    P::IParameter* OutputParameter() const { return output_; }
    Events::Multicast<P::ParameterReplaceArgs>& InputParameterChanged() override { return inputChanged_; }
    Events::Multicast<P::ParameterReplaceArgs>& OutputParameterChanged() { return outputChanged_; }
    void Activate() override;

protected:
    virtual void OnInputParameterChanged(P::IParameter* oldParameter, P::IParameter* newParameter);
    virtual void OnOutputParameterChanged(P::IParameter* oldParameter, P::IParameter* newParameter);
    void OnSourceNodeChanged(Events::EventArgs& args) override;
    void OnTargetNodeChanged(Events::EventArgs& args) override;

private:
    void RefreshInput();
    void RefreshOutput();
    bool InModelingGraph() const;

    P::IParameter* input_ = nullptr;
    P::IParameter* output_ = nullptr;
    Events::Multicast<P::ParameterReplaceArgs> inputChanged_, outputChanged_;
};

// The curved red arrow from a variable into an equation that uses it.
class LinkNode : public ParameterLinkNode {
public:
    using ParameterLinkNode::ParameterLinkNode;
    static const Graphs::RelationDescriptor& LinkFromNode();
    static const Graphs::RelationDescriptor& LinkToNode();
    static const Graphs::RelationDescriptor& LinkWithPolarity();

    Graphs::RelationDescriptor GetSourceDescriptor(Graphs::Node&) const override { return LinkFromNode(); }
    Graphs::RelationDescriptor GetTargetDescriptor(Graphs::Node&) const override { return LinkToNode(); }
    bool IsSourceDescriptor(const Graphs::RelationDescriptor& d) const override { return d == LinkFromNode(); }
    bool IsTargetDescriptor(const Graphs::RelationDescriptor& d) const override { return d == LinkToNode(); }
    bool IsDiscrete() const override { return false; }
    bool CanBeSourceNode(Graphs::Node& node) const override;
    bool CanBeTargetNode(Graphs::Node& node) const override;
    // At most one link in each direction between two nodes.
    bool CanConnect(Graphs::Node* source, Graphs::Node* target) const override;
    Graphs::RelationDescriptor PolarityDescriptor() const override { return LinkWithPolarity(); }

protected:
    void OnNormalizing(Events::EventArgs& args) override;
    std::unique_ptr<Components::GeometricComponent> CreateGeometricComponent() override;
};

class LinkNodeEntity final : public LinkNode {
public:
    using LinkNode::LinkNode;
    Graphs::NodeFactory& Factory() const override;
    Graphs::NodeFactory& PolarityNodeFactory() const override;
};

// The "+/-" sign of a link: it only annotates the drawing.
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

// The source or sink at an open end of a flow: a circle crossed by two diagonals.
class BoundaryNode : public Common::ImageNode {
public:
    using ImageNode::ImageNode;
    Geometric::Size DefaultSize() const override { return {25, 25}; }

    struct Line {
        double X1, Y1, X2, Y2;
    };
    // The two diagonals of the cross, for the node's rectangle and border weight.
    static std::array<Line, 2> Cross(double left, double top, double width, double height, double weight);

    class SubDiagramComponent : public Common::ShapeNode::SubDiagramComponent {
    public:
        explicit SubDiagramComponent(BoundaryNode& node) : ShapeNode::SubDiagramComponent(node), boundary_(node) {}
        Controls::Rendering::Renderable Render() const override;
        // The cross alone: nothing when the shape is neither bordered nor filled.
        Controls::Rendering::Renderable RenderCross() const;

    private:
        BoundaryNode& boundary_;
    };

protected:
    std::unique_ptr<Components::GeometricComponent> CreateGeometricComponent() override;
    std::unique_ptr<Controls::DiagramComponent> CreateDiagramComponent(Components::GeometricComponent& geometric) override;
};

class BoundaryNodeEntity final : public BoundaryNode {
public:
    using BoundaryNode::BoundaryNode;
    Graphs::NodeFactory& Factory() const override;
};

}  // namespace Tarnwell::Diagrams::SFM::Nodes
