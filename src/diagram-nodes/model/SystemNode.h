#pragma once
#include <optional>
#include <string>

#include "diagram-nodes/model/ComputationalNode.h"
#include "model/variables/models/VariableModel.h"

namespace Tarnwell::Diagrams::Equations::Nodes {

// The top of the chain: the description, the variable type and the element of the generated
// model section; the node is the variable model that the editors and the model text see.
class SystemNode : public ComputationalNode, public V::VariableModel {
public:
    using ComputationalNode::ComputationalNode;

    const std::string& GetDescription() const { return description_; }
    // One undoable step, "Changing the description"; the same text logs nothing.
    void SetDescriptionText(const std::string& text);

    // VariableModel
    V::Variable* GetVariable() const override { return EquationNode::GetVariable(); }
    std::optional<std::string> Description() const override { return description_; }
    void SetDescription(std::optional<std::string> text) override { SetDescriptionText(text.value_or("")); }
    std::optional<std::string> Expression() const override { return GetExpression(); }
    void SetExpression(std::optional<std::string> text) override { SetExpressionText(text.value_or("")); }
    std::exception_ptr ExpressionException() const override { return GetExpressionException(); }
    std::optional<std::string> ExpressionAlias() const override { return GetExpressionAlias(); }
    bool ExpressionInitial() const override { return GetExpressionInitial(); }
    std::shared_ptr<const Data::Table> ExpressionTable() const override { return GetExpressionTable(); }
    std::int32_t ConsistencyState() const override { return GetConsistencyState(); }
    std::optional<std::string> ConsistencyIssue() const override {
        return const_cast<SystemNode*>(this)->GetConsistencyIssue();
    }
    P::IParameterCollection& InputParameters() override { return GetInputParameters(); }
    Events::Multicast<Events::EventArgs>& Event(V::VariableModelEvent kind) override { return ModelEvent(kind); }

    void UnsafeCopyContents(const Graphs::Node& source) override;
    void WriteContents(::Tarnwell::Xml::XmlWriter& writer) override;
    bool ReadInnerContents(Xml::PullReader& reader) override;

protected:
    virtual void OnDescriptionChanging() {}
    virtual void OnDescriptionChanged() { RaiseModel(V::VariableModelEvent::DescriptionChanged); }

private:
    std::string description_;
};

// The undo record of a description change; the two records of one change merge.
class DescriptiveNodeChange final : public Actions::Action {
public:
    DescriptiveNodeChange(std::shared_ptr<SystemNode> node, std::optional<std::string> oldText,
                          std::optional<std::string> newText)
        : node_(std::move(node)), old_(std::move(oldText)), new_(std::move(newText)) {}
    void Undo() override;
    void Redo() override;
    bool CanInclude(const Actions::IAction& next) const override;
    void Include(Actions::IAction& next) override;
    bool IsEmpty() const override { return old_ && new_ && *old_ == *new_; }
    std::string ToString() const override { return "DescriptiveNodeChange"; }

private:
    void Apply(const std::optional<std::string>& text);
    std::shared_ptr<SystemNode> node_;
    std::optional<std::string> old_, new_;
};

}  // namespace Tarnwell::Diagrams::Equations::Nodes
