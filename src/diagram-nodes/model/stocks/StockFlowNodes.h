#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "diagram-nodes/model/stocks/FlowLayer.h"
#include "diagram-nodes/model/stocks/FlowParameters.h"
#include "diagram-nodes/model/stocks/RateModelNotifier.h"
#include "diagram-nodes/model/stocks/StockFlowModels.h"
#include "diagram-nodes/model/stocks/StockLayer.h"
#include "diagram-nodes/nodes/PolygonalNode.h"
#include "model/connecting/IConnecting.h"
#include "model/geometry/IMovingTarget.h"
#include "model/geometry/MovingPhase.h"

namespace Tarnwell::Diagrams::SFM::Nodes {

namespace SV = SFM::Variables;
namespace SL = SFM::Layers;

class RateNode;
class StockNode;

// The pipe of a stock-and-flow diagram from a stock or cloud to a stock or cloud, carrying its
// rate (the valve). It is also the named parameter (its rate's name) that the stocks at its ends
// keep in their inflow and outflow lists.
class FlowNode : public Common::PipeNode, public SV::FlowModel, public virtual P::IParameter {
public:
    class SubParameter;
    FlowNode(std::string id, const Graphs::NodeFactory& factory);
    ~FlowNode() override;

    static const Graphs::RelationDescriptor& RateWithFlow();
    static const Graphs::RelationDescriptor& FlowFromLevel();
    static const Graphs::RelationDescriptor& FlowToLevel();
    static const Graphs::RelationDescriptor& FlowFromBoundary();
    static const Graphs::RelationDescriptor& FlowToBoundary();

    virtual Graphs::NodeFactory& BoundaryNodeFactory() const = 0;
    virtual Graphs::NodeFactory& RateNodeFactory() const = 0;
    SL::FlowLayer& GetFlowLayer() const { return *flowLayer_; }
    SL::FlowAdapter& GetFlowAdapter() const { return flowLayer_->Adapter(); }

    RateNode* GetRateNode() const { return rate_; }
    // 0 none, 1 towards -x, 2 towards +x, 3 towards -y, 4 towards +y.
    std::int32_t FlowDirection() const { return direction_; }
    Events::Multicast<Events::EventArgs>& FlowDirectionChanged() { return directionChanged_; }
    void UpdateFlowDirection();
    void UpdateManipulatorMode();

    std::shared_ptr<SV::FlowParameter> SourceParameter() const;
    std::shared_ptr<SV::FlowParameter> TargetParameter() const;
    StockNode* SourceStock() const { return sourceStock_; }
    StockNode* TargetStock() const { return targetStock_; }

    // Connecting
    Graphs::RelationDescriptor GetSourceDescriptor(Graphs::Node& node) const override;
    Graphs::RelationDescriptor GetTargetDescriptor(Graphs::Node& node) const override;
    bool IsSourceDescriptor(const Graphs::RelationDescriptor& d) const override;
    bool IsTargetDescriptor(const Graphs::RelationDescriptor& d) const override;
    bool IsDiscrete() const override { return true; }
    bool IsSourceRequired() const override { return false; }
    bool IsTargetRequired() const override { return false; }
    void SkipSourceAt(const Utils::PointD& point) override;
    void SkipTargetAt(const Utils::PointD& point) override;
    bool CanBeSourceNode(Graphs::Node& node) const override;
    bool CanBeTargetNode(Graphs::Node& node) const override;
    bool CanConnect(Graphs::Node* source, Graphs::Node* target) const override { return source != target; }
    bool HasStartCap() const override;
    bool HasEndCap() const override;

    // FlowModel
    SV::RateModel* GetRateModel() const override;
    bool IsOutflowSpecialized() const override { return GetFlowAdapter().IsOutflowSpecialized(); }
    std::int32_t OutflowSpeciality() const override { return GetFlowAdapter().OutflowSpeciality(); }
    void SetOutflowSpeciality(std::int32_t value) override { GetFlowAdapter().SetOutflowSpeciality(value); }
    SV::StockModel* OutflowStockModel() const override;
    SV::StockModel* InflowStockModel() const;
    // The inflow side's view, seen from the stock the flow feeds.
    Events::Multicast<Events::EventArgs>& InflowStockModelChanged() { return inflowStockModelChanged_; }
    Events::Multicast<Events::EventArgs>& InflowStockModelNamed() { return inflowStockModelNamed_; }
    Events::Multicast<Events::EventArgs>& InflowPrioritizedChanged() { return inflowPrioritizedChanged_; }
    Events::Multicast<Events::EventArgs>& InflowPriorityChanged() { return inflowPriorityChanged_; }
    Events::Multicast<Events::EventArgs>& InflowSpecializedChanged() { return inflowSpecializedChanged_; }
    Events::Multicast<Events::EventArgs>& InflowSpecialityChanged() { return inflowSpecialityChanged_; }
    Events::Multicast<Events::EventArgs>& OutflowPrioritizedChanged() { return outflowPrioritizedChanged_; }
    Events::Multicast<Events::EventArgs>& OutflowPriorityChanged() { return outflowPriorityChanged_; }
    bool IsFlowBidirectional() const override { return flowLayer_->IsBidirectional(); }
    void SetFlowBidirectional(bool value) override { flowLayer_->SetBidirectional(value); }
    const Events::Lifetime& FlowLifetime() const override { return lifetime_; }

