/*
 * Joins a stock to its flows, its equation and the clouds it can replace. Relations to placed
 * flows fill a channel with inflows as kind 1 and outflows as kind 2, and a change there
 * recompiles the equation, for a reservoir the integral of inflows minus outflows. Compiling also
 * leaves an error code that the stock reports as its problem. Pointer and mover events let the
 * diagram detect a cloud, whose flows move to the stock when it is placed or its drag commits.
 * Flow reactions depend on active_, set on attaching to a modeling graph and cleared after
 * detaching.
 */
#include <QCoreApplication>

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "diagram-nodes/model/BoundEquation.h"
#include "diagram-nodes/model/stocks/StockFlowNodes.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/numeric/NumericDiTerm.h"
#include "equation-language/computations/terms/sd/IntegTerm.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"
#include "model/variables/graph/Construction.h"
#include "model/variables/units/VariableTranslator.h"
#include "model/connecting/IConnectingComponent.h"
#include "model/geometry/IMovable.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Diagrams::SFM::Nodes {

namespace T = Lang::Computations::Terms;
using CompTermPtr = V::VariableEquation::CompTermPtr;

std::string StockModelErrorConvert::ToString(std::int32_t code) {
    static const char* const texts[] = {
        QT_TRANSLATE_NOOP("StockModelErrorConvert", "OK"),
        QT_TRANSLATE_NOOP("StockModelErrorConvert", "Only one outflow is expected"),
        QT_TRANSLATE_NOOP("StockModelErrorConvert", "Only one overflow is expected"),
        QT_TRANSLATE_NOOP("StockModelErrorConvert", "Only one leakage flow is expected"),
        QT_TRANSLATE_NOOP("StockModelErrorConvert", "One of the outflows is not defined"),
        QT_TRANSLATE_NOOP("StockModelErrorConvert", "One of the outflows is underdefined"),
        QT_TRANSLATE_NOOP("StockModelErrorConvert", "The stock element is not defined"),
        QT_TRANSLATE_NOOP("StockModelErrorConvert", "The stock element of this type is not supported"),
    };
    // A code outside 0 to 7 gets the general text: 7 still finds the last entry, while 8 and -1 do
    // not.
    const char* text = (code >= 0 && code < 8) ? texts[code]
                                               : QT_TRANSLATE_NOOP("StockModelErrorConvert", "Some error has happened");
    // The table holds source texts, since QT_TRANSLATE_NOOP merely marks them for extraction.
    // Translating at the time of the call lets the result follow the translator installed at that
    // moment.
    return QCoreApplication::translate("StockModelErrorConvert", text).toStdString();
}

// The inflows are prioritized and the outflows specialized unless the stock is a reservoir.
class StockNode::SubChannel final : public SV::FlowParameterChannel {
public:
    explicit SubChannel(StockNode& node) : node_(node) {}
    bool IsInteractive() const override { return node_.IsInteractive() && node_.GetGraph(); }
    void StartAction(const std::string& text, bool append) override {
        if (node_.active_) node_.StartAction(text, append);
    }
    void CompleteAction() override {
        if (node_.active_) node_.CompleteAction();
    }
    bool IsParameterPrioritized(int kind) const override {
        // The answer is read from the stock's present type and not stored, so a type change has to
        // be followed by the two channel calls in OnStockLayerChanged that announce it.
        return kind == 1 ? node_.StockType() != 0 : FlowParameterChannel::IsParameterPrioritized(kind);
    }
    bool IsParameterSpecialized(int kind) const override {
        return kind == 2 ? node_.StockType() != 0 : FlowParameterChannel::IsParameterSpecialized(kind);
    }
    std::int32_t NextSpeciality(int kind) const override {
        return kind == 2 ? SV::NextOutflowSpeciality(Item(2)) : FlowParameterChannel::NextSpeciality(kind);
    }
    // A renamed flow changes the names the integral refers to; a first name restructures the
    // channel right after, which recompiles.
    void OnParameterRenamed(std::int32_t flags) override {
        FlowParameterChannel::OnParameterRenamed(flags);
        if (node_.active_ && !IsNaming()) node_.InvalidateEquation();
    }
    void OnParameterRestructured(std::int32_t flags) override {
        FlowParameterChannel::OnParameterRestructured(flags);
        if (node_.active_) node_.FlowParameterRestructured(flags);
    }

private:
    StockNode& node_;
};

