/*
 * Implements a pipe that runs between stocks or clouds, carries a rate node on its valve point and
 * takes its name from the rate's label. The flow layer holds the settings; its changes are copied
 * into two sub-parameters, one per end, which write their own changes back to it. A rate arrives
 * as a relation, and SetRate then subscribes to its movement, selection and name. Moves pass from
 * rate to valve or from valve to rate, with driving_, coupling_ and settling_ keeping a move from
 * echoing back.
 */
#include <cmath>

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/ids/Id.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/stocks/StockFlowNodes.h"
#include "model/geometry/IMovable.h"
#include "platform/PerClass.h"

namespace Tarnwell::Diagrams::SFM::Nodes {

using SL::FlowAdapterMember;
using SL::FlowLayerMember;

namespace {

// Adds the handler and returns a subscription that takes the same handler off again. The event is
// kept as a raw pointer, so it has to belong to the node that anchors it. The node must already be
// owned by a shared_ptr, since shared_from_this throws otherwise.
template <class A>
Events::Subscription Watch(Graphs::Node& node, Events::Multicast<A>& event, std::function<void(A&)> fn) {
    Events::Handler<A> h(std::move(fn));
    event += h;
    // Shares ownership with the node while pointing at its address as plain bytes, so the anchor
    // stands for the node's lifetime without depending on its type.
    std::shared_ptr<const char> anchor(node.shared_from_this(), reinterpret_cast<const char*>(&node));
    Events::Multicast<A>* e = &event;
    return Events::Subscription(anchor, [e, h] { *e -= h; });
}

// Opens an appended group on a node and closes it however the block is left.
class AppendedAction {
public:
    AppendedAction(Graphs::Node& node, const std::string& text) : node_(node) { node.StartAction(text, true); }
    ~AppendedAction() { node_.CompleteAction(); }
    AppendedAction(const AppendedAction&) = delete;
    AppendedAction& operator=(const AppendedAction&) = delete;

private:
    Graphs::Node& node_;
};

// Puts a companion into the collection its owner is in.
void AddToGraphOf(Graphs::Node& owner, const Graphs::NodePtr& node) {
    // The companion follows its owner: a prototype flow gets a prototype rate or cloud, a placed
    // one a regular node. An owner in no graph adds nothing.
    if (Graphs::Graph* g = owner.GetGraph()) {
        if (owner.IsPrototype()) g->Prototypes().Add(node);
        else g->Nodes().Add(node);
    }
}

bool IsBoundary(Graphs::Node& node) { return dynamic_cast<BoundaryNode*>(&node) != nullptr; }
bool IsStock(Graphs::Node& node) { return dynamic_cast<StockNode*>(&node) != nullptr; }

}  // namespace

// One end of the flow as a parameter of the stock there; what a list gives it is written back
// into the flow layer. A stock's list may hold it longer than the flow lives: the flow lets go
// of it when it goes.
class FlowNode::SubParameter final : public SV::FlowParameter {
public:
    // Holds the flow by raw pointer. After Release the getters return null and the change handlers
    // stop after their base call, so a list can go on using the parameter.
    SubParameter(FlowNode& flow, bool source) : flow_(&flow), source_(source) {}
    void Release() { flow_ = nullptr; }
    Names::NamePathPtr ParameterName() const override { return flow_ ? flow_->ParameterName() : nullptr; }
    Names::INamed* ParameterTarget() const override { return flow_ ? flow_->ParameterTarget() : nullptr; }
    void* ParentParameter() const override { return flow_; }
    SV::FlowModel* ParentFlowModel() const override { return flow_; }

protected:
    // Inversion and direction count belong to the flow as a whole. The write goes to the one layer
    // flag, and OnFlowLayerChanged copies that flag into both ends.
    void OnParameterInvertedChanged() override {
        FlowParameter::OnParameterInvertedChanged();
        if (flow_) flow_->GetFlowLayer().SetInverted(IsParameterInverted());
    }
    void OnParameterBidirectionalChanged() override {
        FlowParameter::OnParameterBidirectionalChanged();
        if (flow_) flow_->GetFlowLayer().SetBidirectional(IsParameterBidirectional());
    }
    void OnParameterPrioritizedChanged() override {
        FlowParameter::OnParameterPrioritizedChanged();
        if (!flow_) return;
        auto& layer = flow_->GetFlowLayer();
        // Unlike inversion, priority and speciality are kept per end, so source_ picks the side of
        // the layer that is written.
        source_ ? layer.SetSourcePrioritized(IsParameterPrioritized()) : layer.SetTargetPrioritized(IsParameterPrioritized());
    }
    void OnParameterSpecializedChanged() override {
        FlowParameter::OnParameterSpecializedChanged();
        if (!flow_) return;
        auto& layer = flow_->GetFlowLayer();
        source_ ? layer.SetSourceSpecialized(IsParameterSpecialized()) : layer.SetTargetSpecialized(IsParameterSpecialized());
    }
    void OnParameterPriorityChanged(std::int32_t oldValue, std::int32_t newValue) override {
        FlowParameter::OnParameterPriorityChanged(oldValue, newValue);
        if (!flow_) return;
        source_ ? flow_->GetFlowLayer().SetSourcePriority(newValue) : flow_->GetFlowLayer().SetTargetPriority(newValue);
    }
    void OnParameterSpecialityChanged(std::int32_t oldValue, std::int32_t newValue) override {
        FlowParameter::OnParameterSpecialityChanged(oldValue, newValue);
        if (!flow_) return;
        source_ ? flow_->GetFlowLayer().SetSourceSpeciality(newValue)
                : flow_->GetFlowLayer().SetTargetSpeciality(newValue);
    }

private:
    FlowNode* flow_;
    bool source_;
};

// Built on the first call and shared from then on, so the reference stays valid. The rate is the
// relation's source and the flow its target, which the relation handlers below rely on.
const Graphs::RelationDescriptor& FlowNode::RateWithFlow() {
    static const auto d =
        Graphs::RelationDescriptor::OneToOne(Graphs::RelationType::Composition, "Tarnwell.SFM.RateWithFlow");
    return d;
}
const Graphs::RelationDescriptor& FlowNode::FlowFromLevel() {
    static const auto d =
        Graphs::RelationDescriptor::ManyToOne(Graphs::RelationType::Association, "Tarnwell.SFM.FlowFromLevel");
    return d;
}
const Graphs::RelationDescriptor& FlowNode::FlowToLevel() {
    static const auto d =
        Graphs::RelationDescriptor::ManyToOne(Graphs::RelationType::Association, "Tarnwell.SFM.FlowToLevel");
    return d;
}
const Graphs::RelationDescriptor& FlowNode::FlowFromBoundary() {
    static const auto d =
        Graphs::RelationDescriptor::ManyToOne(Graphs::RelationType::Aggregation, "Tarnwell.SFM.FlowFromBoundary");
    return d;
}
const Graphs::RelationDescriptor& FlowNode::FlowToBoundary() {
    static const auto d =
        Graphs::RelationDescriptor::ManyToOne(Graphs::RelationType::Aggregation, "Tarnwell.SFM.FlowToBoundary");
    return d;
}

// The first flow layer found is used, and construction fails without one because nearly everything
// here dereferences it. The listeners are tied to lifetimes through Layers::Listen; Watch would
// not do, since shared_from_this cannot be used inside the constructor.
FlowNode::FlowNode(std::string id, const Graphs::NodeFactory& factory) : PipeNode(std::move(id), factory) {
    for (const auto& layer : Layers())
        if (auto* f = dynamic_cast<SL::FlowLayer*>(layer.get())) {
            flowLayer_ = f;
            break;
        }
    if (!flowLayer_) throw InvalidOperationException("A flow needs a flow layer.");
    layerChanging_ = Layers::Listen<SL::FlowLayerEventArgs>(flowLayer_->FlowLayerChanging(), flowLayer_->Lifetime(),
                                                            [this](auto& e) { OnFlowLayerChanging(e.Member); });
    layerChanged_ = Layers::Listen<SL::FlowLayerEventArgs>(flowLayer_->FlowLayerChanged(), flowLayer_->Lifetime(),
                                                           [this](auto& e) { OnFlowLayerChanged(e.Member); });
    adapterChanged_ = Layers::Listen<SL::FlowAdapterEventArgs>(
        GetFlowAdapter().FlowAdapterChanged(), flowLayer_->Lifetime(), [this](auto& e) { OnFlowAdapterChanged(e.Member); });
    phaseChanged_ = Layers::Listen<Events::EventArgs>(Manipulator().PhaseChanged(), Manipulator().Lifetime(),
                                                      [this](Events::EventArgs&) {
                                                          using Ph = Geometric::MovingPhase;
                                                          const Ph p = Manipulator().Phase();
                                                          // Init turns the direction to 0 (see
                                                          // CalculateFlowDirection); Commit and Rollback are
                                                          // where it is worked out again from the tangent.
                                                          if (p == Ph::Init || p == Ph::Commit || p == Ph::Rollback)
                                                              UpdateFlowDirection();
                                                      });
    draggedChanged_ = Layers::Listen<Events::EventArgs>(DraggedChanged(), ConnectingNode::Lifetime(),
                                                        [this](Events::EventArgs&) { UpdateFlowDirection(); });
    displacedChanged_ = Layers::Listen<Events::EventArgs>(DisplacedChanged(), ConnectingNode::Lifetime(),
                                                          [this](Events::EventArgs&) { UpdateFlowDirection(); });
    // OnFlowLayerChanged dereferences both parameters, so the layer must not report a change
    // before they exist.
    sourceParameter_ = std::make_shared<SubParameter>(*this, true);
    targetParameter_ = std::make_shared<SubParameter>(*this, false);
}

// A stock's list may still share the parameters, so their pointers back are cleared before the
// flow is gone.
FlowNode::~FlowNode() {
    sourceParameter_->Release();
    targetParameter_->Release();
}

std::shared_ptr<SV::FlowParameter> FlowNode::SourceParameter() const { return sourceParameter_; }
std::shared_ptr<SV::FlowParameter> FlowNode::TargetParameter() const { return targetParameter_; }

Graphs::RelationDescriptor FlowNode::GetSourceDescriptor(Graphs::Node& node) const {
    // Only stocks and clouds are offered as ends.
    return IsBoundary(node) ? FlowFromBoundary() : FlowFromLevel();
}
Graphs::RelationDescriptor FlowNode::GetTargetDescriptor(Graphs::Node& node) const {
    return IsBoundary(node) ? FlowToBoundary() : FlowToLevel();
}
bool FlowNode::IsSourceDescriptor(const Graphs::RelationDescriptor& d) const {
    return d == FlowFromLevel() || d == FlowFromBoundary();
}
bool FlowNode::IsTargetDescriptor(const Graphs::RelationDescriptor& d) const {
    return d == FlowToLevel() || d == FlowToBoundary();
}
bool FlowNode::CanBeSourceNode(Graphs::Node& node) const { return IsStock(node) || IsBoundary(node); }
bool FlowNode::CanBeTargetNode(Graphs::Node& node) const { return IsStock(node) || IsBoundary(node); }

// Without the bidirectional flag exactly one end has a cap: the end normally, the start when
// inverted. With it both do, whatever the inversion.
bool FlowNode::HasStartCap() const { return flowLayer_->IsBidirectional() || flowLayer_->IsInverted(); }
bool FlowNode::HasEndCap() const { return flowLayer_->IsBidirectional() || !flowLayer_->IsInverted(); }

// Free ends

Graphs::Node& FlowNode::MakeBoundary(bool source) {
    // Creates a cloud, places it beyond the free end and adds it to the flow's graph. The size
    // comes first because the position is derived from it.
    auto node = std::dynamic_pointer_cast<Common::RectangleNode>(BoundaryNodeFactory().Create(Ids::Id::Gen()));
    if (!node) throw InvalidOperationException("The boundary node is of the wrong kind.");
    const Geometric::Size size = node->DefaultSize();
    const double w = size.Width, h = size.Height;
    Utils::PointD p{};
    if (source) {
        // The tangent at the start points into the pipe, so the cloud goes the opposite way from
        // the cap's tip. The distance (w + h) / 4 is half the mean side: for a 40 by 40 cloud, a
        // tip at (100, 50) and a tangent of (1, 0), the centre is (80, 50) and the cloud's edge
        // meets the tip.
        if (HasStartCap() && StartCap().Valid && Working()) {
            const Utils::PointD t = Working()->TangentAt(StartOffset());
            const Utils::PointD tip = StartCap().Points[2];
            p = {tip.X - t.X * (w + h) / 4, tip.Y - t.Y * (w + h) / 4};
        } else if (const auto* entry = SourceEntry()) {
            p = entry->Center();
        }
    } else {
        // Mirror of the source case, except that the end direction already points out of the pipe,
        // so the offset is added.
        if (HasEndCap() && EndCap().Valid) {
            const Utils::PointD d = EndDirection();
            const Utils::PointD tip = EndCap().Points[2];
            p = {tip.X + d.X * (w + h) / 4, tip.Y + d.Y * (w + h) / 4};
        } else if (const auto* entry = TargetEntry()) {
            p = entry->Center();
        }
    }
    p = p.Round();
    node->SetRectangle({p.X - w / 2, p.Y - h / 2, w, h});
    // A short pipe pushes the cloud at least 80 away from the node at its other end.
    auto* other = dynamic_cast<Common::RectangleNode*>(source ? TargetNode() : SourceNode());
    const auto& polygon = GetPolygonalLayer().GetPolygon();
    if (other && polygon && polygon->Length() < 80) {
        Geometric::Point c = node->GetCenter();
        const Geometric::Point o = other->GetCenter();
        const double dx = c.X - o.X, dy = c.Y - o.Y;
        // The push follows one axis, the horizontal one unless the centres share an x. With the
        // other node at x = 100 and the cloud at x = 130, dx is 30, so 50 is added and the cloud
        // lands at 180. Coinciding centres move it 80 to the right, so there is no undecided
        // direction.
        if (dx != 0) c.X += (dx > 0 ? 1 : -1) * (80 - std::abs(dx));
        else if (dy != 0) c.Y += (dy > 0 ? 1 : -1) * (80 - std::abs(dy));
        else c.X += 80;
        node->SetCenter(c);
    }
    AddToGraphOf(*this, node);
    return *node;
}

// The given point is ignored: the place comes from the cap or the entry. Setting the node leads on
// to OnSourceNodeChanged, which finds no stock in a cloud.
void FlowNode::SkipSourceAt(const Utils::PointD&) { SetSourceNode(&MakeBoundary(true)); }
void FlowNode::SkipTargetAt(const Utils::PointD&) { SetTargetNode(&MakeBoundary(false)); }

// The rate

void FlowNode::OnNormalizing(Events::EventArgs& args) {
    // A prototype flow without a rate makes its own. The rate joins the graph before the relation
    // is added, and rate_ is filled by OnRelationAdded through SetRate, so a later normalizing
    // pass finds it set and makes no second one.
    if (IsAttached() && IsPrototype() && !rate_) {
        auto rate = std::dynamic_pointer_cast<RateNode>(RateNodeFactory().Create(Ids::Id::Gen()));
        if (!rate) throw InvalidOperationException("The rate node is of the wrong kind.");
        AddToGraphOf(*this, rate);
        rate->AddTarget(RateWithFlow(), *this);
        // A new rate starts centred on the valve point, which exists only once there is a curve.
        if (HasCurve()) rate->SetCenter(Manipulator().Location());
    }
    if (IsAttached() && IsPrototype()) CalibrateParameters();
    PipeNode::OnNormalizing(args);
    // Mode and direction depend on the ends and the curve, so they are refreshed after the base
    // class has normalized.
    UpdateManipulatorMode();
    UpdateFlowDirection();
}

void FlowNode::OnRelationAdded(Graphs::RelationEventArgs& args) {
    PipeNode::OnRelationAdded(args);
    const Graphs::Relation& r = args.Relation;
    // The descriptor alone is not enough: the flow has to be the relation's target for the source
    // to be its rate.
    if (r.Descriptor() == RateWithFlow() && &r.Target() == this) SetRate(dynamic_cast<RateNode*>(&r.Source()));
}

void FlowNode::OnRelationRemoved(Graphs::RelationEventArgs& args) {
    PipeNode::OnRelationRemoved(args);
    const Graphs::Relation& r = args.Relation;
    // Comparing with rate_ keeps the late removal of an earlier rate's relation from clearing a
    // rate that has replaced it.
    if (r.Descriptor() == RateWithFlow() && &r.Target() == this && &r.Source() == rate_) SetRate(nullptr);
}

// Listeners hear the changing event while rate_ still holds the old rate, and the changed event
// once the new one is fully connected. The old subscriptions go before the pointer is replaced, so
// no handler runs for the old rate with the new one in place. The same rate again does nothing.
void FlowNode::SetRate(RateNode* rate) {
    if (rate == rate_) return;
    rateModelChanging_.Invoke(Events::EventArgs::Empty());
    rateSelected_.Reset();
    rateMoved_.Reset();
    rateNamed_.Reset();
    rateLocation_.Reset();
    ratePhase_.Reset();
    rate_ = rate;
    rateMover_ = nullptr;
    if (rate_) {
        rateSelected_ = Watch<Graphs::NodeRangeEventArgs>(*rate_, rate_->SelectedChanged(),
                                                          [this](auto&) { UpdateManipulatorMode(); });
        rateMoved_ = Watch<Common::RectangleNodeEventArgs>(*rate_, rate_->RectangleNodeChanged(), [this](auto&) {
            // An interactive move of the rate pulls the valve along in a recorded step; otherwise,
            // as in undo and redo, the valve is put in place without opening one.
            if (IsInteractive()) AdjustPolygonToRate();
            else FollowRate();
        });
        rateNamed_ = Watch<Events::EventArgs>(*rate_, rate_->NamedNodeChanged(), [this](auto&) { UpdateParameter(); });
        // Cached because the phase and location handlers ask for it repeatedly during a drag. It
        // belongs to rate_ and is replaced together with it.
        rateMover_ = MoverOf(rate_);
        if (Geometric::IMovingTarget* mover = rateMover_) {
            using M = Geometric::IMovingTarget;
            rateLocation_ = Events::Subscribe<Events::EventArgs, M>(
                *mover, &M::AddLocationChanged, &M::RemoveLocationChanged,
                [this](Events::EventArgs&) { RateMovingLocationChanged(); });
            ratePhase_ = Events::Subscribe<Events::EventArgs, M>(*mover, &M::AddPhaseChanged, &M::RemovePhaseChanged,
                                                                 [this](Events::EventArgs&) { RateMovingPhaseChanged(); });
        }
    }
    rateModelChanged_.Invoke(Events::EventArgs::Empty());
    // The rate's label may give the flow a new name, and a flow read from a file may have been
    // waiting for its rate before the valve could be placed.
    UpdateParameter();
    PlaceValveUnderRate();
}

SV::RateModel* FlowNode::GetRateModel() const { return rate_; }

// The valve coupling. While the user drags the rate the valve point follows its centre; the
// valve's mover takes every phase of the rate's, and at the end the rate settles on the valve.
// The flow's own adjustments drive the rate's and its label's movers (label first) through a
// whole drag in a step appended to the one that caused them; none runs while anything is being
// dragged, so they cannot start one another.

namespace {
using Ph = Geometric::MovingPhase;

Geometric::Point Offset(const Geometric::Point& p, double dx, double dy) { return {p.X + dx, p.Y + dy}; }

// Sets a flag for a block and gives it its final value however the block is left.
class FlagScope {
public:
    // Starts with the flag's earlier value as the one to restore, so nested scopes unwind
    // correctly unless After names another.
    FlagScope(bool& flag, bool during) : flag_(flag), after_(flag) { flag_ = during; }
    ~FlagScope() { flag_ = after_; }
    void After(bool value) { after_ = value; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool after_;
};
}  // namespace

// Asked several times of the rate and its label by every flow that a drag commits: the casts
// are looked up per class.
Geometric::IMovingTarget* FlowNode::MoverOf(Graphs::Node* node) {
    // Gives null when the node is no rectangle or its geometry cannot be moved; callers test for
    // that.
    auto* rectangle = PerClass::CrossCast<Common::RectangleNode>(node);
    if (!rectangle) return nullptr;
    auto* movable = PerClass::CrossCast<Geometric::IMovable>(&rectangle->GeometricComponent());
    return movable ? &movable->Mover() : nullptr;
}

void FlowNode::RateMovingLocationChanged() {
    // Acts only while the rate is being dragged in Init. During the flow's own adjustments
    // driving_ blocks it, because there the valve is what decides the place.
    if (!coupling_ || driving_ || !rate_ || !HasCurve()) return;
    Geometric::IMovingTarget* mover = rateMover_;
    if (!mover || mover->Phase() != Ph::Init) return;
    // Rounded as the rate's centre is, so that the pipe keeps to whole coordinates.
    Manipulator().SetLocation(
        Geometric::Point::FromPoint(Offset(mover->Location(), rate_->Width() / 2, rate_->Height() / 2).ToPoint().Round()));
}

void FlowNode::RateMovingPhaseChanged() {
    // Passes the rate's phase on to the valve. It does not test driving_, on purpose of the
    // adjustments below: they drive just the rate and label, and the valve gets its phases from
    // here.
    if (!coupling_ || !rate_ || !HasCurve()) return;
    Geometric::IMovingTarget* rate = rateMover_;
    Geometric::IMovingTarget* label = MoverOf(rate_->GetNamedNode());
    if (!rate || !label) return;
    const Ph phase = rate->Phase();
    Manipulator().SetPhase(phase);
    // The label has to be in Prepare already when the rate gets there, which is why the
    // adjustments step the label first. In the other order the rate would not be centred.
    if (phase == Ph::Prepare && label->Phase() == Ph::Prepare) {
        // The rate lands centred on the valve point; its label keeps its place beside it.
        const Geometric::Point valve = Manipulator().Location();
        const double w = rate_->Width() / 2, h = rate_->Height() / 2;
        const Geometric::Point at = rate->Location();
        // Rate and label move by the same offset. For a valve at (110, 60) and a 20 by 10 rate at
        // (95, 52), the rate's corner must be (100, 55), so the label shifts by (5, 3). The rate's
        // old corner is read before it is overwritten.
        label->SetLocation(Offset(label->Location(), valve.X - w - at.X, valve.Y - h - at.Y));
        rate->SetLocation({valve.X - w, valve.Y - h});
    } else if (phase == Ph::Zero && label->Phase() == Ph::Zero) {
        // With both movers at rest, a remaining gap between rate and valve is closed in a step of
        // its own; CanAdjust ends it when there is none.
        CorrectRate();
    }
}

// True only when rate, label and valve are at rest and the rate is off the valve point. That last
// test is what ends the exchange: once the centres agree, the changes an adjustment causes start
// no further one. The two movers may be filled in even when the answer is false.
bool FlowNode::CanAdjust(Geometric::IMovingTarget*& rate, Geometric::IMovingTarget*& label) {
    if (settling_ || !rate_ || !HasCurve()) return false;
    rate = rateMover_;
    label = MoverOf(rate_->GetNamedNode());
    if (!rate || !label) return false;
    if (rate->Phase() != Ph::Zero || label->Phase() != Ph::Zero || Manipulator().Phase() != Ph::Zero) return false;
    return RateCentre() != Manipulator().Location();
}

// Exact: the valve point need not lie on whole coordinates.
Geometric::Point FlowNode::RateCentre() const {
    // Uses the edges rather than GetCenter, so a rate 15 wide with its left edge at 10 gives 17.5.
    return {rate_->Left() + rate_->Width() / 2, rate_->Top() + rate_->Height() / 2};
}

// Moves the rate to the valve after the pipe has changed. Prototypes and non-interactive changes
// are left alone, and the action opens only after CanAdjust agrees, so no empty step is recorded.
void FlowNode::AdjustRateToPolygon() {
    if (!IsAttached() || IsPrototype() || !IsInteractive()) return;
    Geometric::IMovingTarget *rate = nullptr, *label = nullptr;
    if (!CanAdjust(rate, label)) return;
    AppendedAction action(*this, "Adjusting the rate to polygon...");
    // The two flags work together: driving_ stops the rate's location from pulling the valve,
    // while coupling_ lets RateMovingPhaseChanged step the valve and centre the rate in Prepare.
    // Afterwards coupling_ follows the valve's mode, not its earlier value.
    FlagScope driving(driving_, true);
    FlagScope coupling(coupling_, true);
    coupling.After(Manipulator().Mode() != Common::Polygonal::ManipulatorMode::None);
    for (Ph p : {Ph::Init, Ph::Prepare, Ph::Update, Ph::Commit, Ph::Zero}) {
        label->SetPhase(p);
        rate->SetPhase(p);
    }
}

// The opposite of AdjustRateToPolygon: the rate was moved and the valve follows it along the pipe.
// Since the valve may not be able to reach the rate's centre, the rate is then centred on the
// point the valve did take.
void FlowNode::AdjustPolygonToRate() {
    Geometric::IMovingTarget *rate = nullptr, *label = nullptr;
    if (!CanAdjust(rate, label)) return;
    auto& valve = Manipulator();
    AppendedAction action(*this, "Adjusting the polygon to rate...");
    // Last out: the mode and the coupling flag follow the selection again.
    struct ModeBack {
        FlowNode& flow;
        // Declared before the flag scopes and so destroyed after them. UpdateManipulatorMode
        // writes coupling_ only while driving_ is off, so run any earlier it would leave that flag
        // alone.
        ~ModeBack() { flow.UpdateManipulatorMode(); }
    } modeBack{*this};
    FlagScope driving(driving_, true);
    FlagScope coupling(coupling_, true);
    // A rate moved while not selected slides the valve along the pipe.
    if (valve.Mode() == Common::Polygonal::ManipulatorMode::None) valve.SetMode(1);
    label->SetPhase(Ph::Init);
    rate->SetPhase(Ph::Init);
    // Belongs between Init and Prepare. The rate's Init has put the valve into Init as well, and
    // its Prepare makes RateMovingPhaseChanged read the valve's location; set later, the rate
    // would be centred on the old point.
    valve.SetLocation(rate_->GetCenter());
    for (Ph p : {Ph::Prepare, Ph::Update, Ph::Commit, Ph::Zero}) {
        label->SetPhase(p);
        rate->SetPhase(p);
    }
}

// Undo and redo put the rate back; the valve point goes with it. A slide along a straight pipe
// leaves the route as it was, so the route's own record cannot carry the valve's place.
void FlowNode::FollowRate() {
    // Sets the valve's location directly, with no phases and no action. The driving_ test keeps it
    // from answering moves that the flow itself is making.
    if (settling_ || driving_ || !rate_ || !HasCurve() || !IsAttached()) return;
    auto& valve = Manipulator();
    if (valve.Phase() != Ph::Zero) return;
    // A valve that sits under the rate's exact centre, or under the whole point it is rounded to,
    // went with the rate already: the route's own record put it back.
    const Geometric::Point centre = rate_->GetCenter();
    if (valve.Location() == centre || valve.Location() == RateCentre()) return;
    FlagScope driving(driving_, true);
    struct ModeBack {
        FlowNode& flow;
        std::int32_t mode;
        // Puts back the mode found on entry, since the selection has not changed here.
        ~ModeBack() { flow.Manipulator().SetMode(mode); }
    } modeBack{*this, valve.Mode()};
    if (valve.Mode() == Common::Polygonal::ManipulatorMode::None) valve.SetMode(1);
    valve.SetLocation(centre);
}

// A file that keeps no valve place (older ones) leaves the valve at the middle of the pipe; the
// rate's place is the user's, so the valve goes under the rate's centre, projected on the pipe.
// The rate stays where the file put it, and the route now counts as placed, so the next save
// writes the valve's place.
bool FlowNode::ReadInnerContents(Xml::PullReader& reader) {
    const bool taken = PipeNode::ReadInnerContents(reader);
    // Can be judged only after the base class has read the route. A route without points does not
    // count as unplaced.
    if (const auto& polygon = GetPolygonalLayer().GetPolygon()) valveUnplaced_ = polygon->Count() > 0 && !polygon->Manipulated();
    return taken;
}

void FlowNode::PlaceValveUnderRate() {
    // Called from both SetRate and OnAttachedChanged, because the rate and the attachment can come
    // in either order. Until every condition holds valveUnplaced_ stays set, so a later call can
    // still do the work.
    if (!valveUnplaced_ || !IsAttached() || IsPrototype() || !rate_ || !HasCurve()) return;
    const auto& committed = Committed();
    if (!committed || Manipulator().Phase() != Ph::Zero) return;
    // Cleared before storing, so that a call caused by the store finds nothing left to do.
    valveUnplaced_ = false;
    // The committed route is left untouched; a copy is changed and stored in its place.
    auto placed = Layers::Polygonal::Copy(committed);
    const Geometric::Point centre = rate_->GetCenter();
    placed->SetManipulated(true);
    placed->Manipulator().SetLocation({centre.X, centre.Y});
    // Makes CanAdjust refuse during the store, so the changed route does not pull the rate away
    // from its place in the file.
    FlagScope settling(settling_, true);
    StorePolygon(placed);
}

// Closes a gap left after a drag by moving rate and label alone. With coupling_ off
// RateMovingPhaseChanged returns at once, so the valve stays still and the centring has to be done
// here. The flag ends on, as the handler that calls this requires it to be.
void FlowNode::CorrectRate() {
    Geometric::IMovingTarget *rate = nullptr, *label = nullptr;
    if (!CanAdjust(rate, label)) return;
    AppendedAction action(*this, "Correcting the rate to polygon...");
    FlagScope driving(driving_, true);
    FlagScope coupling(coupling_, false);
    coupling.After(true);
    for (Ph p : {Ph::Init, Ph::Prepare}) {
        label->SetPhase(p);
        rate->SetPhase(p);
    }
    // Placed after Prepare and before Update, the same point in the sequence at which
    // RateMovingPhaseChanged centres the rate.
    const Geometric::Point valve = Manipulator().Location();
    const double w = rate_->Width() / 2, h = rate_->Height() / 2;
    const Geometric::Point at = rate->Location();
    label->SetLocation(Offset(label->Location(), valve.X - w - at.X, valve.Y - h - at.Y));
    rate->SetLocation({valve.X - w, valve.Y - h});
    for (Ph p : {Ph::Update, Ph::Commit, Ph::Zero}) {
        label->SetPhase(p);
        rate->SetPhase(p);
    }
}

void FlowNode::OnPolygonalLayerChanged(std::int32_t member) {
    PipeNode::OnPolygonalLayerChanged(member);
    // Other members of the layer do not move the rate.
    if (member == 0) AdjustRateToPolygon();
}

// Derives the valve's mode from what is selected. Without the rate it is 0; the rate alone gives
// 1, with the source 2, with the target 3 and with both ends 4, unless the flow is selected too,
// which gives 0 again. It must therefore run whenever the selection of the rate, an end or the
// flow changes, or one of them is replaced.
void FlowNode::UpdateManipulatorMode() {
    std::int32_t mode = 0;
    if (rate_ && rate_->IsSelected()) {
        const bool s = SourceNode() && SourceNode()->IsSelected();
        const bool t = TargetNode() && TargetNode()->IsSelected();
        if (s && t) mode = IsSelected() ? 0 : 4;
        else if (s) mode = 2;
        else if (t) mode = 3;
        else mode = 1;
    }
    if (HasCurve()) Manipulator().SetMode(mode);
    // An adjustment in progress has set coupling_ for its own use, so a mode change in the middle
    // of it must not overwrite the flag.
    if (!driving_) coupling_ = mode != 0;
}

// Direction

std::int32_t FlowNode::CalculateFlowDirection() const {
    // The larger component of the valve's tangent decides: 1 and 2 are towards smaller and larger
    // x, 3 and 4 towards smaller and larger y. A tangent of (3, -1) gives 2; a tie such as (1, 1)
    // goes to y and gives 4. During Init, without a curve or with a zero tangent the result is 0.
    auto& self = const_cast<FlowNode&>(*this);
    if (self.Manipulator().Phase() == Geometric::MovingPhase::Init || !HasCurve()) return 0;
    const Utils::PointD t = Working()->Manipulator().Tangent();
    if (t.X == 0 && t.Y == 0) return 0;
    if (std::abs(t.X) > std::abs(t.Y)) return t.X > 0 ? 2 : 1;
    return t.Y > 0 ? 4 : 3;
}

void FlowNode::UpdateFlowDirection() {
    if (IsDisplaced()) return;
    std::int32_t d = CalculateFlowDirection();
    // Inversion swaps 1 with 2 and 3 with 4, while 0 stays 0. Listeners are told only if the
    // result differs from the last one; a displaced flow keeps its last direction.
    if (flowLayer_->IsInverted() && d != 0) d = (d == 1) ? 2 : (d == 2) ? 1 : (d == 3) ? 4 : 3;
    if (d == direction_) return;
    direction_ = d;
    directionChanged_.Invoke(Events::EventArgs::Empty());
}

namespace {
class FlowGeometricComponent final : public Common::PipeNode::SubGeometricComponent {
public:
    explicit FlowGeometricComponent(FlowNode& node) : SubGeometricComponent(node), flow_(node) {}
    std::int32_t DefaultZ() const override { return 3; }

protected:
    void OnAllocate(Components::AllocateEventArgs& args) override {
        SubGeometricComponent::OnAllocate(args);
        // Allocation can change the curve's geometry, so the direction is taken after the base
        // class has finished.
        flow_.UpdateFlowDirection();
    }

private:
    FlowNode& flow_;
};
}  // namespace

std::unique_ptr<Components::GeometricComponent> FlowNode::CreateGeometricComponent() {
    return std::make_unique<FlowGeometricComponent>(*this);
}

// Layer changes

// The flow model's announcements come after the change (OnFlowLayerChanged).
void FlowNode::OnFlowLayerChanging(FlowLayerMember) {}

void FlowNode::OnFlowLayerChanged(FlowLayerMember member) {
    Events::EventArgs e;
    switch (member) {
        case FlowLayerMember::IsBidirectional:
            // One cap is there in both states, so just the other is reported: an inverted flow
            // always has its start cap and gains or loses the end cap, and the reverse holds
            // otherwise.
            if (flowLayer_->IsInverted()) OnHasEndCapChanged(e);
            else OnHasStartCapChanged(e);
            targetParameter_->CopyBidirectional(flowLayer_->IsBidirectional());
            sourceParameter_->CopyBidirectional(flowLayer_->IsBidirectional());
            flowBidirectionalChanged_.Invoke(e);
            break;
        case FlowLayerMember::IsInverted:
            // A bidirectional flow shows both caps whichever way it runs, so inverting it changes
            // neither.
            if (!flowLayer_->IsBidirectional()) {
                OnHasStartCapChanged(e);
                OnHasEndCapChanged(e);
            }
            UpdateFlowDirection();
            targetParameter_->CopyInverted(flowLayer_->IsInverted());
            sourceParameter_->CopyInverted(flowLayer_->IsInverted());
            // Inversion exchanges the outflow and inflow stocks. If both ends hold the same stock,
            // or none, the exchange changes nothing and no event is sent.
            if (sourceStock_ != targetStock_) {
                outflowStockModelChanged_.Invoke(e);
                inflowStockModelChanged_.Invoke(e);
            }
            break;
        case FlowLayerMember::IsSourcePrioritized: sourceParameter_->CopyPrioritized(flowLayer_->IsSourcePrioritized()); break;
        case FlowLayerMember::SourcePriority: sourceParameter_->CopyPriority(flowLayer_->SourcePriority()); break;
        case FlowLayerMember::IsSourceSpecialized: sourceParameter_->CopySpecialized(flowLayer_->IsSourceSpecialized()); break;
        case FlowLayerMember::SourceSpeciality: sourceParameter_->CopySpeciality(flowLayer_->SourceSpeciality()); break;
        case FlowLayerMember::IsTargetPrioritized: targetParameter_->CopyPrioritized(flowLayer_->IsTargetPrioritized()); break;
        case FlowLayerMember::TargetPriority: targetParameter_->CopyPriority(flowLayer_->TargetPriority()); break;
        case FlowLayerMember::IsTargetSpecialized: targetParameter_->CopySpecialized(flowLayer_->IsTargetSpecialized()); break;
        case FlowLayerMember::TargetSpeciality: targetParameter_->CopySpeciality(flowLayer_->TargetSpeciality()); break;
    }
}

void FlowNode::OnFlowAdapterChanged(FlowAdapterMember member) {
    // Indexed by the enumerator's value, so this order has to match FlowAdapterMember. Values past
    // the end are ignored, and a negative one becomes a huge index and is ignored too.
    Events::Multicast<Events::EventArgs>* events[] = {
        &inflowPrioritizedChanged_,  &inflowPriorityChanged_,  &inflowSpecializedChanged_,  &inflowSpecialityChanged_,
        &outflowPrioritizedChanged_, &outflowPriorityChanged_, &outflowSpecializedChanged_, &outflowSpecialityChanged_};
    const auto index = static_cast<std::size_t>(member);
    if (index < std::size(events)) events[index]->Invoke(Events::EventArgs::Empty());
}

// Copies the whole layer state at once, where OnFlowLayerChanged carries single changes. Both ends
// get the same inversion and bidirectional flags, but their own priorities and specialities.
void FlowNode::CalibrateParameters() {
    const auto& l = *flowLayer_;
    sourceParameter_->Copy(l.IsInverted(), l.IsBidirectional(), l.IsSourcePrioritized(), l.IsSourceSpecialized(),
                           l.SourcePriority(), l.SourceSpeciality());
    targetParameter_->Copy(l.IsInverted(), l.IsBidirectional(), l.IsTargetPrioritized(), l.IsTargetSpecialized(),
                           l.TargetPriority(), l.TargetSpeciality());
}

// Ends and stocks

void FlowNode::OnSourceNodeChanged(Events::EventArgs& args) {
    PipeNode::OnSourceNodeChanged(args);
    // The watch on the previous node goes first, so that its selection no longer affects the
    // valve's mode.
    sourceSelected_.Reset();
    if (Graphs::Node* n = SourceNode())
        sourceSelected_ = Watch<Graphs::NodeRangeEventArgs>(*n, n->SelectedChanged(), [this](auto&) { UpdateManipulatorMode(); });
    UpdateManipulatorMode();
    // A cloud or an empty end gives null here, which clears the stock slot.
    SetEndStock(true, dynamic_cast<StockNode*>(SourceNode()));
}

void FlowNode::OnTargetNodeChanged(Events::EventArgs& args) {
    PipeNode::OnTargetNodeChanged(args);
    targetSelected_.Reset();
    if (Graphs::Node* n = TargetNode())
        targetSelected_ = Watch<Graphs::NodeRangeEventArgs>(*n, n->SelectedChanged(), [this](auto&) { UpdateManipulatorMode(); });
    UpdateManipulatorMode();
    SetEndStock(false, dynamic_cast<StockNode*>(TargetNode()));
}

void FlowNode::SetEndStock(bool source, StockNode* stock) {
    StockNode*& slot = source ? sourceStock_ : targetStock_;
    if (slot == stock) return;
    Events::Subscription& renamed = source ? sourceStockRenamed_ : targetStockRenamed_;
    // The source is the outflow side unless the flow is inverted: source and not inverted gives
    // true, source and inverted gives false, and the target end is the reverse.
    const bool outflowSide = source != flowLayer_->IsInverted();
    renamed.Reset();
    slot = stock;
    if (stock) {
        const bool sourceSide = source;
        P::ParameterRenameHandler h([this, sourceSide](P::ParameterRenameArgs& e) {
            // Passes on only a first naming, from no name to a name; later renames and removals
            // are not reported here.
            if (e.OldName || !e.NewName) return;
            // The inversion is read when the event arrives, since it may have changed after the
            // subscription was made.
            if (sourceSide != flowLayer_->IsInverted()) outflowStockModelNamed_.Invoke(Events::EventArgs::Empty());
            else inflowStockModelNamed_.Invoke(Events::EventArgs::Empty());
        });
        stock->AddParameterRenamed(h);
        std::shared_ptr<const char> anchor(stock->shared_from_this(), reinterpret_cast<const char*>(stock));
        renamed = Events::Subscription(anchor, [stock, h] { stock->RemoveParameterRenamed(h); });
    }
    if (outflowSide) outflowStockModelChanged_.Invoke(Events::EventArgs::Empty());
    else inflowStockModelChanged_.Invoke(Events::EventArgs::Empty());
}

// The slots stay tied to the pipe's ends; inversion changes just which of them is read as outflow
// or inflow.
SV::StockModel* FlowNode::OutflowStockModel() const { return flowLayer_->IsInverted() ? targetStock_ : sourceStock_; }
SV::StockModel* FlowNode::InflowStockModel() const { return flowLayer_->IsInverted() ? sourceStock_ : targetStock_; }

void FlowNode::OnSelectedChanged(Graphs::NodeRangeEventArgs& args) {
    PipeNode::OnSelectedChanged(args);
    UpdateManipulatorMode();
}

void FlowNode::OnAttachedChanged(Graphs::NodeRangeEventArgs& args) {
    PipeNode::OnAttachedChanged(args);
    if (IsAttached()) {
        // A flow read from a file keeps its rate where the file put it.
        FlagScope settling(settling_, true);
        OnCurveUpdate();
        CalibrateParameters();
    }
    PlaceValveUnderRate();
    UpdateManipulatorMode();
    UpdateParameter();
}

// The flow's name is its rate's.

void FlowNode::UpdateParameter() {
    // Dropped first because each call decides anew whether it still has to wait for a prototype
    // change.
    ratePrototype_.Reset();
    labelPrototype_.Reset();
    auto* g = GetGraph();
    if (!g || !g->IsModeling() || !rate_) return;
    Common::NamedNode* label = rate_->GetNamedNode();
    if (!label) return;
    // The label becomes the name's source once neither it nor the rate is a prototype. Until then
    // both are watched, and a change in either runs this method again.
    if (!label->IsPrototype() && !rate_->IsPrototype()) return SetParameterTarget(label);
    auto again = [this](Graphs::NodeRangeEventArgs&) { UpdateParameter(); };
    ratePrototype_ = Watch<Graphs::NodeRangeEventArgs>(*rate_, rate_->PrototypeChanged(), again);
    labelPrototype_ = Watch<Graphs::NodeRangeEventArgs>(*label, label->PrototypeChanged(), again);
}

// Points the parameter at a new source for its name. A target that is a named node is also
// followed through later renames; another kind has its name read once, and null clears it.
void FlowNode::SetParameterTarget(Names::INamed* target) {
    if (target == parameterTarget_) return;
    targetRenamed_.Reset();
    parameterTarget_ = target;
    if (auto* label = dynamic_cast<Common::NamedNode*>(target)) {
        Names::NameChangeHandler h([this](Names::NameChangeArgs&) {
            // Reads the name from the target itself at the time of the event, so the parameter
            // carries its current name.
            SetParameterName(parameterTarget_ ? Names::NamePath::FromName(parameterTarget_->GetName()) : nullptr);
        });
        label->AddNameChanged(h);
        targetRenamed_ = Events::Subscription(label->Lifetime().Watch(), [label, h] { label->RemoveNameChanged(h); });
    }
    SetParameterName(target ? Names::NamePath::FromName(target->GetName()) : nullptr);
}

void FlowNode::SetParameterName(const Names::NamePathPtr& name) {
    // Names are compared by value and two missing names count as equal, so setting an equal name
    // raises no rename.
    const bool same = (!name && !parameterName_) || (name && parameterName_ && *name == *parameterName_);
    if (same) return;
    auto old = parameterName_;
    parameterName_ = name;
    // The new name is stored before anyone is told, so a listener asking for it gets the new one.
    // Both ends hear of the rename before the flow's own listeners do.
    sourceParameter_->OnParameterRenamed(old, name);
    targetParameter_->OnParameterRenamed(old, name);
    P::ParameterRenameArgs args(this, old, name);
    renamed_.Invoke(args);
}

}  // namespace Tarnwell::Diagrams::SFM::Nodes
