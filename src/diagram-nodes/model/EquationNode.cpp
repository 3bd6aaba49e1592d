/*
 * Keeps an expression text, the model variable of a name label and the equation compiled from the
 * text in step. A new label or solution leads to UpdateVariable, which waits until the label is
 * attached, finds its variable and hands it to SetVariable; there the old equation goes and a new
 * one is compiled from expression_ and activated. From then on text edits pass through the
 * equation, and SubEquation's callbacks carry text and exception back to the node while the
 * equation is active. SubParameterList mirrors the names the equation uses as relations to their
 * labels. Interactive edits are logged as records, whose Undo and Redo act on the node or its
 * current equation.
 */
#include "diagram-nodes/model/EquationNode.h"

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "diagram-nodes/layers/LayerXml.h"
#include "diagram-nodes/model/BoundEquation.h"
#include "model/variables/collections/KeyedCollection.h"
#include "model/variables/collections/VariableInteg.h"
#include "model/variables/graph/Construction.h"
#include "model/variables/graph/Variable.h"
#include "model/variables/graph/VariableSpace.h"
#include "model/variables/graph/VariableSystem.h"
#include "model/variables/solutions/Solution.h"
#include "platform/PerClass.h"

namespace Tarnwell::Diagrams::Equations::Nodes {

namespace {

// A token for a handler on one of a node's own multicasts, void once the node is gone.
template <class A>
Events::Subscription Watch(Graphs::Node& node, Events::Multicast<A>& event, std::function<void(A&)> fn) {
    // One handler goes both into the event and into the token's closure, because the removal needs
    // it to find what was added.
    Events::Handler<A> h(std::move(fn));
    event += h;
    // Shares the control block of the node while pointing at the node's address, so no second
    // owner count is made. The node must already be held by a shared_ptr, or shared_from_this
    // throws.
    std::shared_ptr<const char> anchor(node.shared_from_this(), reinterpret_cast<const char*>(&node));
    Events::Multicast<A>* e = &event;
    return Events::Subscription(anchor, [e, h] { *e -= h; });
}

}  // namespace

EquationNode::EquationNode(std::string id, const Graphs::NodeFactory& factory) : BindingNode(std::move(id), factory) {}

EquationNode::~EquationNode() {
    // The equation is dropped first: it reports to the node while it goes.
    if (equation_) equation_->Deactivate();
    // The derived parts are already destroyed here, so virtual calls from the equation end in this
    // class's own versions. The members are still alive, which they would not be if the equation
    // were left to member destruction.
    equation_.reset();
}

const Graphs::RelationDescriptor& EquationNode::ExpressionToParameter() {
    static const Graphs::RelationDescriptor d{Graphs::RelationDescriptor::Case::ManyToMany,
                                              Graphs::RelationType::Reference,
                                              "Tarnwell.Equations.ExpressionToParameter"};
    return d;
}

P::IParameterPtr EquationNode::SharedParameter() {
    // The handle points at the IParameter base but shares ownership with the node, so holding the
    // parameter keeps the whole node alive.
    return P::IParameterPtr(shared_from_this(), static_cast<P::IParameter*>(this));
}

bool EquationNode::InModelingGraph() const {
    Graphs::Graph* g = GetGraph();
    return g && g->IsModeling();
}

// Binding

void EquationNode::OnNamedNodeChanging(Events::EventArgs& args) {
    BindingNode::OnNamedNodeChanging(args);
    // Both waits watch the old label. If one stayed on, UpdateParameter or UpdateVariable would
    // take it for a wait on the new label and never subscribe there.
    EndWait(&Waits::prototype);
    EndWait(&Waits::attached);
}

EquationNode::Waits& EquationNode::StartWaits() {
    if (!waits_) waits_ = std::make_unique<Waits>();
    return *waits_;
}

// Can run from inside the very handler whose subscription it drops, since the handlers call
// UpdateParameter and UpdateVariable, which end their wait. With both waits on, ending one keeps
// the struct; ending the second frees it.
void EquationNode::EndWait(Events::Subscription Waits::*wait) {
    if (!waits_) return;
    (waits_.get()->*wait).Reset();
    if (waits_ && !waits_->prototype && !waits_->attached) waits_.reset();
}

void EquationNode::OnNamedNodeChanged(Events::EventArgs& args) {
    BindingNode::OnNamedNodeChanged(args);
    UpdateParameter();
    UpdateVariable();
}

void EquationNode::UpdateParameter() {
    Diagrams::Nodes::NamedNode* named = GetNamedNode();
    if (!named || !InModelingGraph()) return;
    // A label that is still a prototype does not become the target yet. The node subscribes once,
    // and the handler comes back here on each change until the label is placed.
    if (named->IsPrototype()) {
        if (Waits& waits = StartWaits(); !waits.prototype)
            waits.prototype = Watch<Graphs::NodeRangeEventArgs>(
                *named, named->PrototypeChanged(), [this](Graphs::NodeRangeEventArgs&) { UpdateParameter(); });
        return;
    }
    EndWait(&Waits::prototype);
    SetParameterTarget(named);
}

// The new target is stored before the events go out, and the retarget event comes before the
// rename. A retarget listener therefore sees the new target together with the old name. If both
// targets have the same name, no rename follows; a null target gives a null name.
void EquationNode::SetParameterTarget(Names::INamed* target) {
    if (target == parameterTarget_) return;
    targetRenamed_.Reset();
    Names::INamed* old = parameterTarget_;
    parameterTarget_ = target;
    if (target)
        targetRenamed_ = Events::Subscribe<Names::NameChangeArgs, Names::INamed>(
            *target, &Names::INamed::AddNameChanged, &Names::INamed::RemoveNameChanged,
            [this](Names::NameChangeArgs& e) { SetParameterName(Names::NamePath::FromName(e.NewName)); });
    OnParameterReTargeted(old, target);
    SetParameterName(target ? Names::NamePath::FromName(target->GetName()) : nullptr);
}

void EquationNode::SetParameterName(const Names::NamePathPtr& path) {
    // Paths are compared by value, so a fresh path object with the same name raises nothing.
    if (Names::NamePath::Equals(path, parameterName_)) return;
    Names::NamePathPtr old = parameterName_;
    parameterName_ = path;
    OnParameterRenamed(old, path);
}

void EquationNode::OnParameterRenamed(const Names::NamePathPtr& oldName, const Names::NamePathPtr& newName) {
    P::ParameterRenameArgs e(this, oldName, newName);
    parameterRenamed_.Invoke(e);
}

void EquationNode::OnParameterReTargeted(Names::INamed* oldTarget, Names::INamed* newTarget) {
    P::ParameterReTargetArgs e(this, oldTarget, newTarget);
    parameterReTargeted_.Invoke(e);
}

void EquationNode::UpdateVariable() {
    Solutions::Solution* solution = GetSolution();
    Diagrams::Nodes::NamedNode* named = GetNamedNode();
    if (!solution || !named) return;
    // Until the label is attached the present variable stays as it is; the handler repeats the
    // search afterwards.
    if (!named->IsAttached()) {
        if (Waits& waits = StartWaits(); !waits.attached)
            waits.attached = Watch<Graphs::NodeRangeEventArgs>(
                *named, named->AttachedChanged(), [this](Graphs::NodeRangeEventArgs&) { UpdateVariable(); });
        return;
    }
    EndWait(&Waits::attached);
    const Names::INamed* key = named;
    V::VariableSystem& system = solution->GetVariableSystem();
    V::Variable* variable = system.Variables().Item(key);
    // The system's own variables come first; on a miss, the space that belongs to the node's graph
    // is asked. If that fails too, the null passed on unbinds the node.
    if (!variable)
        if (Graphs::Graph* g = GetGraph())
            if (V::VariableSpace* space = system.Spaces().Item(static_cast<const Names::INamed*>(g)))
                variable = space->Variables().Item(key);
    SetVariable(variable);
}

// The order matters: OnVariableChanging must still see the old variable to take down its equation,
// and OnVariableChanged needs the new one to compile against. The new variable is marked complete
// last, once its equation is in place.
void EquationNode::SetVariable(V::Variable* variable) {
    if (variable == variable_) return;
    if (variable_) variable_->UnsetComplete();
    OnVariableChanging();
    variable_ = variable;
    OnVariableChanged();
    if (variable_) variable_->SetComplete();
}

void EquationNode::OnVariableChanging() {
    // Raised before the equation goes, so listeners can still reach it. The node keeps
    // expression_, from which the next binding compiles.
    RaiseModel(V::VariableModelEvent::VariableChanging);
    if (variable_ && equation_) {
        equation_->Deactivate();
        equation_.reset();
    }
}

void EquationNode::OnVariableChanged() {
    if (variable_) {
        // Filled only after a paste, when a captured label has a new name. A label captured as x
        // and now named x1 gives the pair x to x1, which Compile receives along with the copied
        // text.
        V::NamePathTranslation substitutions = TakeSubstitutions();
        if (!substitutions.empty()) {
            OnExpressionChanging();
            equation_ = CreateVariableEquation(*variable_);
            equation_->Compile(expression_, substitutions);
            equation_->Activate();
            // The compile ran before Activate, when SubEquation passes no text events to the node.
            // The translated text is therefore fetched by hand, between the node's own changing
            // and changed calls.
            expression_ = equation_->Text();
            OnExpressionChanged();
        } else {
            equation_ = CreateVariableEquation(*variable_);
            equation_->Compile(expression_);
            equation_->Activate();
        }
        ValidateEquationParameters();
    }
    RaiseModel(V::VariableModelEvent::VariableChanged);
}

void EquationNode::OnSolutionChanging(Events::EventArgs& args) {
    BindingNode::OnSolutionChanging(args);
    // The variable belongs to the solution being left, so it is let go before the change;
    // OnSolutionChanged then looks the label up in the new solution.
    SetVariable(nullptr);
}

void EquationNode::OnSolutionChanged(Events::EventArgs& args) {
    BindingNode::OnSolutionChanged(args);
    UpdateVariable();
}

// The text

void EquationNode::SetExpressionText(const std::string& text) {
    // With an equation, its callbacks store the text, raise the events and log the change. Without
    // one, the lines below do the same directly, and the text waits for a variable to compile
    // against.
    if (equation_) {
        equation_->SetText(text);
        return;
    }
    if (text == expression_) return;
    BeginTextChange(expression_);
    OnExpressionChanging();
    expression_ = text;
    OnExpressionChanged();
    EndTextChange(expression_);
}

void EquationNode::SetExpressionException(std::exception_ptr exception) {
    // Exception pointers are equal when they refer to the same exception object or are both null,
    // so a second exception with the same message still counts as a change.
    if (exception == exception_) return;
    OnExpressionExceptionChanging();
    exception_ = std::move(exception);
    OnExpressionExceptionChanged();
}

// Opens the action that EndTextChange completes, so each call needs its partner and IsInteractive
// has to answer the same in both.
void EquationNode::BeginTextChange(const std::string& oldText) {
    if (!IsInteractive()) return;
    StartAction("Changing the expression");
    Log(std::make_shared<EquationNodeChange>(std::static_pointer_cast<EquationNode>(shared_from_this()), oldText,
                                             std::nullopt));
}

void EquationNode::EndTextChange(const std::string& newText) {
    if (!IsInteractive()) return;
    Log(std::make_shared<EquationNodeChange>(std::static_pointer_cast<EquationNode>(shared_from_this()), std::nullopt,
                                             newText));
    CompleteAction();
}

// References

Graphs::Node* EquationNode::ReferableNode(Names::INamed* target) const {
    auto* node = dynamic_cast<Graphs::Node*>(target);
    // Null, objects that are not nodes, the node itself, unattached labels and labels of another
    // graph give null, and the callers then leave the relations alone.
    if (!node || node == this || !node->IsAttached() || node->GetGraph() != GetGraph()) return nullptr;
    return node;
}

void EquationNode::AddReference(Names::INamed* target) {
    Graphs::Node* node = ReferableNode(target);
    if (!node) return;
    StartAction("Referencing", true);
    AddTarget(ExpressionToParameter(), *node);
    CompleteAction();
}

void EquationNode::RemoveReference(Names::INamed* target) {
    Graphs::Node* node = ReferableNode(target);
    if (!node) return;
    StartAction("Dereferencing", true);
    RemoveTarget(ExpressionToParameter(), *node);
    CompleteAction();
}

void EquationNode::CaptureReferences() {
    // Works once per copy: the flag is cleared below. The names must be taken before the copy
    // joins a graph, where its labels may be renamed.
    if (!pendingReferences_) return;
    captured_.clear();
    for (Graphs::Node* target : Relations().GetTargets(ExpressionToParameter()))
        if (auto* named = dynamic_cast<Names::INamed*>(target))
            captured_.emplace_back(target->shared_from_this(), named->GetName());
    pendingReferences_ = false;
}

// Empties the captured list, so a later binding compiles the text unchanged. Labels that are gone
// or kept their name add no pair.
V::NamePathTranslation EquationNode::TakeSubstitutions() {
    V::NamePathTranslation map;
    for (auto& [weak, name] : captured_) {
        auto node = weak.lock();
        auto* named = dynamic_cast<Names::INamed*>(node.get());
        if (named && !(named->GetName() == name))
            map.emplace(Names::NamePath::FromName(name), Names::NamePath::FromName(named->GetName()));
    }
    captured_.clear();
    return map;
}

// Contents

void EquationNode::UnsafeCopyContents(const Graphs::Node& source) {
    BindingNode::UnsafeCopyContents(source);
    // The source must be an equation node, as the cast is unchecked. Just the text is copied; the
    // copy gets its own variable and equation when it is bound.
    const auto& s = static_cast<const EquationNode&>(source);
    expression_ = s.expression_;
    Graphs::Graph* g = s.GetGraph();
    if (g && !g->IsModeling()) pendingReferences_ = true;
}

void EquationNode::WriteContents(::Tarnwell::Xml::XmlWriter& writer) {
    BindingNode::WriteContents(writer);
    if (expression_.empty()) return;
    writer.WriteStartElement("expression");
    writer.WriteElementString(ExpressionTag(), expression_);
    writer.WriteEndElement();
}

bool EquationNode::ReadInnerContents(Xml::PullReader& reader) {
    // Other elements belong to the base class. Within this one the first child with the expected
    // tag wins; if there is none, expression_ keeps its value and the element still counts as
    // read.
    if (!reader.IsAtElement("expression")) return BindingNode::ReadInnerContents(reader);
    const std::string tag = ExpressionTag();
    bool taken = false;
    Layers::LayerXml::ScanChildren(reader, [&](Xml::PullReader& r) {
        if (!taken && r.IsAtElement(tag)) {
            expression_ = Layers::LayerXml::ReadText(r);
            taken = true;
        }
    });
    return true;
}

// The bound equation

V::VariableParameterList* EquationNode::SubEquation::GetParameters(Graphs::Node* node) {
    auto* n = dynamic_cast<EquationNode*>(node);
    return n && n->equation_ ? &n->equation_->Parameters() : nullptr;
}

std::unique_ptr<V::VariableParameterList> EquationNode::SubEquation::CreateParameters() {
    return std::make_unique<EquationNode::SubParameterList>(*this, *node_);
}

void EquationNode::SubEquation::PreRecompile() {
    node_->recompiling_ = true;
    VariableEquation::PreRecompile();
}

void EquationNode::SubEquation::PostRecompile() {
    // Cleared before the base call, so whatever that call triggers already finds IsRecompiling
    // false.
    node_->recompiling_ = false;
    VariableEquation::PostRecompile();
}

void EquationNode::SubEquation::OnTextAssigning() {
    // The old text is saved before the base class acts, since it is what the undo record needs.
    assigningText_ = Text();
    VariableEquation::OnTextAssigning();
    if (IsActive()) node_->BeginTextChange(assigningText_);
}

void EquationNode::SubEquation::OnTextAssigned() {
    VariableEquation::OnTextAssigned();
    if (IsActive()) node_->EndTextChange(Text());
}

void EquationNode::SubEquation::OnTextChanging() {
    VariableEquation::OnTextChanging();
    if (IsActive()) node_->OnExpressionChanging();
}

void EquationNode::SubEquation::OnTextChanged() {
    VariableEquation::OnTextChanged();
    if (!IsActive()) return;
    // Written straight to the field: SetExpressionText would send the text back into this
    // equation.
    node_->expression_ = Text();
    node_->OnExpressionChanged();
}

void EquationNode::SubEquation::OnTextExceptionChanging() {
    VariableEquation::OnTextExceptionChanging();
    if (IsActive()) node_->OnExpressionExceptionChanging();
}

void EquationNode::SubEquation::OnTextExceptionChanged() {
    VariableEquation::OnTextExceptionChanged();
    if (!IsActive()) return;
    // The changing call was already made in OnTextExceptionChanging, so the field is set directly
    // instead of through SetExpressionException, which would make it again.
    node_->exception_ = TextException();
    node_->OnExpressionExceptionChanged();
}

void EquationNode::SubEquation::OnActiveChanged() {
    VariableEquation::OnActiveChanged();
    // An exception from a compile before activation was not passed on at that time; here the node
    // catches up. Deactivation leaves the node's last exception in place.
    if (IsActive()) node_->SetExpressionException(TextException());
}

void EquationNode::SubEquation::OnParameterRenaming(const Names::NamePathPtr& oldName,
                                                    const Names::NamePathPtr& newName) {
    VariableEquation::OnParameterRenaming(oldName, newName);
    if (!IsActive() || !node_->IsInteractive()) return;
    // The action stays open until OnParameterRenamed logs the closing record and completes it, so
    // what is logged in between falls into the same step.
    node_->StartAction("Renaming the parameter");
    node_->Log(std::make_shared<ParameterRenaming>(std::static_pointer_cast<EquationNode>(node_->shared_from_this()),
                                                   oldName, newName, true));
}

void EquationNode::SubEquation::OnParameterRenamed(const Names::NamePathPtr& oldName,
                                                   const Names::NamePathPtr& newName) {
    VariableEquation::OnParameterRenamed(oldName, newName);
    if (!IsActive() || !node_->IsInteractive()) return;
    node_->Log(std::make_shared<ParameterRenaming>(std::static_pointer_cast<EquationNode>(node_->shared_from_this()),
                                                   oldName, newName, false));
    node_->CompleteAction();
}

void EquationNode::SubEquation::OnRecompiled() {
    VariableEquation::OnRecompiled();
    if (IsActive()) node_->OnExpressionRecompiled();
}

void EquationNode::SubParameterList::OnParameterAdded(const P::IParameterPtr& parameter, int index) {
    V::VariableEquation::SubParameterList::OnParameterAdded(parameter, index);
    auto* variable = PerClass::CrossCast<V::VariableParameter>(parameter.get());
    if (variable) {
        // Keyed by the parameter object: adding the same one again reuses its entry.
        // OnParameterRemoved therefore erases it only when the list no longer holds that object.
        Watch& watch = watches_[parameter.get()];
        watch.retarget = Events::Subscribe<P::ParameterReTargetArgs, V::VariableParameter>(
            *variable, &V::VariableParameter::AddParameterReTargeted, &V::VariableParameter::RemoveParameterReTargeted,
            [this](P::ParameterReTargetArgs& e) {
                if (Equation().IsActive() && node_->IsInteractive()) node_->AddReference(e.NewTarget);
            });
        watch.restate = Events::Subscribe<V::ParameterReStateArgs, V::VariableParameter>(
            *variable, &V::VariableParameter::AddParameterRestated, &V::VariableParameter::RemoveParameterRestated,
            [this](V::ParameterReStateArgs& e) {
                if (!Equation().IsActive() || !node_->IsInteractive()) return;
                auto node = std::static_pointer_cast<EquationNode>(node_->shared_from_this());
                // Entering state 1 from another state logs the equation's state as it is now, for
                // undo to restore. Going from 1 to 0 logs a deactivation, and other transitions
                // log nothing.
                if (e.NewState == 1 && e.OldState != 1)
                    node_->Log(std::make_shared<VariableRestoration>(node, Equation().CreateState()));
                else if (e.OldState == 1 && e.NewState == 0)
                    node_->Log(std::make_shared<VariableDeactivation>(node));
            });
    }
    if (Equation().IsActive() && node_->IsInteractive()) node_->AddReference(parameter->ParameterTarget());
}

void EquationNode::SubParameterList::OnParameterRemoved(const P::IParameterPtr& parameter, int index) {
    V::VariableEquation::SubParameterList::OnParameterRemoved(parameter, index);
    if (FindObject(parameter.get()) < 0) {
        watches_.erase(parameter.get());
    }
    if (Equation().IsActive() && node_->IsInteractive()) node_->RemoveReference(parameter->ParameterTarget());
}

// Undo records

bool EquationNodeChange::CanInclude(const Actions::IAction& next) const {
    auto* other = dynamic_cast<const EquationNodeChange*>(&next);
    // Accepts a record of the same node as long as this one has no new text. The pair "a, none"
    // and "none, b" becomes "a, b", after which the next change starts a record of its own.
    return other && other->node_ == node_ && !new_;
}

void EquationNodeChange::Include(Actions::IAction& next) {
    auto& other = static_cast<EquationNodeChange&>(next);
    new_ = other.new_;
}

void EquationNodeChange::Apply(const std::optional<std::string>& text) {
    // A record that holds one half of a change has nothing to apply in the other direction.
    if (!text) return;
    // Setting the text would otherwise log a new change during undo or redo. Logging resumes on
    // both paths, so an exception cannot leave it suspended.
    node_->SuspendLogging();
    try {
        node_->SetExpressionText(*text);
    } catch (...) {
        node_->ResumeLogging();
        throw;
    }
    node_->ResumeLogging();
}

void EquationNodeChange::Undo() {
    Action::Undo();
    Apply(old_);
}

void EquationNodeChange::Redo() {
    Action::Redo();
    Apply(new_);
}

void ParameterRenaming::Undo() {
    Action::Undo();
    // Of the two records for a rename from a to b, the closing one alone acts on undo, renaming b
    // to a; the opening one alone acts on redo, renaming a to b. Acting in both would rename
    // twice.
    if (!start_)
        if (auto* e = node_->BoundEquation()) e->RenameParameter(new_, old_);
}

void ParameterRenaming::Redo() {
    Action::Redo();
    if (start_)
        if (auto* e = node_->BoundEquation()) e->RenameParameter(old_, new_);
}

VariableRestoration::VariableRestoration(std::shared_ptr<EquationNode> node,
                                         std::unique_ptr<V::VariableEquationState> state)
    : node_(std::move(node)), state_(std::move(state)) {}

// Defined here because the header only declares VariableEquationState, and unique_ptr needs the
// complete type to delete it.
VariableRestoration::~VariableRestoration() = default;

void VariableRestoration::Undo() {
    Action::Undo();
    if (auto* e = node_->BoundEquation()) state_->Restore(*e);
}

std::string VariableRestoration::ToString() const {
    return "Restoring variable " + Names::NamePath::ToString(node_->ParameterName());
}

void VariableDeactivation::Undo() {
    Action::Undo();
    // Once inactive, the equation passes no further text changes to the node, so expression_ stays
    // as it is while the rest of the step is undone.
    if (auto* e = node_->BoundEquation()) e->Deactivate();
}

std::string VariableDeactivation::ToString() const {
    return "Deactivating variable " + Names::NamePath::ToString(node_->ParameterName());
}

std::string ParameterRenaming::ToString() const {
    return std::string(start_ ? "Start renaming parameter " : "Complete renaming parameter ") +
           Names::NamePath::ToString(old_) + " to " + Names::NamePath::ToString(new_) + " for variable " +
           Names::NamePath::ToString(node_->ParameterName());
}

}  // namespace Tarnwell::Diagrams::Equations::Nodes