// The initial value, completed to the integral of the flows for a reservoir.
class StockNode::SubEquation final : public Eq::EquationNode::SubEquation {
public:
    SubEquation(V::Variable& variable, StockNode& node) : Eq::EquationNode::SubEquation(variable, node), stock_(node) {}

protected:
    CompTermPtr GetCompileTerm() const override {
        // The flag tells an error of this compile from one left by an earlier compile: it is
        // cleared here, set by SetModelError and read by ValidateModelError once the recompile is
        // over.
        stock_.modelErrorSet_ = false;
        CompTermPtr raw = GetRawTerm();
        if (!raw) {
            // Code 0 still sets the flag, so the problems are rechecked, and GetUndefinedTaskText
            // then falls back to the text of the base class.
            stock_.SetModelError(0);
            return nullptr;
        }
        // A reservoir alone gets past this switch: a Conveyer ends with code 7, a Queue or an Oven
        // with code 6, and none of these three yields a term.
        switch (stock_.StockType()) {
            case 0: break;
            case 1: stock_.SetModelError(7); return nullptr;
            default: stock_.SetModelError(6); return nullptr;
        }
        // A flow without a name leaves the stock undefined; found before any term is built.
        std::vector<Names::NamePathPtr> names[2];
        for (int kind : {1, 2}) {
            const SV::FlowParameterList& list = stock_.FlowParameters().Item(kind);
            names[kind - 1].reserve(static_cast<std::size_t>(list.Count()));
            for (const auto& p : list.Items()) {
                Names::NamePathPtr name = p->ParameterName();
                if (!name) {
                    stock_.SetModelError(5);
                    return nullptr;
                }
                names[kind - 1].push_back(std::move(name));
            }
        }
        using Combine = std::function<CompTermPtr(const CompTermPtr&, const CompTermPtr&)>;
        static const Combine add = [](const CompTermPtr& a, const CompTermPtr& b) -> CompTermPtr {
            return T::NumericDiTerm::Make(a, b, 0);
        };
        static const Combine subtract = [](const CompTermPtr& a, const CompTermPtr& b) -> CompTermPtr {
            return T::NumericDiTerm::Make(a, b, 1);
        };
        // The names go in as paths: nothing is printed here to be parsed again when resolved.
        CompTermPtr sum = raw->Return(T::IntegerTerm::Make(0));
        // With inflows a and b and an outflow c the sum grows from 0 to 0 + a, then 0 + a + b,
        // then 0 + a + b - c; names[0] holds kind 1 and names[1] holds kind 2. Starting from 0
        // gives a stock without flows a term as well, the integral of 0.
        for (const auto& name : names[0]) sum = sum->Lift2(add, T::VariableTerm::Make(name));
        for (const auto& name : names[1]) sum = sum->Lift2(subtract, T::VariableTerm::Make(name));
        // The order of the arguments matters: the summed flows are what is integrated, and the raw
        // term, which is what the user's equation gave, is the initial value.
        return sum->Lift2([](const CompTermPtr& d, const CompTermPtr& init) -> CompTermPtr {
            return T::IntegTerm::Make(d, init);
        }, raw);
    }
    // A stock other than a reservoir gives its outflows' rates their meaning, so their lists
    // are checked again after it compiles. They are not cleared before: the stock's own compile
    // adds none of a rate's names back, and a cleared list would lose them.
    void PostRecompile() override {
        Eq::EquationNode::SubEquation::PostRecompile();
        if (stock_.StockType() == 0) return;
        for (const auto& p : stock_.FlowParameters().Item(2).Items()) {
            // An outflow can lack a flow model, a rate model or a bound equation. The chain then
            // carries null down to the last test and the outflow is passed over.
            const auto* flow = dynamic_cast<const SV::FlowParameter*>(p.get());
            SV::FlowModel* model = flow ? flow->ParentFlowModel() : nullptr;
            auto* rate = model ? dynamic_cast<Eq::EquationNode*>(model->GetRateModel()) : nullptr;
            if (auto* equation = rate ? rate->BoundEquation() : nullptr) equation->Parameters().Validate();
        }
    }
    void OnRecompiled() override {
        Eq::EquationNode::SubEquation::OnRecompiled();
        // Settles the error code that GetCompileTerm left, so it has to come after the compile and
        // not before it.
        stock_.ValidateModelError();
    }

private:
    StockNode& stock_;
};

