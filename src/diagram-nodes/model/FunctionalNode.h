#pragma once
#include <map>
#include <memory>

#include "diagram-nodes/model/EquationNode.h"
#include "model/variables/parameters/IParameterLink.h"
#include "model/variables/parameters/ParameterSortedList.h"

namespace Tarnwell::Data {
class Table;
}

namespace Tarnwell::Diagrams::Equations::Nodes {

// The middle of the chain: the input parameters brought by the links that end at the node, and
// the lookup table applied to its equation (with a reference table that is only kept and saved).
class FunctionalNode : public EquationNode {
public:
    class SubParameterList;
    using TablePtr = std::shared_ptr<const Data::Table>;

    FunctionalNode(std::string id, const Graphs::NodeFactory& factory);
    ~FunctionalNode() override;

    P::ParameterSortedList& GetInputParameters();
    bool IsRegistered() const { return registered_; }
    // The descriptor with which a link points at this kind of node.
    virtual Graphs::RelationDescriptor ParameterLinkToNode() const = 0;

    const TablePtr& GetExpressionTable() const { return expressionTable_; }
    // The table is immutable; setting another one recompiles the bound equation.
    void SetExpressionTable(TablePtr table);
    const TablePtr& ReferenceTable() const { return referenceTable_; }
    void SetReferenceTable(TablePtr table) { referenceTable_ = std::move(table); }

    void UnsafeCopyContents(const Graphs::Node& source) override;
    void WriteContents(::Tarnwell::Xml::XmlWriter& writer) override;
    bool ReadInnerContents(Xml::PullReader& reader) override;

protected:
    virtual void ValidateInputParameters() {}
    virtual void OnExpressionTableChanged() { RaiseModel(V::VariableModelEvent::ExpressionTableChanged); }

    void OnRelatedChanged(Graphs::NodeRangeEventArgs& args) override;
    void OnAttachedChanging(Graphs::NodeRangeEventArgs& args) override;
    void OnAttachedChanged(Graphs::NodeRangeEventArgs& args) override;
    void OnRelationAdded(Graphs::RelationEventArgs& args) override;
    void OnRelationRemoved(Graphs::RelationEventArgs& args) override;
    std::unique_ptr<SubEquation> CreateVariableEquation(V::Variable& variable) override;
    CompTermPtr TransformRawTerm(CompTermPtr term) const override;

private:
    friend class SubParameterList;
    void Register(const Graphs::Relation& relation);
    void Unregister(const Graphs::Relation& relation);
    void RegisterAll(bool on);
    // A renamed input that is a proxy (a reflection) rewrites the equation.
    void SynchronizeParameter(P::IParameter* parameter, const Names::NamePathPtr& oldName,
                              const Names::NamePathPtr& newName);

    std::unique_ptr<SubParameterList> inputs_;
    bool registered_ = false;
    std::map<const Graphs::Node*, Events::Subscription> links_;
    TablePtr expressionTable_, referenceTable_;
};

// The input parameters, sorted by name.
class FunctionalNode::SubParameterList : public P::ParameterSortedList {
public:
    explicit SubParameterList(FunctionalNode& node) : node_(&node) {}

protected:
    void OnParameterAdded(const P::IParameterPtr& parameter, int index) override;
    void OnParameterRemoved(const P::IParameterPtr& parameter, int index) override;
    void OnParameterRenamed(const P::IParameterPtr& parameter, const Names::NamePathPtr& oldName,
                            const Names::NamePathPtr& newName, int oldIndex, int newIndex) override;

private:
    bool Following() const { return node_->registered_ && node_->IsRelated(); }
    FunctionalNode* node_;
};

// A parameter for the input list, which does not own it.
P::IParameterPtr SharedParameterOf(P::IParameter* parameter);

}  // namespace Tarnwell::Diagrams::Equations::Nodes
