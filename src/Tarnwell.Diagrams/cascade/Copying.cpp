/*
 * Copies a set of nodes with whatever the tracers take along. Every tracer of the chain walks
 * first, and with the default tracer a walk only schedules operations in a shared context. Then
 * the prepended operations run, followed by the appended ones, filling one dictionary of originals
 * and copies and one list of relations. A relation is rebuilt when the second of its ends is
 * copied, since only then do both copies exist.
 */
#include <stdexcept>

#include "Tarnwell.Diagrams/cascade/CopyingManager.h"
#include "Tarnwell.Diagrams/cascade/TracerChain.h"
#include "Tarnwell.Diagrams/graphs/Node.h"
#include "Tarnwell.Diagrams/graphs/NodeFactory.h"

namespace Tarnwell::Diagrams::Graphs {

namespace {

class DefaultCopyingTracer final : public CopyingTracer {
public:
    using CopyingTracer::Copy;
    bool Copy(ICopyingContext& context, const NodeIndicator&, Node& node) override {
        // Adds to the end of the prepended operations, so nodes are copied in the order the walk
        // reached them.
        context.Prepend(std::make_shared<NodeCopyingOperation>(node.shared_from_this()));
        return true;
    }
};

// The walk's questions put to one copying tracer; ignored relations are never followed.
class CopyingWalker final : public ITracer {
public:
    CopyingWalker(ICopyingTracer& tracer, CopyingContext& context, const NodeIndicator& predicate)
        : tracer_(tracer), context_(context), predicate_(predicate) {}
    bool Trace(Node& node) override { return tracer_.Copy(context_, predicate_, node); }
    bool Trace(Node& node, const Relation& relation) override {
        // One context serves all tracers, so a relation that an earlier tracer ignored is closed
        // to the later ones too.
        return !context_.IsIgnored(relation) && tracer_.Copy(context_, predicate_, node, relation);
    }

private:
    ICopyingTracer& tracer_;
    CopyingContext& context_;
    const NodeIndicator& predicate_;
};

TracerChain<ICopyingTracer>& Chain() {
    static TracerChain<ICopyingTracer> chain(std::make_shared<DefaultCopyingTracer>());
    return chain;
}

}  // namespace

void NodeCopyingOperation::Apply(CopyDictionary& copies, std::vector<Relation>& relations) {
    Node& node = *node_;
    // Several tracers may schedule the same node; the first operation makes the copy and the
    // others do nothing.
    if (copies.Contains(node)) return;
    NodePtr made = node.Factory().Copy(node);
    Node& copy = *made;
    // The copy is registered before the relations are read, so that a relation of the node to
    // itself finds its copy as the target.
    copies.Add(node, std::move(made));
    const RelationCollection& list = node.Relations();
    for (std::size_t i = 0; i < list.Count(); ++i) {
        const Relation& r = list[i];
        if (&r.Source() == &node) {
            // A relation of the node to itself sits twice in its list; it is copied once.
            if (&r.Target() == &node && std::find(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i), r) !=
                                            list.begin() + static_cast<std::ptrdiff_t>(i))
                continue;
            // If A is copied before its target B, A's pass finds no copy of B and skips the
            // relation; B's pass then finds A and adds it, once.
            if (Node* target = copies.Find(r.Target())) relations.emplace_back(r.Descriptor(), copy, *target);
        } else if (Node* source = copies.Find(r.Source())) {
            relations.emplace_back(r.Descriptor(), *source, copy);
        }
    }
}

bool CopyingTracer::Copy(ICopyingContext&, const NodeIndicator& predicate, Node& node, const Relation& relation) {
    const bool isSource = &relation.Source() == &node;
    if (!isSource && &relation.Target() != &node) throw std::runtime_error("Illegal relation");
    switch (relation.Descriptor().Type()) {
        case RelationType::Composition: return true;
        case RelationType::Aggregation: return isSource || predicate(node);
        case RelationType::Additive: return true;
        case RelationType::Association: return isSource;
        case RelationType::Reference: return false;
    }
    return false;
}

bool CopyingTracer::IsAggregationCopyable(const NodeIndicator& predicate, Node& node) {
    return node.IsTraced() || predicate(node);
}

void CopyingManager::PrependTracer(CopyingTracerPtr tracer) {
    Chain().Prepend(std::move(tracer));
}

CopyResult CopyingManager::Copy(const NodeRange& nodes, const NodeIndicator& predicate) {
    const std::vector<CopyingTracerPtr> chain = Chain().Snapshot();
    CopyingContext context;
    for (const CopyingTracerPtr& tracer : chain) {
        CopyingWalker walker(*tracer, context, predicate);
        Node::Trace(nodes, walker);
    }
    CopyDictionary copies;
    copies.Reserve(context.PrependedOperations().size() + context.AppendedOperations().size());
    CopyResult result;
    for (const CopyingOperationPtr& op : context.PrependedOperations()) op->Apply(copies, result.Relations);
    for (const CopyingOperationPtr& op : context.AppendedOperations()) op->Apply(copies, result.Relations);
    result.Copies = copies.TakeCopies();
    return result;
}

}  // namespace Tarnwell::Diagrams::Graphs
