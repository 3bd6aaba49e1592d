#pragma once
#include <array>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "diagram-nodes/nodes/BindingNode.h"
#include "model/actions/Action.h"
#include "model/names/Name.h"
#include "model/variables/equations/VariableEquationEvents.h"
#include "model/variables/models/VariableModel.h"
#include "model/variables/parameters/IParameter.h"

namespace Tarnwell::Lang::Computations {
class CompTerm;
using CompTermPtr = std::shared_ptr<const CompTerm>;
}  // namespace Tarnwell::Lang::Computations

namespace Tarnwell::Names::Variables {
class VariableEquationState;
}

namespace Tarnwell::Diagrams::Equations::Nodes {

namespace V = Names::Variables;
namespace P = Names::Parameters;

// The lower half of the equation-bound chain: the node as a named parameter of other equations
// (through its name label), the model variable that stands for it in the graph's solution, and
// its equation text with the bound equation that compiles it. Every subscription on another
// object is a token, dropped when its wait ends, when the partner changes or with the node.
class EquationNode : public Diagrams::Nodes::BindingNode, public virtual P::IParameter {
public:
    // Both defined in BoundEquation.h, which brings in the equation compiler.
    class SubEquation;
    class SubParameterList;
    using CompTermPtr = Lang::Computations::CompTermPtr;

    EquationNode(std::string id, const Graphs::NodeFactory& factory);
    ~EquationNode() override;

    // From an equation node to the name label of a variable its equation uses.
    static const Graphs::RelationDescriptor& ExpressionToParameter();

    // IParameter
    P::ParameterContext& Context() override {
        if (!context_) context_ = std::make_unique<P::ParameterContext>();
        return *context_;
    }
    Names::NamePathPtr ParameterName() const override { return parameterName_; }
    Names::INamed* ParameterTarget() const override { return parameterTarget_; }
    void AddParameterRenamed(const P::ParameterRenameHandler& h) override { parameterRenamed_ += h; }
    void RemoveParameterRenamed(const P::ParameterRenameHandler& h) override { parameterRenamed_ -= h; }
    const Events::Lifetime& Lifetime() const override { return lifetime_; }
    // The node as a shared parameter (the node's own handle).
    P::IParameterPtr SharedParameter();

    V::Variable* GetVariable() const { return variable_; }
    void SetVariable(V::Variable* variable);
    const std::string& GetExpression() const { return expression_; }
    void SetExpressionText(const std::string& text);
    std::exception_ptr GetExpressionException() const { return exception_; }
    void SetExpressionException(std::exception_ptr exception);
    SubEquation* BoundEquation() const { return equation_.get(); }
    // True while the bound equation clears and finds again the names of a new text.
    bool IsRecompiling() const { return recompiling_; }

    virtual std::optional<std::string> GetExpressionAlias() const { return std::nullopt; }
    virtual bool GetExpressionInitial() const { return false; }
    virtual bool ExpressionRequired() const { return true; }
    virtual std::string ExpressionTag() const { return "text"; }

    void UpdateParameter();
    void UpdateVariable();
    void SetParameterName(const Names::NamePathPtr& path);
    void SetParameterTarget(Names::INamed* target);

    // The variable model's events, by kind.
    Events::Multicast<Events::EventArgs>& ModelEvent(V::VariableModelEvent kind) {
        if (!modelEvents_) modelEvents_ = std::make_unique<ModelEvents>();
        return (*modelEvents_)[static_cast<std::size_t>(kind)];
    }
    Events::Multicast<P::ParameterReTargetArgs>& ParameterReTargeted() { return parameterReTargeted_; }

    void UnsafeCopyContents(const Graphs::Node& source) override;
    void WriteContents(::Tarnwell::Xml::XmlWriter& writer) override;
    bool ReadInnerContents(Xml::PullReader& reader) override;

    // Pasting: the names of the referenced labels before a copy joins a graph.
    void CaptureReferences();
    bool HasPendingReferences() const { return pendingReferences_; }

protected:
    void RaiseModel(V::VariableModelEvent kind) {
        if (modelEvents_) (*modelEvents_)[static_cast<std::size_t>(kind)].Invoke(Events::EventArgs::Empty());
    }

    virtual void OnParameterRenamed(const Names::NamePathPtr& oldName, const Names::NamePathPtr& newName);
    virtual void OnParameterReTargeted(Names::INamed* oldTarget, Names::INamed* newTarget);
    virtual void OnVariableChanging();
    virtual void OnVariableChanged();
    virtual void OnExpressionChanging() {}
    virtual void OnExpressionChanged() { RaiseModel(V::VariableModelEvent::ExpressionChanged); }
    virtual void OnExpressionExceptionChanging() {}
    virtual void OnExpressionExceptionChanged() { RaiseModel(V::VariableModelEvent::ExpressionExceptionChanged); }
    virtual void OnExpressionRecompiled() { RaiseModel(V::VariableModelEvent::ExpressionRecompiled); }
    virtual std::unique_ptr<SubEquation> CreateVariableEquation(V::Variable& variable) = 0;
    virtual void ValidateEquationParameters() {}
    virtual void InvalidateEquationParameters() {}