// Follows the outflows' rates of a non-reservoir stock: a replaced rate, a rate that got its
// variable and a recompiled rate recompile the stock. A whole flow joining or leaving the list
// is the channel's restructuring, which recompiles already.
class StockNode::SubNotifier final : public SV::RateModelNotifier {
public:
    explicit SubNotifier(StockNode& node) : node_(node) {}

protected:
    void OnRateModelAdded(SV::RateModelEventArgs& args) override {
        RateModelNotifier::OnRateModelAdded(args);
        if (args.Replaced) node_.InvalidateEquation();
    }
    void OnRateModelRemoved(SV::RateModelEventArgs& args) override {
        RateModelNotifier::OnRateModelRemoved(args);
        if (args.Replaced) node_.InvalidateEquation();
    }
    void OnRateModelVariableChanged(SV::RateModelEventArgs& args) override {
        RateModelNotifier::OnRateModelVariableChanged(args);
        // A rate without a variable has nothing the stock could use yet, so the recompile waits
        // until there is one.
        if (args.Model->RateVariableModel().GetVariable()) node_.InvalidateEquation();
    }
    void OnRateModelExpressionRecompiled(SV::RateModelEventArgs& args) override {
        RateModelNotifier::OnRateModelExpressionRecompiled(args);
        node_.InvalidateEquation();
    }

private:
    StockNode& node_;
};

const Graphs::RelationDescriptor& StockNode::LevelWithName() {
    static const auto d =
        Graphs::RelationDescriptor::OneToOne(Graphs::RelationType::Composition, "Tarnwell.SFM.LevelWithName");
    return d;
}

StockNode::StockNode(std::string id, const Graphs::NodeFactory& factory)
    : SystemNode(std::move(id), factory), channel_(std::make_unique<SubChannel>(*this)) {
    // The first stock layer found is kept as a plain pointer into the node's own layers, so that
    // layer must stay in place as long as the node uses it.
    for (const auto& layer : Layers())
        if (auto* s = dynamic_cast<SL::StockLayer*>(layer.get())) {
            stockLayer_ = s;
            break;
        }
    if (!stockLayer_) throw InvalidOperationException("A stock needs a stock layer.");
    layerChanging_ = Layers::Listen<SL::StockLayerEventArgs>(stockLayer_->StockLayerChanging(), stockLayer_->Lifetime(),
                                                             [this](auto& e) { OnStockLayerChanging(e.Member); });
    layerChanged_ = Layers::Listen<SL::StockLayerEventArgs>(stockLayer_->StockLayerChanged(), stockLayer_->Lifetime(),
                                                            [this](auto& e) { OnStockLayerChanged(e.Member); });
}

// The notifier (declared after the channel) lets go of the outflow list first.
StockNode::~StockNode() = default;

SV::FlowParameterChannel& StockNode::FlowParameters() { return *channel_; }
Graphs::RelationDescriptor StockNode::ParameterLinkToNode() const { return LinkNode::LinkToNode(); }

V::VariableType StockNode::GetVariableType() const {
    const std::int32_t t = StockType();
    // Types 0 to 3 become variable types 2 to 5, so a Queue goes from 2 to 4. The cast relies on
    // the four stock entries of VariableType standing together in the same order as the stock
    // types, and the range check keeps other numbers from turning into an unrelated variable type.
    if (t < 0 || t > 3) throw InvalidOperationException("");
    return static_cast<V::VariableType>(t + 2);
}

// The label sits centred above the stock.
void StockNode::CreateNamedNode() {
    // An existing label keeps its place, since the centring below runs just for a new one. With
    // Left 100, a stock width of 80 and a label width of 40, the label starts at 120; its lower
    // edge ends 6 above the stock.
    if (GetNamedNode()) return;
    SystemNode::CreateNamedNode();
    if (auto* label = GetNamedNode())
        label->SetLocation({Left() + (Width() - label->Width()) / 2, Top() - label->Height() - 6});
}

