/*
 * Turns a flow's settings into the rate's equation, its alias and its drawing. A relation to a
 * flow leads to SetFlowNode, which subscribes to that flow's events; from then on each event
 * either redraws the node or recompiles the bound equation. Compiling asks the nested equation for
 * a term, and that reads the flow afresh each time, so the only copy of flow state kept here is
 * the alias. The speciality codes 1 to 3 select the keyword, the alias and the transform in three
 * separate switches that must stay in step.
 */
#include <QCoreApplication>

#include "Tarnwell.Diagrams.Controls/rendering/RenderingZOrder.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "diagram-nodes/model/BoundEquation.h"
#include "diagram-nodes/model/stocks/StockFlowNodes.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/numeric/NumericPolyTerm.h"
#include "equation-language/computations/terms/sd/TransformTerm.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"
#include "equation-language/computations/types/CompTransform.h"
#include "model/variables/graph/Construction.h"
#include "model/variables/units/VariableTranslator.h"

namespace Tarnwell::Diagrams::SFM::Variables::FlowModelExporter {

std::string ExportStatementKeyword(std::int32_t speciality) {
    switch (speciality) {
        case 1: return "outflow";
        case 2: return "overflow";
        case 3: return "leakflow";
        default: return "unknownflow";
    }
}

// The alias that SynchronizeAlias stores while the flow is a specialized outflow. A code outside 1
// to 3 still yields a text, so a specialized flow has an alias even before its speciality is
// chosen.
std::string ExportExpressionAlias(std::int32_t speciality) {
    switch (speciality) {
        case 1: return "transit_time";
        case 2: return "capacity";
        case 3: return "decay_rate";
        default: return "unknown_parameter";
    }
}

}  // namespace Tarnwell::Diagrams::SFM::Variables::FlowModelExporter

namespace Tarnwell::Diagrams::SFM::Nodes {

namespace R = Controls::Rendering;
namespace T = Lang::Computations::Terms;
namespace Tr = Lang::Computations::Transforms;
using CompTermPtr = V::VariableEquation::CompTermPtr;

namespace {

// Adds a handler and returns the token that takes it off again. The detaching lambda keeps a copy
// of the handler, because removal needs the same handler that was added, and a raw pointer to the
// event, so the event must belong to the owner.
template <class A>
Events::Subscription On(Events::Multicast<A>& event, const std::shared_ptr<Graphs::Node>& owner, std::function<void(A&)> fn) {
    Events::Handler<A> h(std::move(fn));
    event += h;
    // Shares ownership with the node but points to plain bytes, which ties the token to the
    // owner's lifetime without exposing its type.
    std::shared_ptr<const char> anchor(owner, reinterpret_cast<const char*>(owner.get()));
    auto* e = &event;
    return Events::Subscription(anchor, [e, h] { *e -= h; });
}

// The transforms are built once and shared by all rates. Null for any other code makes
// GetCompileTerm give no term.
std::shared_ptr<const Tr::CompTransform> TransformOf(std::int32_t speciality) {
    static const std::shared_ptr<const Tr::CompTransform> outflow = std::make_shared<const Tr::OutflowTransform>();
    static const std::shared_ptr<const Tr::CompTransform> overflow = std::make_shared<const Tr::OverflowTransform>();
    static const std::shared_ptr<const Tr::CompTransform> leak = std::make_shared<const Tr::LeakageFlowTransform>();
    switch (speciality) {
        case 1: return outflow;
        case 2: return overflow;
        case 3: return leak;
        default: return nullptr;
    }
}

}  // namespace

// The rate's equation: its value, the stock's transform for a specialized outflow, never
// negative on a one-way flow.
class RateNode::SubEquation final : public Eq::EquationNode::SubEquation {
public:
    SubEquation(V::Variable& variable, RateNode& node) : Eq::EquationNode::SubEquation(variable, node), rate_(node) {}

protected:
    // A specialized outflow with a stock takes its value from the stock's transform, so the
    // parameters of the rate's own expression do not enter the compiled term.
    bool CompilesParameters() const override {
        const SV::FlowModel* flow = rate_.GetFlowModel();
        return !(flow && flow->IsOutflowSpecialized() && flow->OutflowStockModel());
    }