    // IParameter: the rate's name.
    P::ParameterContext& Context() override { return context_; }
    Names::NamePathPtr ParameterName() const override { return parameterName_; }
    Names::INamed* ParameterTarget() const override { return parameterTarget_; }
    void AddParameterRenamed(const P::ParameterRenameHandler& h) override { renamed_ += h; }
    void RemoveParameterRenamed(const P::ParameterRenameHandler& h) override { renamed_ -= h; }
    const Events::Lifetime& Lifetime() const override { return lifetime_; }
    void UpdateParameter();

    bool ReadInnerContents(Xml::PullReader& reader) override;

protected:
    void OnRelationAdded(Graphs::RelationEventArgs& args) override;
    void OnRelationRemoved(Graphs::RelationEventArgs& args) override;
    void OnSourceNodeChanged(Events::EventArgs& args) override;
    void OnTargetNodeChanged(Events::EventArgs& args) override;
    void OnSelectedChanged(Graphs::NodeRangeEventArgs& args) override;
    void OnNormalizing(Events::EventArgs& args) override;
    void OnAttachedChanged(Graphs::NodeRangeEventArgs& args) override;
    void OnPolygonalLayerChanged(std::int32_t member) override;
    std::unique_ptr<Components::GeometricComponent> CreateGeometricComponent() override;

    virtual void OnFlowLayerChanging(SL::FlowLayerMember member);
    virtual void OnFlowLayerChanged(SL::FlowLayerMember member);
    virtual void OnFlowAdapterChanged(SL::FlowAdapterMember member);

private:
    void SetRate(RateNode* rate);
    void SetParameterTarget(Names::INamed* target);
    void SetParameterName(const Names::NamePathPtr& name);
    void SetEndStock(bool source, StockNode* stock);
    void CalibrateParameters();
    // The valve coupling: the rate and the valve point follow each other through their movers.
    void RateMovingLocationChanged();
    void RateMovingPhaseChanged();
    void AdjustRateToPolygon();
    void AdjustPolygonToRate();
    void CorrectRate();
    void FollowRate();
    void PlaceValveUnderRate();
    // The rate's and its label's movers when both can be moved, nothing is dragged and the
    // rate's centre is off the valve point.
    bool CanAdjust(Geometric::IMovingTarget*& rate, Geometric::IMovingTarget*& label);
    static Geometric::IMovingTarget* MoverOf(Graphs::Node* node);
    Geometric::Point RateCentre() const;
    Graphs::Node& MakeBoundary(bool source);
    std::int32_t CalculateFlowDirection() const;

    SL::FlowLayer* flowLayer_ = nullptr;
    RateNode* rate_ = nullptr;
    // The rate's mover, found when the rate is set: the rate's phases and moves are heard
    // through it for as long as the rate is this flow's.
    Geometric::IMovingTarget* rateMover_ = nullptr;
    std::int32_t direction_ = 0;
    // True while the rate and the valve point follow each other.
    bool coupling_ = false;
    // True while the flow drives the movers itself, and while it settles on being attached.
    bool driving_ = false, settling_ = false;
    // Read from a file that keeps no valve place: the valve goes under the rate once both are in.
    bool valveUnplaced_ = false;
    StockNode* sourceStock_ = nullptr;
    StockNode* targetStock_ = nullptr;
    std::shared_ptr<SubParameter> sourceParameter_, targetParameter_;
    P::ParameterContext context_;
    Events::Lifetime lifetime_;
    Names::NamePathPtr parameterName_;
    Names::INamed* parameterTarget_ = nullptr;
    Events::Multicast<P::ParameterRenameArgs> renamed_;
    Events::Multicast<Events::EventArgs> directionChanged_, inflowStockModelChanged_, inflowStockModelNamed_,
        inflowPrioritizedChanged_, inflowPriorityChanged_, inflowSpecializedChanged_, inflowSpecialityChanged_,
        outflowPrioritizedChanged_, outflowPriorityChanged_;
    Events::Subscription layerChanging_, layerChanged_, adapterChanging_, adapterChanged_, phaseChanged_,
        draggedChanged_, displacedChanged_;
    Events::Subscription rateSelected_, rateMoved_, rateNamed_, rateLocation_, ratePhase_, ratePrototype_, labelPrototype_,
        targetRenamed_, sourceSelected_, targetSelected_, sourceStockRenamed_, targetStockRenamed_;
};

class FlowNodeEntity final : public FlowNode {
public:
    using FlowNode::FlowNode;
    Graphs::NodeFactory& Factory() const override;
    Graphs::NodeFactory& BoundaryNodeFactory() const override;
    Graphs::NodeFactory& RateNodeFactory() const override;
};

// The valve of a flow: its equation is the flow's value, clipped at zero for a one-way flow, or
// the drained stock's outflow, overflow or leakage flow for a specialized outflow.
class RateNode : public Eq::SystemNode, public SV::RateModel {
public:
    RateNode(std::string id, const Graphs::NodeFactory& factory);
    ~RateNode() override;