// Flows

// A flow still being drawn (a prototype) is no flow of the stock yet: it joins when placed, so
// that drawing it neither changes the stock's definition nor makes it recompile twice more.
void StockNode::Register(const Graphs::Relation& relation, bool on) {
    // A relation that starts at something other than a flow, or ends at another node, is ignored,
    // so the callers can pass on whatever relation they are told of.
    auto* flow = dynamic_cast<FlowNode*>(&relation.Source());
    if (!flow || &relation.Target() != this) return;
    // Removal is let through for a prototype too: if the flow never joined, the held test below
    // turns the call into nothing.
    if (on && flow->IsPrototype()) return;
    std::shared_ptr<SV::FlowParameter> parameter;
    int kind = 0;
    if (relation.Descriptor() == FlowNode::FlowToLevel()) {
        parameter = flow->TargetParameter();
        // An inverted parameter counts on the opposite side. A flow pointing into the stock is
        // kind 1, but inverted it is kind 2 and is subtracted in the integral; a flow leaving the
        // stock changes from kind 2 to kind 1 in the same way.
        kind = parameter->IsParameterInverted() ? 2 : 1;
    } else if (relation.Descriptor() == FlowNode::FlowFromLevel()) {
        parameter = flow->SourceParameter();
        kind = parameter->IsParameterInverted() ? 1 : 2;
    } else {
        return;
    }
    // Makes registering repeatable: RegisterAll and OnRelationAdded can come upon the same
    // relation, and adding it again would count the flow twice in the integral.
    const bool held = channel_->Item(kind).IndexOf(parameter.get()) >= 0;
    if (on && !held) channel_->Add(kind, parameter);
    else if (!on && held) channel_->Remove(kind, *parameter);
}

void StockNode::RegisterAll(bool on) {
    // The loop runs over a copy, so reactions to the channel's changes cannot disturb it.
    for (const Graphs::Relation& r : Relations().ToArray()) Register(r, on);
}

void StockNode::OnRelationAdded(Graphs::RelationEventArgs& args) {
    SystemNode::OnRelationAdded(args);
    // A relation that arrives while the stock is inactive is not lost: RegisterAll picks it up
    // when the stock becomes active.
    if (active_) Register(args.Relation, true);
}

void StockNode::OnRelationRemoved(Graphs::RelationEventArgs& args) {
    SystemNode::OnRelationRemoved(args);
    if (active_) Register(args.Relation, false);
}

void StockNode::OnAttachedChanging(Graphs::NodeRangeEventArgs& args) {
    // IsAttached() still tells the old state here, so true means that the stock is leaving. The
    // notifier drops the outflow list now, before OnAttachedChanged empties it, and so does not
    // react to flows that go merely because the stock does.
    if (IsAttached() && notifier_) notifier_->SetFlowParameters(nullptr);
    SystemNode::OnAttachedChanging(args);
    // Outside a modeling graph the stock stays inactive and its channel empty. The flag goes up
    // before RegisterAll because SubChannel ignores restructuring while it is down.
    if (!IsAttached() && !active_ && InModelingGraph()) {
        active_ = true;
        RegisterAll(true);
    }
}

void StockNode::OnAttachedChanged(Graphs::NodeRangeEventArgs& args) {
    SystemNode::OnAttachedChanged(args);
    if (active_ && !IsAttached()) {
        // The flag falls first, so the removals that follow neither open undo groups nor recompile
        // a stock that is no longer attached.
        active_ = false;
        RegisterAll(false);
    }
    if (IsAttached()) ActivateNotifier();
}

void StockNode::ActivateNotifier() {
    // Can be called in any state: an attached stock that is no reservoir follows its outflows, and
    // otherwise the list is let go. The notifier object itself is kept, so switching the type back
    // and forth reuses it.
    if (IsAttached() && StockType() != 0) {
        if (!notifier_) notifier_ = std::make_unique<SubNotifier>(*this);
        notifier_->SetFlowParameters(&channel_->Item(2));
    } else if (notifier_) {
        notifier_->SetFlowParameters(nullptr);
    }
}