    void OnNamedNodeChanging(Events::EventArgs& args) override;
    void OnNamedNodeChanged(Events::EventArgs& args) override;
    void OnSolutionChanging(Events::EventArgs& args) override;
    void OnSolutionChanged(Events::EventArgs& args) override;

    bool InModelingGraph() const;
    // The equation asks the node for the term a table makes of its compiled term.
    virtual CompTermPtr TransformRawTerm(CompTermPtr term) const {
        return term;
    }

private:
    friend class SubEquation;
    friend class SubParameterList;
    friend class EquationNodeChange;

    void BeginTextChange(const std::string& oldText);
    void EndTextChange(const std::string& newText);
    void AddReference(Names::INamed* target);
    void RemoveReference(Names::INamed* target);
    Graphs::Node* ReferableNode(Names::INamed* target) const;
    V::NamePathTranslation TakeSubstitutions();

    // Made when asked for: few lists tag the equation nodes they hold.
    std::unique_ptr<P::ParameterContext> context_;
    Events::Lifetime lifetime_;
    Names::NamePathPtr parameterName_;
    Names::INamed* parameterTarget_ = nullptr;
    Events::Multicast<P::ParameterRenameArgs> parameterRenamed_;
    Events::Multicast<P::ParameterReTargetArgs> parameterReTargeted_;
    // What the node waits for of its name label: its placing and its attaching. Kept apart, and
    // only while it waits: the nodes of a diagram in place wait for nothing.
    struct Waits {
        Events::Subscription prototype, attached;
    };
    Waits& StartWaits();
    // Ends the wait, if it was on; the waits go when none is left.
    void EndWait(Events::Subscription Waits::*wait);
    std::unique_ptr<Waits> waits_;
    Events::Subscription targetRenamed_;

    V::Variable* variable_ = nullptr;
    std::string expression_;
    std::exception_ptr exception_;
    std::unique_ptr<SubEquation> equation_;
    // Made when first asked for: only an open editor or a rate's notifier listens to them.
    using ModelEvents = std::array<Events::Multicast<Events::EventArgs>, 11>;
    std::unique_ptr<ModelEvents> modelEvents_;

    bool recompiling_ = false;
    bool pendingReferences_ = false;
    std::vector<std::pair<std::weak_ptr<Graphs::Node>, Names::Name>> captured_;
};

// The undo record of a text change: the old text before, the new text after; the two records of
// one change merge, and a merged record whose texts agree is dropped.
class EquationNodeChange final : public Actions::Action {
public:
    EquationNodeChange(std::shared_ptr<EquationNode> node, std::optional<std::string> oldText,
                       std::optional<std::string> newText)
        : node_(std::move(node)), old_(std::move(oldText)), new_(std::move(newText)) {}
    void Undo() override;
    void Redo() override;
    bool CanInclude(const Actions::IAction& next) const override;
    void Include(Actions::IAction& next) override;
    bool IsEmpty() const override { return old_ && new_ && *old_ == *new_; }
    std::string ToString() const override { return "EquationNodeChange"; }

private:
    void Apply(const std::optional<std::string>& text);
    std::shared_ptr<EquationNode> node_;
    std::optional<std::string> old_, new_;
};

// The two ends of a rename of a name inside the equation; undo reverses it once, redo repeats it.
class ParameterRenaming : public Actions::Action {
public:
    ParameterRenaming(std::shared_ptr<EquationNode> node, Names::NamePathPtr oldName, Names::NamePathPtr newName,
                      bool start)
        : node_(std::move(node)), old_(std::move(oldName)), new_(std::move(newName)), start_(start) {}
    void Undo() override;
    void Redo() override;
    std::string ToString() const override;

private:
    std::shared_ptr<EquationNode> node_;
    Names::NamePathPtr old_, new_;
    bool start_;
};

// Logged into the step that brings back a name the equation uses (prepended to it): undo gives the
// equation the state it had then.
class VariableRestoration final : public Actions::Action {
public:
    VariableRestoration(std::shared_ptr<EquationNode> node, std::unique_ptr<V::VariableEquationState> state);
    ~VariableRestoration() override;
    void Undo() override;
    bool IsPrepend() const override { return true; }
    std::string ToString() const override;

private:
    std::shared_ptr<EquationNode> node_;
    std::unique_ptr<V::VariableEquationState> state_;
};

// Logged into the step that takes away a name the equation uses (appended to it): undo deactivates
// the equation.
class VariableDeactivation final : public Actions::Action {
public:
    explicit VariableDeactivation(std::shared_ptr<EquationNode> node) : node_(std::move(node)) {}
    void Undo() override;
    bool IsAppend() const override { return true; }
    std::string ToString() const override;

private:
    std::shared_ptr<EquationNode> node_;
};

}  // namespace Tarnwell::Diagrams::Equations::Nodes
