/*
 * Keeps a node's list of input parameters in step with the links that end at it, and applies the
 * node's lookup table to its equation. Links are registered as the node attaches, followed through
 * relation events while registered_ is set, and released once it is detached. Each registered link
 * puts its parameter into inputs_, and the list's callbacks lead back to the node to rename within
 * the equation and to validate. The tables take a separate path: they are set, copied or read from
 * XML, and TransformRawTerm combines the expression table with the equation's term.
 */
#include "diagram-nodes/model/FunctionalNode.h"

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "diagram-nodes/model/BoundEquation.h"
#include "equation-language/computations/terms/tables/LambdaTerm.h"
#include "equation-language/computations/terms/tables/LookupTables.h"
#include "model/data/Table.h"
#include "model/variables/graph/Construction.h"
#include "platform/PerClass.h"

namespace Tarnwell::Diagrams::Equations::Nodes {

namespace Terms = Lang::Computations::Terms;

// The empty owner gives a use count of 0 while get() still returns the parameter. The result
// therefore tests true and deletes nothing, but a weak_ptr made from it is expired at once.
P::IParameterPtr SharedParameterOf(P::IParameter* parameter) {
    // Not owning: two nodes linked both ways would otherwise keep each other alive. An input
    // leaves the list when its link lets go of it, before its node goes.
    return P::IParameterPtr(std::shared_ptr<void>(), parameter);
}

// The list only stores the node's address here, so handing it *this before construction ends is
// harmless.
FunctionalNode::FunctionalNode(std::string id, const Graphs::NodeFactory& factory)
    : EquationNode(std::move(id), factory), inputs_(std::make_unique<SubParameterList>(*this)) {}

// The handlers capture this and use inputs_, so the subscriptions are dropped in the body, before
// any member is destroyed.
FunctionalNode::~FunctionalNode() { links_.clear(); }

P::ParameterSortedList& FunctionalNode::GetInputParameters() { return *inputs_; }

void FunctionalNode::OnAttachedChanging(Graphs::NodeRangeEventArgs& args) {
    EquationNode::OnAttachedChanging(args);
    if (!IsAttached()) {
        CaptureReferences();
        // registered_ is set only after the loop, so Following() is false while the links are
        // gathered: three links add three inputs without one call to ValidateInputParameters.
        if (InModelingGraph() && !registered_) {
            RegisterAll(true);
            registered_ = true;
        }
    }
}

void FunctionalNode::OnAttachedChanged(Graphs::NodeRangeEventArgs& args) {
    EquationNode::OnAttachedChanged(args);
    UpdateParameter();
    if (registered_ && !IsAttached()) {
        // Cleared before the links are released, so that the removals from the list do not each
        // start a validation.
        registered_ = false;
        RegisterAll(false);
    }
}

void FunctionalNode::OnRelationAdded(Graphs::RelationEventArgs& args) {
    EquationNode::OnRelationAdded(args);
    if (registered_) Register(args.Relation);
}

void FunctionalNode::OnRelationRemoved(Graphs::RelationEventArgs& args) {
    EquationNode::OnRelationRemoved(args);
    if (registered_) Unregister(args.Relation);
}

// Makes up for the validation held back while the links were being registered: the whole list is
// checked here, once the node is related.
void FunctionalNode::OnRelatedChanged(Graphs::NodeRangeEventArgs& args) {
    EquationNode::OnRelatedChanged(args);
    if (registered_ && IsRelated()) ValidateInputParameters();
}

void FunctionalNode::RegisterAll(bool on) {
    for (const Graphs::Relation& r : Relations().ToArray()) on ? Register(r) : Unregister(r);
}

void FunctionalNode::Register(const Graphs::Relation& relation) {
    // Relations that leave this node, or that carry another descriptor, are ignored.
    if (!(relation.Descriptor() == ParameterLinkToNode()) || &relation.Target() != this) return;
    Graphs::Node* source = &relation.Source();
    auto* link = PerClass::CrossCast<P::IParameterLink>(source);
    // A source is entered once, so a second relation from the same link does not subscribe the
    // handler again.
    if (!link || links_.count(source)) return;
    // Either side may be null: a link that gains its first parameter only adds, and one that loses
    // its parameter only removes.
    Events::Handler<P::ParameterReplaceArgs> h([this](P::ParameterReplaceArgs& e) {
        if (e.OldParameter) inputs_->Remove(e.OldParameter);
        if (e.NewParameter)
            if (auto p = SharedParameterOf(e.NewParameter)) inputs_->Add(p);
    });
    link->InputParameterChanged() += h;
    // Shares ownership of the source node under a neutral pointer type. shared_from_this() needs
    // the source to be held by a shared_ptr already.
    std::shared_ptr<const char> anchor(source->shared_from_this(), reinterpret_cast<const char*>(source));
    // The removal action keeps its own copy of h, because the same handler must be named to take
    // it off the event.
    links_[source] = Events::Subscription(anchor, [link, h] { link->InputParameterChanged() -= h; });
    // The handler hears only later changes, so the parameter the link already has is added by
    // hand.
    if (P::IParameter* p = link->InputParameter())
        if (auto shared = SharedParameterOf(p)) inputs_->Add(shared);
}

void FunctionalNode::Unregister(const Graphs::Relation& relation) {
    if (!(relation.Descriptor() == ParameterLinkToNode()) || &relation.Target() != this) return;
    Graphs::Node* source = &relation.Source();
    auto it = links_.find(source);
    if (it == links_.end()) return;
    // The subscription goes first; then the parameter the link holds now is taken out of the list.
    // A source that was not registered has already returned above, leaving the list alone.
    links_.erase(it);
    if (auto* link = dynamic_cast<P::IParameterLink*>(source))
        if (P::IParameter* p = link->InputParameter()) inputs_->Remove(p);
}

void FunctionalNode::SynchronizeParameter(P::IParameter* parameter, const Names::NamePathPtr& oldName,
                                          const Names::NamePathPtr& newName) {
    // Ordinary parameters, and nodes without a bound equation, stop here before an action is
    // opened.
    if (!IsInteractive() || !BoundEquation() || !dynamic_cast<P::IProxyParameter*>(parameter)) return;
    StartAction("Synchronizing the reference parameter", true);
    BoundEquation()->RenameParameter(oldName, newName);
    CompleteAction();
}

void FunctionalNode::SubParameterList::OnParameterAdded(const P::IParameterPtr& parameter, int index) {
    P::ParameterSortedList::OnParameterAdded(parameter, index);
    if (Following()) node_->ValidateInputParameters();
}

void FunctionalNode::SubParameterList::OnParameterRemoved(const P::IParameterPtr& parameter, int index) {
    P::ParameterSortedList::OnParameterRemoved(parameter, index);
    if (Following()) node_->ValidateInputParameters();
}

void FunctionalNode::SubParameterList::OnParameterRenamed(const P::IParameterPtr& parameter,
                                                          const Names::NamePathPtr& oldName,
                                                          const Names::NamePathPtr& newName, int oldIndex,
                                                          int newIndex) {
    P::ParameterSortedList::OnParameterRenamed(parameter, oldName, newName, oldIndex, newIndex);
    if (!Following()) return;
    // The equation takes the new name before validation runs, so the check does not meet the old
    // name in a reference that has just been renamed.
    node_->SynchronizeParameter(parameter.get(), oldName, newName);
    node_->ValidateInputParameters();
}

// The table

namespace {

class TableSubEquation final : public EquationNode::SubEquation {
public:
    using SubEquation::SubEquation;
};

}  // namespace

std::unique_ptr<EquationNode::SubEquation> FunctionalNode::CreateVariableEquation(V::Variable& variable) {
    return V::New<TableSubEquation>(variable, *this);
}

// Without a table, or with an empty one, the term passes unchanged. With a table and a term x, the
// result is the table applied to x as its single argument. With a table alone, the result is the
// table itself, or null where the kind requires an expression.
V::VariableEquation::CompTermPtr FunctionalNode::TransformRawTerm(V::VariableEquation::CompTermPtr term) const {
    if (!expressionTable_ || expressionTable_->IsEmpty()) return term;
    Lang::Computations::CompTermPtr table = Terms::LookupTables::ToTerm(*expressionTable_);
    if (!term) return ExpressionRequired() ? nullptr : table;
    return Terms::LambdaTerm::Make(table, {term});
}

void FunctionalNode::SetExpressionTable(TablePtr table) {
    // Compares pointers, not contents: another table with equal values still recompiles and
    // notifies. Null is accepted and takes the table away.
    if (table == expressionTable_) return;
    expressionTable_ = std::move(table);
    if (BoundEquation()) BoundEquation()->Recompile();
    OnExpressionTableChanged();
}

void FunctionalNode::UnsafeCopyContents(const Graphs::Node& source) {
    EquationNode::UnsafeCopyContents(source);
    // The source must be a FunctionalNode, as the cast does not check. Both tables are shared
    // rather than duplicated, which their const type allows; inputs and links are not copied,
    // since they follow each node's own relations.
    const auto& s = static_cast<const FunctionalNode&>(source);
    expressionTable_ = s.expressionTable_;
    referenceTable_ = s.referenceTable_;
}

void FunctionalNode::WriteContents(::Tarnwell::Xml::XmlWriter& writer) {
    EquationNode::WriteContents(writer);
    // A missing table writes no element, so on reading its pointer simply stays as it was.
    if (expressionTable_) expressionTable_->WriteXml(writer, "expression-table");
    if (referenceTable_) referenceTable_->WriteXml(writer, "reference-table");
}

// Returns true once an element has been consumed and leaves the others to the base. The tables are
// assigned directly, without the recompile and the event of SetExpressionTable, and the element
// names must match those in WriteContents.
bool FunctionalNode::ReadInnerContents(Xml::PullReader& reader) {
    if (reader.IsAtElement("expression-table")) {
        expressionTable_ = Data::Table::ReadXml(reader, "expression-table");
        return true;
    }
    if (reader.IsAtElement("reference-table")) {
        referenceTable_ = Data::Table::ReadXml(reader, "reference-table");
        return true;
    }
    return EquationNode::ReadInnerContents(reader);
}

}  // namespace Tarnwell::Diagrams::Equations::Nodes