    // Null means the rate cannot be compiled: it has no raw term or no flow, or it is specialized
    // and lacks a stock, a stock name or a known speciality. The raw term must exist even for a
    // specialized outflow, although the transform then replaces it.
    CompTermPtr GetCompileTerm() const override {
        CompTermPtr term = GetRawTerm();
        const SV::FlowModel* flow = rate_.GetFlowModel();
        if (!term || !flow) return nullptr;
        if (flow->IsOutflowSpecialized()) {
            const SV::StockModel* stock = flow->OutflowStockModel();
            if (!stock || !stock->StockName()) return nullptr;
            auto transform = TransformOf(flow->OutflowSpeciality());
            if (!transform) return nullptr;
            term = T::TransformTerm::Make(transform, T::VariableTerm::Make(stock->StockName()->ToString()));
        }
        // Runs after the transform is put in, so plain and specialized one-way flows are both
        // clipped against 0. A bidirectional flow keeps its sign.
        if (!flow->IsFlowBidirectional()) {
            static const std::function<CompTermPtr(const CompTermPtr&)> clip = [](const CompTermPtr& x) -> CompTermPtr {
                return T::NumericPolyTerm::Make(1, {T::IntegerTerm::Make(0), x});
            };
            term = term->Map(clip);
        }
        return term;
    }

private:
    RateNode& rate_;
};

const Graphs::RelationDescriptor& RateNode::RateWithName() {
    static const auto d =
        Graphs::RelationDescriptor::OneToOne(Graphs::RelationType::Composition, "Tarnwell.SFM.RateWithName");
    return d;
}

RateNode::RateNode(std::string id, const Graphs::NodeFactory& factory) : SystemNode(std::move(id), factory) {}
RateNode::~RateNode() = default;

Graphs::RelationDescriptor RateNode::ParameterLinkToNode() const { return LinkNode::LinkToNode(); }
V::VariableType RateNode::GetVariableType() const { return V::VariableType::Rate; }

void RateNode::OnRelationAdded(Graphs::RelationEventArgs& args) {
    SystemNode::OnRelationAdded(args);
    const Graphs::Relation& r = args.Relation;
    if (&r.Source() == this && r.Descriptor() == FlowNode::RateWithFlow()) SetFlowNode(dynamic_cast<FlowNode*>(&r.Target()));
}

// The target is compared with the current flow so that the late removal of an old relation does
// not clear a flow that has already taken its place.
void RateNode::OnRelationRemoved(Graphs::RelationEventArgs& args) {
    SystemNode::OnRelationRemoved(args);
    const Graphs::Relation& r = args.Relation;
    if (&r.Source() == this && r.Descriptor() == FlowNode::RateWithFlow() && &r.Target() == flow_) SetFlowNode(nullptr);
}

// Every subscription on the flow is a token, replaced with the flow.
void RateNode::SetFlowNode(FlowNode* flow) {
    // Setting the same flow again neither recompiles nor raises the event. For a new one, the old
    // tokens are dropped first, since their handlers act on this rate and must not run for a flow
    // it has left.
    if (flow == flow_) return;
    directionChanged_.Reset();
    specializedChanged_.Reset();
    specialityChanged_.Reset();
    bidirectionalChanged_.Reset();
    stockChanged_.Reset();
    stockNamed_.Reset();
    flow_ = flow;
    if (flow_) {
        // The flow must already be held by a shared pointer here, as it is when MakeNode created
        // it.
        auto owner = flow_->shared_from_this();
        directionChanged_ = On<Events::EventArgs>(flow_->FlowDirectionChanged(), owner, [this](auto&) {
            DiagramComponent().Invalidate();
        });
        // Speciality decides both the alias and the transform, so these two events refresh both;
        // the direction only affects the drawing, and the remaining events only the equation.
        auto specialization = [this](Events::EventArgs&) {
            SynchronizeAlias();
            InvalidateEquation();
        };
        specializedChanged_ = On<Events::EventArgs>(flow_->OutflowSpecializedChanged(), owner, specialization);
        specialityChanged_ = On<Events::EventArgs>(flow_->OutflowSpecialityChanged(), owner, specialization);
        auto invalidate = [this](Events::EventArgs&) { InvalidateEquation(); };
        bidirectionalChanged_ = On<Events::EventArgs>(flow_->FlowBidirectionalChanged(), owner, invalidate);
        stockChanged_ = On<Events::EventArgs>(flow_->OutflowStockModelChanged(), owner, invalidate);
        stockNamed_ = On<Events::EventArgs>(flow_->OutflowStockModelNamed(), owner, invalidate);
    }
    // Alias and equation are brought up to date before listeners hear of the new flow. This also
    // runs when the flow is cleared, which removes the alias.
    SynchronizeAlias();
    if (BoundEquation()) BoundEquation()->Recompile();
    flowModelChanged_.Invoke(Events::EventArgs::Empty());
}

// Raises the model event only on a real change. Going from speciality 2 to 3 turns "capacity" into
// "decay_rate" and raises it; changing the speciality of a flow that is not specialized leaves the
// alias empty and raises nothing.
void RateNode::SynchronizeAlias() {
    std::optional<std::string> alias;
    if (flow_ && flow_->IsOutflowSpecialized()) alias = SV::FlowModelExporter::ExportExpressionAlias(flow_->OutflowSpeciality());
    if (alias == alias_) return;
    alias_ = alias;
    RaiseModel(V::VariableModelEvent::ExpressionAliasChanged);
}

// A stock without a name does not count as ill-defined, although GetCompileTerm gives no term for
// it; the base class's text is used then.
bool RateNode::IsIllDefinedOutflow() const {
    return flow_ && flow_->IsOutflowSpecialized() && (!flow_->OutflowStockModel() || flow_->OutflowSpeciality() == 0);
}

// Without a bound equation there is nothing to recompile, but an ill-defined outflow still has its
// problems rechecked.
void RateNode::InvalidateEquation() {
    if (BoundEquation()) BoundEquation()->Recompile();
    if (IsIllDefinedOutflow()) RecheckProblems();
}

std::string RateNode::GetUndefinedTaskText() const {
    // The table of this text has no translations.
    if (IsIllDefinedOutflow())
        return QCoreApplication::translate("RateNodeEquation", "The outflow is not defined properly").toStdString();
    return SystemNode::GetUndefinedTaskText();
}

std::unique_ptr<Eq::EquationNode::SubEquation> RateNode::CreateVariableEquation(V::Variable& variable) {
    return V::New<SubEquation>(variable, *this);
}

// Drawing: the shape with the flow's direction inside.

RateNode::Arrow RateNode::DirectionArrow() const {
    // The drawing area is inset by half the border on each side. For a 25 by 25 node at the origin
    // with border 2, it starts at 1 and is 23 wide; direction 2 then gives a stem from (6.75,
    // 12.5) to (18.25, 12.5) and a head through (12.5, 6.75), (18.25, 12.5) and (12.5, 18.25).
    Arrow a;
    if (!flow_) return a;
    const double h = GetShapeLayer().GetBorderWeight() / 2.0;
    const double x0 = Left() + h, y0 = Top() + h, w = Width() - 2 * h, v = Height() - 2 * h;
    const double xc = x0 + w / 2, yc = y0 + v / 2;
    switch (flow_->FlowDirection()) {
        case 1:
        case 2:
            a.Stem = {{{x0 + w / 4, yc}, {x0 + 3 * w / 4, yc}}};
            a.Head = {{{xc, yc - v / 4}, {flow_->FlowDirection() == 1 ? x0 + w / 4 : x0 + 3 * w / 4, yc}, {xc, yc + v / 4}}};
            break;
        case 3:
        case 4:
            a.Stem = {{{xc, y0 + v / 4}, {xc, y0 + 3 * v / 4}}};
            a.Head = {{{xc - w / 4, yc}, {xc, flow_->FlowDirection() == 3 ? y0 + v / 4 : y0 + 3 * v / 4}, {xc + w / 4, yc}}};
            break;
        default: break;
    }
    return a;
}

namespace {

class RateGeometricComponent final : public ::Tarnwell::Diagrams::Nodes::ShapeNode::SubGeometricComponent {
public:
    using SubGeometricComponent::SubGeometricComponent;
    std::int32_t DefaultZ() const override { return 4; }
};

class RateDiagramComponent final : public ::Tarnwell::Diagrams::Nodes::ShapeNode::SubDiagramComponent {
public:
    explicit RateDiagramComponent(RateNode& node) : ::Tarnwell::Diagrams::Nodes::ShapeNode::SubDiagramComponent(node), rate_(node) {}
    // Adds the arrow to the base shape's drawing. A rate without a flow, or with neither border
    // nor fill, gets the base drawing alone.
    R::Renderable Render() const override {
        R::Renderable all = ::Tarnwell::Diagrams::Nodes::ShapeNode::SubDiagramComponent::Render();
        const auto& layer = rate_.GetShapeLayer();
        if (!rate_.GetFlowNode() || (!layer.IsBordered() && !layer.IsFilled())) return all;
        const RateNode::Arrow a = rate_.DirectionArrow();
        auto line = [&](decltype(R::PolylineShape::Points) points) {
            R::Primitive p;
            p.Geometry = R::PolylineShape{std::move(points)};
            p.Pen = R::Pen{*layer.GetBorderColor(), static_cast<double>(layer.GetBorderWeight()), {}};
            // The arrow takes its depth from the rate's own Z, so it moves with the node in the
            // drawing order.
            p.ZIndex = R::RenderingZOrderModule::ZIndex(rate_.GeometricComponent().Z(), R::RenderingZOrder::BasicZOrder);
            p.Provider = &rate_;
            return R::RenderBuilder::Primitive(std::move(p));
        };
        all = R::RenderBuilder::Combine(std::move(all), line({{a.Stem[0].X, a.Stem[0].Y}, {a.Stem[1].X, a.Stem[1].Y}}));
        return R::RenderBuilder::Combine(
            std::move(all),
            line({{a.Head[0].X, a.Head[0].Y}, {a.Head[1].X, a.Head[1].Y}, {a.Head[2].X, a.Head[2].Y}}));
    }

private:
    RateNode& rate_;
};

}  // namespace

std::unique_ptr<Components::GeometricComponent> RateNode::CreateGeometricComponent() {
    return std::make_unique<RateGeometricComponent>(*this);
}

// The geometric component is not needed, because Render reads the node's current geometry through
// the node itself.
std::unique_ptr<Controls::DiagramComponent> RateNode::CreateDiagramComponent(Components::GeometricComponent&) {
    return std::make_unique<RateDiagramComponent>(*this);
}

}  // namespace Tarnwell::Diagrams::SFM::Nodes
