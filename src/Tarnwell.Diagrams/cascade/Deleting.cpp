/*
 * Deletes nodes together with what depends on them. The walk asks a tracer which nodes to visit
 * and which relations to follow, and the default tracer gathers the visited nodes into a range
 * that is removed after the walk. Each tracer has its own context, and its operations are applied
 * before the next tracer walks, so a later walk meets the graph as the earlier one left it.
 */
#include <stdexcept>

#include "Tarnwell.Diagrams/cascade/DeletingManager.h"
#include "Tarnwell.Diagrams/cascade/TracerChain.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/graphs/GraphScopes.h"

namespace Tarnwell::Diagrams::Graphs {

namespace {

[[noreturn]] void IllegalRelation() { throw std::runtime_error("Illegal relation"); }

Node& OtherEnd(const Relation& r, const Node& n) { return &r.Source() == &n ? r.Target() : r.Source(); }

class DefaultDeletingTracer final : public DeletingTracer {
public:
    using DeletingTracer::Delete;
    bool Delete(IDeletingContext& context, const NodeIndicator&, Node& node) override {
        context.Append(node);
        return true;
    }
};

// The walk's questions put to one deleting tracer.
class DeletingWalker final : public ITracer {
public:
    DeletingWalker(IDeletingTracer& tracer, IDeletingContext& context, const NodeIndicator& predicate)
        : tracer_(tracer), context_(context), predicate_(predicate) {}
    bool Trace(Node& node) override { return tracer_.Delete(context_, predicate_, node); }
    bool Trace(Node& node, const Relation& relation) override {
        return tracer_.Delete(context_, predicate_, node, relation);
    }

private:
    IDeletingTracer& tracer_;
    IDeletingContext& context_;
    const NodeIndicator& predicate_;
};

TracerChain<IDeletingTracer>& Chain() {
    static TracerChain<IDeletingTracer> chain(std::make_shared<DefaultDeletingTracer>());
    return chain;
}

}  // namespace

void NodeRangeDeletingOperation::Apply() {
    NodeRange reversed(nodes_.rbegin(), nodes_.rend());
    if (prototypes_) graph_.Prototypes().RemoveGraph(reversed);
    else graph_.Nodes().RemoveGraph(reversed);
}

void DeletingContext::Append(Node& node) {
    // The other overload sets lastRange_. After an operation of another kind it is null, so the
    // next node starts a new range and the order of the steps is kept.
    if (!lastRange_) Append(std::make_shared<NodeRangeDeletingOperation>(graph_, prototypes_));
    lastRange_->Add(node.shared_from_this());
}

bool DeletingTracer::Delete(IDeletingContext&, const NodeIndicator& predicate, Node& node, const Relation& relation) {
    const bool isSource = &relation.Source() == &node;
    if (!isSource && &relation.Target() != &node) IllegalRelation();
    switch (relation.Descriptor().Type()) {
        case RelationType::Composition: return true;
        case RelationType::Aggregation:
            return isSource ? IsAggregationDeletable(predicate, relation.Target(), relation) : true;
        case RelationType::Additive: return isSource;
        case RelationType::Association: return !isSource;
        case RelationType::Reference: return false;
    }
    return false;
}

// If A and B both aggregate T and only A is deleted, B is neither traced nor in the set, so T
// stays. With A and B both in the set, T goes too. The relation the walk came along is left out of
// the check.
bool DeletingTracer::IsAggregationDeletable(const NodeIndicator& predicate, Node& node, const Relation& relation) {
    if (node.IsTraced() || predicate(node)) return true;
    for (const Relation& r : node.Relations()) {
        if (r == relation) continue;
        Node& other = OtherEnd(r, node);
        if (!other.IsTraced() && !predicate(other)) return false;
    }
    return true;
}

bool DeletingTracer::Delete(const RelationDescriptor& descriptor, Node* source, Node* target) {
    // Exactly one end must be present; two ends or none is an error.
    if ((source != nullptr) == (target != nullptr)) IllegalRelation();
    const RelationType type = descriptor.Type();
    if (source)
        return type == RelationType::Composition || type == RelationType::Aggregation ||
               type == RelationType::Association;
    switch (type) {
        case RelationType::Composition:
        case RelationType::Additive: return true;
        // With its source missing, an aggregated target goes only when no relation is left to hold
        // it.
        case RelationType::Aggregation: return target->Relations().Count() == 0;
        default: return false;
    }
}

void DeletingManager::PrependTracer(DeletingTracerPtr tracer) {
    Chain().Prepend(std::move(tracer));
}

void DeletingManager::Delete(Graph& graph, const NodeRange& nodes, const NodeIndicator& predicate, bool prototypes) {
    const std::vector<DeletingTracerPtr> chain = Chain().Snapshot();
    OperationScope operation(prototypes ? nullptr : &graph, ToString(GraphMessage::RemovingNodeGraph));
    for (const DeletingTracerPtr& tracer : chain) {
        DeletingContext context(graph, prototypes);
        DeletingWalker walker(*tracer, context, predicate);
        Node::Trace(nodes, walker);
        // Prepended operations come first, so a tracer can prepare the graph before the ranges are
        // removed.
        for (const DeletingOperationPtr& op : context.PrependedOperations()) op->Apply();
        for (const DeletingOperationPtr& op : context.AppendedOperations()) op->Apply();
    }
    // Reached only when every walk and operation ended without an exception; otherwise the scope
    // closes without being completed.
    operation.Complete();
}

}  // namespace Tarnwell::Diagrams::Graphs