SV::RateModelNotifier* StockNode::Notifier() const { return notifier_.get(); }

void StockNode::FlowParameterRestructured(std::int32_t) { InvalidateEquation(); }

void StockNode::InvalidateEquation() {
    // Without a bound equation there is nothing to recompile, which makes the call harmless while
    // the stock has no variable equation yet.
    if (BoundEquation()) BoundEquation()->Recompile();
}

// The stock type

void StockNode::OnStockLayerChanging(SL::StockLayerMember) {}

void StockNode::OnStockLayerChanged(SL::StockLayerMember member) {
    if (member != SL::StockLayerMember::StockType) return;
    {
        const bool group = IsInteractive() && GetGraph();
        if (group) StartAction("Check the flow prioritization and specialization", true);
        // Completes the undo group in its destructor, so the group ends with this block even if
        // one of the two channel calls throws. A null node says that no group was opened and none
        // may be completed.
        struct Close {
            StockNode* node;
            ~Close() {
                if (node) node->CompleteAction();
            }
        } close{group ? this : nullptr};
        channel_->OnParameterPrioritizedChanged(1);
        channel_->OnParameterSpecializedChanged(2);
    }
    // The notifier is switched before the recompile, and the type events come after both, so their
    // listeners meet a stock that already follows the right rates and has been recompiled for its
    // new type.
    ActivateNotifier();
    InvalidateEquation();
    RaiseModel(V::VariableModelEvent::VariableTypeChanged);
    stockTypeChanged_.Invoke(Events::EventArgs::Empty());
    // A predefined picture follows the type: it is dropped.
    auto& image = GetImageLayer();
    // Testing for a picture or a name before opening the group avoids an empty undo group when
    // there is nothing to drop.
    if (image.IsPredefined() && (image.GetImage() || image.GetImageName())) {
        const bool group = IsInteractive() && GetGraph();
        if (group) StartAction("Synchronizing the stock image...", true);
        struct Close {
            StockNode* node;
            ~Close() {
                if (node) node->CompleteAction();
            }
        } close{group ? this : nullptr};
        if (image.GetImageName()) image.SetImageName(std::nullopt);
        image.SetImage(nullptr);
    }
}

void StockNode::OnImageLayerChanged(std::int32_t member) {
    SystemNode::OnImageLayerChanged(member);
    // A predefined picture turns a stock of another type back into a reservoir. The type is tested
    // before the group opens, so a stock already of type 0 gets no empty undo group.
    if (member != 0 || !GetImageLayer().IsPredefined() || StockType() == 0) return;
    const bool group = IsInteractive() && GetGraph();
    if (group) StartAction("Synchronizing the stock type...", true);
    struct Close {
        StockNode* node;
        ~Close() {
            if (node) node->CompleteAction();
        }
    } close{group ? this : nullptr};
    // Close is still alive here, so the type change, with the groups it opens itself, falls inside
    // the group started above.
    SetStockType(0);
}

// Problems

void StockNode::SetModelError(std::int32_t code) {
    // The same code again is this compile's too: it must not count as left from an earlier one,
    // or the next recompile would reset it while the stock is still as undefined.
    modelErrorSet_ = true;
    if (code == modelError_) return;
    modelError_ = code;
}

void StockNode::ValidateModelError() {
    // A Queue compiles with code 6 and the flag set, so the problems are rechecked. Once it is a
    // reservoir again and compiles to a term, the flag stays down and the old 6 goes back to 0.
    if (modelErrorSet_) {
        RecheckProblems();
    } else if (modelError_ != 0) {
        modelError_ = 0;
    }
}

void StockNode::OnExpressionRecompiled() { SystemNode::OnExpressionRecompiled(); }

std::string StockNode::GetUndefinedTaskText() const {
    // The stock's own reason is more exact than the base class's text, so it goes first.
    if (modelError_ != 0) return StockModelErrorConvert::ToString(modelError_);
    return SystemNode::GetUndefinedTaskText();
}

std::unique_ptr<Eq::EquationNode::SubEquation> StockNode::CreateVariableEquation(V::Variable& variable) {
    return V::New<SubEquation>(variable, *this);
}