    static const Graphs::RelationDescriptor& RateWithName();
    Graphs::RelationDescriptor BindingWithName() const override { return RateWithName(); }
    Graphs::RelationDescriptor ParameterLinkToNode() const override;
    Geometric::Size DefaultSize() const override { return {25, 25}; }
    V::VariableType GetVariableType() const override;
    void WriteModel(::Tarnwell::Xml::XmlWriter& writer) override;
    std::optional<std::string> GetExpressionAlias() const override { return alias_; }

    FlowNode* GetFlowNode() const { return flow_; }
    SV::FlowModel* GetFlowModel() const override { return flow_; }
    Events::Multicast<Events::EventArgs>& FlowModelChanged() override { return flowModelChanged_; }
    V::VariableModel& RateVariableModel() override { return *this; }
    const Events::Lifetime& RateLifetime() const override { return EquationNode::Lifetime(); }
    void InvalidateEquation();
    // The direction arrow inside the valve: stem and head, in diagram coordinates.
    struct Arrow {
        std::array<Utils::PointD, 2> Stem{};
        std::array<Utils::PointD, 3> Head{};
    };
    Arrow DirectionArrow() const;

protected:
    void OnRelationAdded(Graphs::RelationEventArgs& args) override;
    void OnRelationRemoved(Graphs::RelationEventArgs& args) override;
    std::unique_ptr<Eq::EquationNode::SubEquation> CreateVariableEquation(V::Variable& variable) override;
    std::string GetUndefinedTaskText() const override;
    std::unique_ptr<Components::GeometricComponent> CreateGeometricComponent() override;
    std::unique_ptr<Controls::DiagramComponent> CreateDiagramComponent(Components::GeometricComponent& geometric) override;

private:
    class SubEquation;
    void SetFlowNode(FlowNode* flow);
    void SynchronizeAlias();
    bool IsIllDefinedOutflow() const;

    FlowNode* flow_ = nullptr;
    std::optional<std::string> alias_;
    Events::Multicast<Events::EventArgs> flowModelChanged_;
    Events::Subscription directionChanged_, specializedChanged_, specialityChanged_, bidirectionalChanged_,
        stockChanged_, stockNamed_;
};

class RateNodeEntity final : public RateNode {
public:
    using RateNode::RateNode;
    Graphs::NodeFactory& Factory() const override;
    Graphs::NodeFactory& NamedNodeFactory() const override;
};

// The stock model error codes and their texts.
namespace StockModelErrorConvert {
std::string ToString(std::int32_t code);
}

// A stock: the integral of its inflows minus its outflows from the initial value its equation
// gives; the other stock types report that they cannot be defined here.
class StockNode : public Eq::SystemNode, public SV::StockModel, public ::Tarnwell::Geometric::Connecting::IConnecting {
public:
    class SubChannel;
    StockNode(std::string id, const Graphs::NodeFactory& factory);
    ~StockNode() override;

    static const Graphs::RelationDescriptor& LevelWithName();
    Graphs::RelationDescriptor BindingWithName() const override { return LevelWithName(); }
    Graphs::RelationDescriptor ParameterLinkToNode() const override;
    Geometric::Size DefaultSize() const override { return {60, 40}; }
    V::VariableType GetVariableType() const override;
    void WriteModel(::Tarnwell::Xml::XmlWriter& writer) override;
    bool GetExpressionInitial() const override { return true; }
    std::string ExpressionTag() const override { return "init-text"; }
    void CreateNamedNode() override;

    virtual Graphs::NodeFactory& BoundaryNodeFactory() const = 0;
    SL::StockLayer& GetStockLayer() const { return *stockLayer_; }

    // StockModel
    SV::FlowParameterChannel& FlowParameters() override;
    std::int32_t StockType() const override { return stockLayer_->GetStockType(); }
    void SetStockType(std::int32_t value) override { stockLayer_->SetStockType(value); }
    Events::Multicast<Events::EventArgs>& StockTypeChanged() override { return stockTypeChanged_; }
    Names::NamePathPtr StockName() const override { return ParameterName(); }

