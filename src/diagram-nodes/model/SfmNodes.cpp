/*
 * Gives the nodes of a stock-and-flow diagram their tie to the variable model and their drawing
 * order. Labels look their variable up on each call, while reflections and links cache what they
 * stand for and raise an event only when it differs from the cached value. That cache is refreshed
 * from the diagram only inside a modeling graph, so attaching or activating a node has to repeat
 * the lookup that earlier changes skipped. Links also decide which nodes they may join, and
 * boundaries draw a cross over their shape from plain geometry.
 */
#include "diagram-nodes/model/SfmNodes.h"
#include "diagram-nodes/model/stocks/StockFlowNodes.h"

#include <cmath>

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams.Controls/rendering/RenderingZOrder.h"
#include "model/variables/graph/VariableSystem.h"
#include "model/variables/solutions/Solution.h"
#include "model/variables/units/VariableTranslator.h"
#include "model/data/Table.h"
#include "equation-language/computations/terms/tables/LookupTables.h"
#include "diagram-nodes/text/ModelTextNodes.h"
#include "diagram-nodes/model/stocks/StockFlowText.h"
#include "platform/PerClass.h"

namespace Tarnwell::Diagrams::SFM::Nodes {

namespace R = Controls::Rendering;

namespace {

// A shape-node geometric component with the kind's own default Z.
class ZShapeComponent final : public Common::ShapeNode::SubGeometricComponent {
public:
    ZShapeComponent(Common::ShapeNode& node, std::int32_t z) : SubGeometricComponent(node), z_(z) {}
    std::int32_t DefaultZ() const override { return z_; }

private:
    std::int32_t z_;
};

// The same for arrows; a separate class because the geometric base of an arrow differs from that
// of a shape.
class ZArrowComponent final : public Common::ArrowNode::SubGeometricComponent {
public:
    ZArrowComponent(Common::ArrowNode& node, std::int32_t z) : SubGeometricComponent(node), z_(z) {}
    std::int32_t DefaultZ() const override { return z_; }

private:
    std::int32_t z_;
};

// Binds a handler to one event of the reference, given as its pair of add and remove members, and
// hands back a single object to Reset later. Callers spell out A, since it could not be deduced
// from a lambda passed as the std::function.
template <class A>
Events::Subscription Listen(Names::NameReference& r, void (Names::NameReference::*add)(const Events::Handler<A>&),
                            void (Names::NameReference::*remove)(const Events::Handler<A>&), std::function<void(A&)> fn) {
    return Events::Subscribe<A, Names::NameReference>(r, add, remove, std::move(fn));
}

}  // namespace

// Name label

void DenominateNode::OnNameChanging(Names::NameChangeArgs& args) {
    NamedNode::OnNameChanging(args);
    // Kept until OnNameChanged, so that the system marked complete is the very one marked
    // incomplete here, whatever GetSolution would answer after the rename.
    renaming_ = GetSolution();
    if (renaming_) renaming_->GetVariableSystem().UnsetComplete();
}

void DenominateNode::OnNameChanged(Names::NameChangeArgs& args) {
    NamedNode::OnNameChanged(args);
    if (Solutions::Solution* s = renaming_) {
        // Cleared before SetComplete: a rename set off by the completion can then store its own
        // solution without having it wiped afterwards.
        renaming_ = nullptr;
        s->GetVariableSystem().SetComplete();
    }
}

// The cast passes null through, so a label without a binding node yields null and needs no check
// of its own.
V::VariableModel* NameNode::GetVariableModel() { return dynamic_cast<V::VariableModel*>(BindingNode()); }

std::unique_ptr<UI::Models::ModelNode> NameNode::GetModelNode() {
    namespace M = UI::Models;
    // The cases run from the specific to the general: an auxiliary, then whatever the stock and
    // flow factory recognises, and at last the label itself, so the result is never null.
    if (auto* aux = dynamic_cast<AuxiliaryNodeEntity*>(BindingNode()))
        return std::make_unique<M::VariableModelNode>(aux, std::make_unique<M::AuxiliaryModelNode>(aux));
    if (auto node = SFM::Models::CreateStockFlowModelNode(BindingNode())) return node;
    return std::make_unique<M::NamedModelNode>(this);
}

// Labels get 20, which puts them over the polarity sign at 19, the links at 5 and the boundary at
// 1.
std::unique_ptr<Components::GeometricComponent> NameNode::CreateGeometricComponent() {
    return std::make_unique<ZShapeComponent>(*this, 20);
}

// Reference label

V::VariableModel* ReferenceNode::GetVariableModel() {
    // Tries the target as a variable model first and as a provider second. A target that is a
    // NameNode takes the second way and answers with the model of its binding node. A missing
    // reference, or a target that is neither, gives null.
    Names::NameReference* r = GetNameReference();
    if (!r) return nullptr;
    Names::INamed* target = r->Target();
    if (auto* model = dynamic_cast<V::VariableModel*>(target)) return model;
    if (auto* provider = dynamic_cast<V::VariableModelProvider*>(target)) return provider->GetVariableModel();
    return nullptr;
}

std::unique_ptr<Components::GeometricComponent> ReferenceNode::CreateGeometricComponent() {
    return std::make_unique<ZShapeComponent>(*this, 20);
}

// Auxiliary

const Graphs::RelationDescriptor& AuxiliaryNode::AuxiliaryWithName() {
    // Built on the first call and shared from then on, so every caller refers to the same
    // relation.
    static const auto d = Graphs::RelationDescriptor::OneToOne(Graphs::RelationType::Composition,
                                                               "Tarnwell.SFM.AuxiliaryWithName");
    return d;
}

// Links into an auxiliary end in the relation that LinkNode reports for its target. The two must
// stay the same, or the links attached to the node would not be found as its parameters.
Graphs::RelationDescriptor AuxiliaryNode::ParameterLinkToNode() const { return LinkNode::LinkToNode(); }

V::VariableType AuxiliaryNode::GetVariableType() const { return V::VariableType::Auxiliary; }

// Writes the text-id in every case and the other parts only when they hold something, so an
// auxiliary with no expression, description or tables becomes an element with just that attribute.
void AuxiliaryNode::WriteModel(::Tarnwell::Xml::XmlWriter& writer) {
    writer.WriteStartElement("auxiliary");
    writer.WriteAttributeString("text-id", Names::NamePath::ToText(ParameterName()));
    if (!GetDescription().empty()) writer.WriteElementString("description", GetDescription());
    if (!GetExpression().empty()) writer.WriteElementString("value", GetExpression());
    if (GetExpressionTable())
        writer.WriteElementString("value-graph", Lang::Computations::Terms::LookupTables::ToString(*GetExpressionTable()));
    if (ReferenceTable())
        writer.WriteElementString("reference-graph", Lang::Computations::Terms::LookupTables::ToString(*ReferenceTable()));
    writer.WriteEndElement();
}

// Reflection

ReflectionNode::~ReflectionNode() {
    // The handlers capture this, so they are detached while the members they use still exist.
    pathChanged_.Reset();
    targetChanged_.Reset();
}

void ReflectionNode::OnReferenceNodeChanged(Events::EventArgs& args) {
    Common::ReflectionNode::OnReferenceNodeChanged(args);
    UpdateParameter();
}

// A label set before the node joined a modeling graph was passed over by UpdateParameter, so
// joining one has to look again.
void ReflectionNode::OnAttachedChanged(Graphs::NodeRangeEventArgs& args) {
    Common::ReflectionNode::OnAttachedChanged(args);
    UpdateParameter();
}

void ReflectionNode::UpdateParameter() {
    Graphs::Graph* g = GetGraph();
    // Outside a modeling graph the last reference, name and target stay as they are; they are not
    // cleared.
    if (!g || !g->IsModeling()) return;
    Common::ReferenceNode* label = GetReferenceNode();
    // Without a label the reference is null, which also empties the name and the target and tells
    // the listeners.
    SetParameterReference(label ? label->GetNameReference() : nullptr);
}

// Moves the node to another name reference. The old subscriptions go before reference_ changes,
// because their handlers read that field and not a captured argument. Passing the current
// reference again does nothing, so the subscriptions are not doubled.
void ReflectionNode::SetParameterReference(Names::NameReference* reference) {
    if (reference == reference_) return;
    pathChanged_.Reset();
    targetChanged_.Reset();
    reference_ = reference;
    if (reference) {
        pathChanged_ = Listen<Events::EventArgs>(*reference, &Names::NameReference::AddPathChanged,
                                                 &Names::NameReference::RemovePathChanged,
                                                 [this](Events::EventArgs&) { SetParameterName(reference_->Path()); });
        targetChanged_ = Listen<Events::EventArgs>(*reference, &Names::NameReference::AddTargetChanged,
                                                   &Names::NameReference::RemoveTargetChanged,
                                                   [this](Events::EventArgs&) { SetTarget(reference_->Target()); });
    }
    // The events report later changes only, so the present state is read by hand. The target is
    // set before the name, which means that a rename listener already sees the new target.
    SetTarget(reference ? reference->Target() : nullptr);
    SetParameterName(reference ? reference->Path() : nullptr);
}

void ReflectionNode::SetTarget(Names::INamed* target) {
    if (target == parameterTarget_) return;
    Names::INamed* old = parameterTarget_;
    // Stored before the event is raised, so that a listener asking ParameterTarget gets the new
    // one; the old one travels in the arguments.
    parameterTarget_ = target;
    OnParameterReTargeted(old, target);
}

void ReflectionNode::SetParameterName(const Names::NamePathPtr& path) {
    // Compared through Equals and not by pointer, so another path object with an equal name raises
    // no rename.
    if (Names::NamePath::Equals(path, parameterName_)) return;
    Names::NamePathPtr old = parameterName_;
    parameterName_ = path;
    OnParameterRenamed(old, path);
}

void ReflectionNode::OnParameterRenamed(const Names::NamePathPtr& oldName, const Names::NamePathPtr& newName) {
    P::ParameterRenameArgs e(this, oldName, newName);
    renamed_.Invoke(e);
}

void ReflectionNode::OnParameterReTargeted(Names::INamed* oldTarget, Names::INamed* newTarget) {
    P::ParameterReTargetArgs e(this, oldTarget, newTarget);
    reTargeted_.Invoke(e);
}

// Takes the target as a label and returns what that label is bound to. A target that is not a
// NamedNode gives null, as does a label bound to something other than a variable model.
V::VariableModel* ReflectionNode::GetVariableModel() {
    auto* named = dynamic_cast<Common::NamedNode*>(parameterTarget_);
    return named ? dynamic_cast<V::VariableModel*>(named->BindingNode()) : nullptr;
}

// Links

bool ParameterLinkNode::InModelingGraph() const {
    Graphs::Graph* g = GetGraph();
    return g && g->IsModeling();
}

// Looks the source up again and reports a difference. Outside a modeling graph input_ keeps its
// value, and an unchanged source raises nothing, so repeated calls are harmless.
void ParameterLinkNode::RefreshInput() {
    if (!InModelingGraph()) return;
    auto* p = PerClass::CrossCast<P::IParameter>(SourceNode());
    if (p == input_) return;
    P::IParameter* old = input_;
    // Set ahead of the event: InputParameter already answers with the new parameter while the
    // arguments carry both.
    input_ = p;
    OnInputParameterChanged(old, p);
}

void ParameterLinkNode::RefreshOutput() {
    if (!InModelingGraph()) return;
    auto* p = PerClass::CrossCast<P::IParameter>(TargetNode());
    if (p == output_) return;
    P::IParameter* old = output_;
    output_ = p;
    OnOutputParameterChanged(old, p);
}

void ParameterLinkNode::OnInputParameterChanged(P::IParameter* oldParameter, P::IParameter* newParameter) {
    P::ParameterReplaceArgs e(oldParameter, newParameter);
    inputChanged_.Invoke(e);
}

void ParameterLinkNode::OnOutputParameterChanged(P::IParameter* oldParameter, P::IParameter* newParameter) {
    P::ParameterReplaceArgs e(oldParameter, newParameter);
    outputChanged_.Invoke(e);
}

void ParameterLinkNode::OnSourceNodeChanged(Events::EventArgs& args) {
    PolarizedNode::OnSourceNodeChanged(args);
    RefreshInput();
}

void ParameterLinkNode::OnTargetNodeChanged(Events::EventArgs& args) {
    PolarizedNode::OnTargetNodeChanged(args);
    RefreshOutput();
}

// Catches up with both ends, since changes of source or target outside a modeling graph were
// ignored by the refreshes.
void ParameterLinkNode::Activate() {
    PolarizedNode::Activate();
    RefreshInput();
    RefreshOutput();
}

const Graphs::RelationDescriptor& LinkNode::LinkFromNode() {
    static const auto d =
        Graphs::RelationDescriptor::ManyToOne(Graphs::RelationType::Association, "Tarnwell.SFM.LinkFromNode");
    return d;
}

const Graphs::RelationDescriptor& LinkNode::LinkToNode() {
    static const auto d =
        Graphs::RelationDescriptor::ManyToOne(Graphs::RelationType::Association, "Tarnwell.SFM.LinkToNode");
    return d;
}

const Graphs::RelationDescriptor& LinkNode::LinkWithPolarity() {
    static const auto d =
        Graphs::RelationDescriptor::OneToOne(Graphs::RelationType::Additive, "Tarnwell.SFM.LinkWithPolarity");
    return d;
}

// A link carries a variable into an equation: its ends are the variables (and a reflection, which
// stands for one, at the start), never a boundary or a flow.
bool LinkNode::CanBeSourceNode(Graphs::Node& node) const {
    return CanBeTargetNode(node) || dynamic_cast<ReflectionNode*>(&node);
}

bool LinkNode::CanBeTargetNode(Graphs::Node& node) const {
    return dynamic_cast<AuxiliaryNode*>(&node) || dynamic_cast<StockNode*>(&node) || dynamic_cast<RateNode*>(&node);
}

bool LinkNode::CanConnect(Graphs::Node* source, Graphs::Node* target) const {
    // A link with a free end is still being drawn and clashes with nothing.
    if (!source || !target) return true;
    // Goes through the links that leave the source and asks of each whether it also arrives at the
    // target. With a link from A to B in place, a second from A to B is refused, while B to A
    // passes because only the links leaving B are searched.
    for (Graphs::Node* link : source->Relations().GetSources(LinkFromNode())) {
        // The link skips itself; otherwise one already attached at both ends would be refused by
        // its own presence.
        if (link == this || !dynamic_cast<LinkNode*>(link)) continue;
        if (target->Relations().ContainsSource(LinkToNode(), *link)) return false;
    }
    return true;
}

void LinkNode::OnNormalizing(Events::EventArgs& args) {
    RequirePolarityNode();
    ParameterLinkNode::OnNormalizing(args);
}

std::unique_ptr<Components::GeometricComponent> LinkNode::CreateGeometricComponent() {
    return std::make_unique<ZArrowComponent>(*this, 5);
}

std::unique_ptr<Components::GeometricComponent> PolarityNode::CreateGeometricComponent() {
    return std::make_unique<ZShapeComponent>(*this, 19);
}

// Boundary

std::array<BoundaryNode::Line, 2> BoundaryNode::Cross(double x, double y, double w, double h, double weight) {
    const double c = std::cos(M_PI / 4), s = std::sin(M_PI / 4);
    const double cx = x + w / 2, cy = y + h / 2;
    const double a1 = w / 2 + weight / 4, b1 = h / 2 + weight / 4;
    const double a2 = (w - weight) / 2 + weight / 4, b2 = (h - weight) / 2 + weight / 4;
    return {Line{cx + c * a1, cy + s * b1, cx - c * a1, cy - s * b1},
            Line{cx - c * a2, cy + s * b2, cx + c * a2, cy - s * b2}};
}

std::unique_ptr<Components::GeometricComponent> BoundaryNode::CreateGeometricComponent() {
    return std::make_unique<ZShapeComponent>(*this, 1);
}

// The geometric argument goes unused, as the component reaches the geometry through the node.
std::unique_ptr<Controls::DiagramComponent> BoundaryNode::CreateDiagramComponent(Components::GeometricComponent&) {
    return std::make_unique<SubDiagramComponent>(*this);
}

R::Renderable BoundaryNode::SubDiagramComponent::Render() const {
    return R::RenderBuilder::Combine(ShapeNode::SubDiagramComponent::Render(), RenderCross());
}

R::Renderable BoundaryNode::SubDiagramComponent::RenderCross() const {
    const ::Tarnwell::Layers::ShapeLayer& layer = boundary_.GetShapeLayer();
    if (!layer.IsBordered() && !layer.IsFilled()) return R::RenderBuilder::Zero();
    // One weight serves twice: as the width of the pen and, in Cross, for the reach of the
    // diagonals.
    const double weight = layer.GetBorderWeight();
    R::Renderable all = R::RenderBuilder::Zero();
    for (const Line& l : Cross(boundary_.Left(), boundary_.Top(), boundary_.Width(), boundary_.Height(), weight)) {
        R::Primitive p;
        p.Geometry = R::PolylineShape{{{l.X1, l.Y1}, {l.X2, l.Y2}}};
        p.Pen = R::Pen{*layer.GetBorderColor(), weight, {}};
        // Derived from the node's current Z at each rendering, so the cross follows its shape when
        // that moves up or down.
        p.ZIndex =
            R::RenderingZOrderModule::ZIndex(boundary_.GeometricComponent().Z(), R::RenderingZOrder::BasicZOrder);
        p.Provider = &boundary_;
        all = R::RenderBuilder::Combine(std::move(all), R::RenderBuilder::Primitive(std::move(p)));
    }
    return all;
}

}  // namespace Tarnwell::Diagrams::SFM::Nodes
