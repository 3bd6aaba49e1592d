#pragma once
#include <map>
#include <memory>
#include <string>

#include "diagram-nodes/model/EquationNode.h"
#include "model/variables/equations/VariableEquation.h"

namespace Tarnwell::Diagrams::Equations::Nodes {

// The equation of the node's variable: forwards its events to the node while it is active.
class EquationNode::SubEquation : public V::VariableEquation {
public:
    SubEquation(V::Variable& variable, EquationNode& node) : VariableEquation(variable), node_(&node) {}
    EquationNode& Node() const { return *node_; }
    // The parameter list of the bound equation of an equation node, or null.
    static V::VariableParameterList* GetParameters(Graphs::Node* node);

protected:
    CompTermPtr GetRawTerm() const override { return node_->TransformRawTerm(VariableEquation::GetRawTerm()); }
    // While the names are cleared and found again the node does not judge them.
    void PreRecompile() override;
    void PostRecompile() override;
    std::unique_ptr<V::VariableParameterList> CreateParameters() override;
    void OnTextAssigning() override;
    void OnTextAssigned() override;
    void OnTextChanging() override;
    void OnTextChanged() override;
    void OnTextExceptionChanging() override;
    void OnTextExceptionChanged() override;
    void OnActiveChanged() override;
    void OnParameterRenaming(const Names::NamePathPtr& oldName, const Names::NamePathPtr& newName) override;
    void OnParameterRenamed(const Names::NamePathPtr& oldName, const Names::NamePathPtr& newName) override;
    void OnRecompiled() override;

private:
    EquationNode* node_;
    std::string assigningText_;
};

// The names the bound equation uses; they become the node's references on the diagram.
class EquationNode::SubParameterList : public V::VariableEquation::SubParameterList {
public:
    SubParameterList(V::VariableEquation& equation, EquationNode& node)
        : V::VariableEquation::SubParameterList(equation), node_(&node) {}
    void Validate() override { node_->ValidateEquationParameters(); }
    void Invalidate() override { node_->InvalidateEquationParameters(); }

protected:
    void OnParameterAdded(const P::IParameterPtr& parameter, int index) override;
    void OnParameterRemoved(const P::IParameterPtr& parameter, int index) override;
    void OnParameterResolving(V::VariableParameter&) override { node_->SuspendLogging(); }
    void OnParameterResolved(V::VariableParameter&) override { node_->ResumeLogging(); }

private:
    // What the list hears of one of its names, in one entry: a map entry holds two tokens for
    // little more than the cost of one.
    struct Watch {
        // A name that goes or comes back is recorded in the step that removes or restores it.
        Events::Subscription restate;
        // A re-targeted name references its new target (the old one stays until the name goes).
        // Declared last, it is the first to go.
        Events::Subscription retarget;
    };

    EquationNode* node_;
    std::map<const P::IParameter*, Watch> watches_;
};

}  // namespace Tarnwell::Diagrams::Equations::Nodes