    std::int32_t ModelError() const { return modelError_; }
    void SetModelError(std::int32_t code);
    void InvalidateEquation();
    // Gives the notifier the outflows while the stock is attached and not a reservoir, else none.
    void ActivateNotifier();
    // The watcher of the outflows' rates; none until a non-reservoir stock is first attached.
    SV::RateModelNotifier* Notifier() const;

    // Taking over a cloud: true when the boundary may give its flows to this stock.
    bool Connect(Graphs::Node& boundary);
    void Disconnect() { detected_ = nullptr; }
    // A stock is also a connectable node, which connectors connect to.
    using ::Tarnwell::Diagrams::Nodes::ConnectableNode::Connect;
    using ::Tarnwell::Diagrams::Nodes::ConnectableNode::Disconnect;

    // IConnecting: the diagram offers clouds to a stock being placed or dragged.
    void AddConnectionRequested(const Events::Handler<Events::EventArgs>& h) override { requested_ += h; }
    void RemoveConnectionRequested(const Events::Handler<Events::EventArgs>& h) override { requested_ -= h; }
    void AddConnectionVerified(const Events::Handler<Events::EventArgs>& h) override { verified_ += h; }
    void RemoveConnectionVerified(const Events::Handler<Events::EventArgs>& h) override { verified_ -= h; }
    void AddConnectionClosed(const Events::Handler<Events::EventArgs>& h) override { closed_ += h; }
    void RemoveConnectionClosed(const Events::Handler<Events::EventArgs>& h) override { closed_ -= h; }
    Utils::RectangleD Connector() const override;
    bool Connect(::Tarnwell::Geometric::Connecting::IConnectable& connectable) override;
    void Disconnect(::Tarnwell::Geometric::Connecting::IConnectable&) override { detected_ = nullptr; }
    const Events::Lifetime& Lifetime() const override { return SystemNode::Lifetime(); }
    // The pointer moved over the diagram (consumed: the common prototype handling took it), or
    // left the stock.
    void OnPointerMoved(Events::EventArgs& args, bool consumed);
    void OnPointerLeft();
    // The stock's mover moved or changed phase.
    void OnMoverLocationChanged();
    void OnMoverPhaseChanged(::Tarnwell::Diagrams::Geometric::MovingPhase phase);
    Graphs::Node* DetectedBoundary() const { return detected_; }
    // Hands the detected boundary's flows to this stock.
    void ReplaceDetectedBoundary();

protected:
    void OnRelationAdded(Graphs::RelationEventArgs& args) override;
    void OnRelationRemoved(Graphs::RelationEventArgs& args) override;
    void OnAttachedChanging(Graphs::NodeRangeEventArgs& args) override;
    void OnAttachedChanged(Graphs::NodeRangeEventArgs& args) override;
    void OnNormalizing(Events::EventArgs& args) override;
    void OnImageLayerChanged(std::int32_t member) override;
    void OnExpressionRecompiled() override;
    std::unique_ptr<Eq::EquationNode::SubEquation> CreateVariableEquation(V::Variable& variable) override;
    std::string GetUndefinedTaskText() const override;
    std::unique_ptr<Components::GeometricComponent> CreateGeometricComponent() override;
    std::unique_ptr<Controls::DiagramComponent> CreateDiagramComponent(Components::GeometricComponent& geometric) override;

    virtual void OnStockLayerChanging(SL::StockLayerMember member);
    virtual void OnStockLayerChanged(SL::StockLayerMember member);

private:
    class SubEquation;
    class SubNotifier;
    friend class SubChannel;
    void Register(const Graphs::Relation& relation, bool on);
    void RegisterAll(bool on);
    void ValidateModelError();
    void FlowParameterRestructured(std::int32_t flags);

    SL::StockLayer* stockLayer_ = nullptr;
    std::unique_ptr<SubChannel> channel_;
    std::unique_ptr<SubNotifier> notifier_;
    bool active_ = false;
    std::int32_t modelError_ = 0;
    bool modelErrorSet_ = false;
    Graphs::Node* detected_ = nullptr;
    Events::Multicast<Events::EventArgs> stockTypeChanged_, requested_, verified_, closed_;
    Events::Subscription layerChanging_, layerChanged_, restructured_;
};

class StockNodeEntity final : public StockNode {
public:
    using StockNode::StockNode;
    Graphs::NodeFactory& Factory() const override;
    Graphs::NodeFactory& NamedNodeFactory() const override;
    Graphs::NodeFactory& BoundaryNodeFactory() const override;
};

struct FlowNodeFactory {
    static ModelNodeFactory& Instance();
};
struct RateNodeFactory {
    static ModelNodeFactory& Instance();
};
struct StockNodeFactory {
    static ModelNodeFactory& Instance();
};

}  // namespace Tarnwell::Diagrams::SFM::Nodes