// Taking over a cloud

bool StockNode::Connect(Graphs::Node& candidate) {
    // The earlier cloud is forgotten before any test, so a refusal below leaves nothing detected.
    detected_ = nullptr;
    if (!dynamic_cast<BoundaryNode*>(&candidate)) return false;
    // One unfit relation refuses the whole cloud, because ReplaceDetectedBoundary moves its flows
    // together. A cloud without relations passes this loop and is detected too.
    for (const Graphs::Relation& r : candidate.Relations().ToArray()) {
        const bool from = r.Descriptor() == FlowNode::FlowFromBoundary();
        const bool to = r.Descriptor() == FlowNode::FlowToBoundary();
        if (!from && !to) return false;
        auto* flow = dynamic_cast<FlowNode*>(&r.Source());
        if (!flow) return false;
        // The cloud would turn a flow into a loop on this stock.
        if (from && flow->TargetNode() == this) return false;
        if (to && flow->SourceNode() == this) return false;
    }
    detected_ = &candidate;
    return true;
}

void StockNode::ReplaceDetectedBoundary() {
    Graphs::Node* boundary = detected_;
    // The member is emptied before the flows move, so whatever their moving sets off finds no
    // cloud to take over a second time.
    detected_ = nullptr;
    if (!boundary) return;
    // A copy is needed because giving a flow its new end changes the cloud's relations while the
    // loop below is still running.
    const auto relations = boundary->Relations().ToArray();
    // The relations can have changed since Connect accepted the cloud, so they are tested again. A
    // loop of its own makes an unfit relation stop the takeover before the first flow has moved.
    for (const Graphs::Relation& r : relations)
        if (!(r.Descriptor() == FlowNode::FlowFromBoundary()) && !(r.Descriptor() == FlowNode::FlowToBoundary())) return;
    for (const Graphs::Relation& r : relations) {
        auto* flow = dynamic_cast<FlowNode*>(&r.Source());
        if (!flow) throw InvalidOperationException("");
        if (r.Descriptor() == FlowNode::FlowToBoundary()) flow->SetTargetNode(this);
        else flow->SetSourceNode(this);
    }
}

bool StockNode::Connect(::Tarnwell::Geometric::Connecting::IConnectable& connectable) {
    auto* node = dynamic_cast<Graphs::Node*>(&connectable);
    // The comma expression clears the detected cloud and yields false, so a connectable that is no
    // graph node ends like a candidate refused by the other Connect.
    return node ? Connect(*node) : (detected_ = nullptr, false);
}

Utils::RectangleD StockNode::Connector() const {
    auto& self = const_cast<StockNode&>(*this);
    if (!IsPrototype()) {
        // A placed stock is measured where its mover has it, so that a cloud is sought at the
        // dragged position. A prototype, or a component that cannot move, falls through to the
        // node's own position.
        if (auto* movable = dynamic_cast<::Tarnwell::Diagrams::Geometric::IMovable*>(&self.GeometricComponent())) {
            const Geometric::Point p = movable->Mover().Location();
            return {p.X, p.Y, Width(), Height()};
        }
    }
    return {Left(), Top(), Width(), Height()};
}

void StockNode::OnPointerMoved(Events::EventArgs& args, bool consumed) {
    // This path serves a stock still being drawn, and just for moves the frame has handled; a
    // placed stock reports through the mover callbacks instead.
    if (!consumed || !IsPrototype() || !GetGraph()) return;
    // With a cloud detected the listeners are asked to confirm it, otherwise to look for one.
    // Connect is where a found cloud gets into detected_.
    if (detected_) verified_.Invoke(args);
    else requested_.Invoke(args);
}

// The diagram may let go of the cloud on the close; the stock still means to take it.
void StockNode::OnPointerLeft() {
    Graphs::Node* boundary = detected_;
    if (!boundary) return;
    closed_.Invoke(Events::EventArgs::Empty());
    detected_ = boundary;
}

void StockNode::OnMoverLocationChanged() {
    if (detected_) return verified_.Invoke(Events::EventArgs::Empty());
    // Several stocks dragged together take over nothing. Every dragged stock asks at every
    // step: the walk stops at the first other stock and takes no reference to the nodes.
    if (Graphs::Graph* g = GetGraph()) {
        const auto& selected = g->InternalSelectedNodes();
        for (auto it = selected.begin(); it != selected.end(); ++it)
            if (Graphs::Node* n = it.operator->(); n != this && dynamic_cast<StockNode*>(n)) return;
    }
    requested_.Invoke(Events::EventArgs::Empty());
}

void StockNode::OnMoverPhaseChanged(Geometric::MovingPhase phase) {
    using Ph = Geometric::MovingPhase;
    if (phase == Ph::Init) {
        // A new drag must not start with the cloud of an earlier one; the rollback branch below
        // closes the connection but does not clear the pointer itself.
        detected_ = nullptr;
    } else if (phase == Ph::Commit && detected_) {
        // Listeners of the closed event can reset detected_, so the pointer is put back
        // afterwards. Without that ReplaceDetectedBoundary would find null and leave the flows on
        // the cloud.
        Graphs::Node* boundary = detected_;
        closed_.Invoke(Events::EventArgs::Empty());
        detected_ = boundary;
        ReplaceDetectedBoundary();
    } else if (phase == Ph::Rollback && detected_) {
        closed_.Invoke(Events::EventArgs::Empty());
    }
}

namespace {
// The stock's shape component, through which the diagram finds the stock as a connector.
class LevelGeometricComponent final : public ::Tarnwell::Diagrams::Nodes::ShapeNode::SubGeometricComponent,
                                      public ::Tarnwell::Geometric::Connecting::IConnectingComponent {
public:
    explicit LevelGeometricComponent(StockNode& node) : SubGeometricComponent(node), stock_(node) {}
    ::Tarnwell::Geometric::Connecting::IConnecting& Connecting() override { return stock_; }
    bool HearsMover() const override { return true; }
    void MovingPhaseChanged(NodeMovingTarget& target, Events::EventArgs& args) override {
        // The base handles the phase first, so on commit the stock takes over the cloud's flows
        // after the shape's own reaction to the move.
        SubGeometricComponent::MovingPhaseChanged(target, args);
        stock_.OnMoverPhaseChanged(target.Phase());
    }
    void MovingLocationChanged(NodeMovingTarget& target, Events::EventArgs& args) override {
        SubGeometricComponent::MovingLocationChanged(target, args);
        stock_.OnMoverLocationChanged();
    }

private:
    StockNode& stock_;
};
}  // namespace

std::unique_ptr<Components::GeometricComponent> StockNode::CreateGeometricComponent() {
    return std::make_unique<LevelGeometricComponent>(*this);
}

namespace {
// Hands the pointer's moves (after the frame's own handling) and its leaving to the stock.
class LevelDiagramComponent final : public ::Tarnwell::Diagrams::Nodes::ImageNode::SubDiagramComponent {
public:
    explicit LevelDiagramComponent(StockNode& node) : SubDiagramComponent(node), stock_(node) {}
    void OnMouseMove(Controls::DiagramMouseEventArgs& e) override {
        SubDiagramComponent::OnMouseMove(e);
        // Handled has to be read after the base call, since that call is what decides whether the
        // frame consumed the move.
        stock_.OnPointerMoved(e, e.Handled);
    }
    void OnMouseLeave(Controls::DiagramEventArgs& e) override {
        SubDiagramComponent::OnMouseLeave(e);
        stock_.OnPointerLeft();
    }

private:
    StockNode& stock_;
};
}  // namespace

std::unique_ptr<Controls::DiagramComponent> StockNode::CreateDiagramComponent(Components::GeometricComponent&) {
    return std::make_unique<LevelDiagramComponent>(*this);
}

void StockNode::OnNormalizing(Events::EventArgs& args) {
    // Takes the cloud over for a stock being placed as a prototype; one already placed does this
    // on commit in OnMoverPhaseChanged. It runs before the base class normalizes, so the flows are
    // already on the stock by then.
    if (IsAttached() && IsPrototype() && detected_) ReplaceDetectedBoundary();
    SystemNode::OnNormalizing(args);
}

}  // namespace Tarnwell::Diagrams::SFM::Nodes
