#pragma once
#include <memory>
#include <vector>

#include "Tarnwell.Diagrams/cascade/NodeIndicator.h"
#include "Tarnwell.Diagrams/graphs/NodeRangeEventArgs.h"
#include "Tarnwell.Diagrams/relations/Relation.h"

namespace Tarnwell::Diagrams::Graphs {

class Graph;

// A step of a deletion, applied after the walk that scheduled it.
class IDeletingOperation {
public:
    virtual ~IDeletingOperation() = default;
    virtual void Apply() = 0;
};
using DeletingOperationPtr = std::shared_ptr<IDeletingOperation>;

class DeletingOperation : public IDeletingOperation {
public:
    void Apply() override = 0;
};

// Removes its nodes as one range (from the prototypes when the flag is set), in the reverse of
// the order in which they were appended.
class NodeRangeDeletingOperation : public DeletingOperation {
public:
    NodeRangeDeletingOperation(Graph& graph, bool prototypes) : graph_(graph), prototypes_(prototypes) {}
    void Add(NodePtr node) { nodes_.push_back(std::move(node)); }
    const NodeRange& Nodes() const { return nodes_; }
    void Apply() override;

private:
    Graph& graph_;
    bool prototypes_;
    NodeRange nodes_;
};

// Where a delete walk schedules its work.
class IDeletingContext {
public:
    virtual ~IDeletingContext() = default;
    virtual void Append(Node& node) = 0;
    virtual void Append(DeletingOperationPtr operation) = 0;
    // Puts an operation in front of those prepended before it; prepended operations run before
    // the appended ones.
    virtual void Prepend(DeletingOperationPtr operation) = 0;
};

class DeletingContext final : public IDeletingContext {
public:
    DeletingContext(Graph& graph, bool prototypes) : graph_(graph), prototypes_(prototypes) {}
    // Joins the node to the last operation when that removes a range, else starts a new one.
    void Append(Node& node) override;
    void Append(DeletingOperationPtr operation) override {
        lastRange_ = dynamic_cast<NodeRangeDeletingOperation*>(operation.get());
        operations_.push_back(std::move(operation));
    }
    void Prepend(DeletingOperationPtr operation) override { prepended_.insert(prepended_.begin(), std::move(operation)); }
    const std::vector<DeletingOperationPtr>& AppendedOperations() const { return operations_; }
    const std::vector<DeletingOperationPtr>& PrependedOperations() const { return prepended_; }

private:
    Graph& graph_;
    bool prototypes_;
    std::vector<DeletingOperationPtr> operations_, prepended_;
    NodeRangeDeletingOperation* lastRange_ = nullptr;
};

// The two questions of a delete walk.
class IDeletingTracer {
public:
    virtual ~IDeletingTracer() = default;
    // Visit a node the walk reached; true continues the walk from it.
    virtual bool Delete(IDeletingContext& context, const NodeIndicator& predicate, Node& node) = 0;
    // Whether the walk follows this relation of the node to its other end.
    virtual bool Delete(IDeletingContext& context, const NodeIndicator& predicate, Node& node,
                        const Relation& relation) = 0;
};
using DeletingTracerPtr = std::shared_ptr<IDeletingTracer>;

// A tracer with the default relation rules: composition both ways; aggregation to the source,
// and to the target when that is aggregation-deletable; additive to the target; association to
// the source; reference never.
class DeletingTracer : public IDeletingTracer {
public:
    bool Delete(IDeletingContext& context, const NodeIndicator& predicate, Node& node) override = 0;
    bool Delete(IDeletingContext& context, const NodeIndicator& predicate, Node& node,
                const Relation& relation) override;

    // The target is traced already, or in the set, or every other relation of it leads to a
    // traced node or one in the set.
    static bool IsAggregationDeletable(const NodeIndicator& predicate, Node& node, const Relation& relation);
    // Whether the present end of a relation whose other end is missing (null) must go.
    static bool Delete(const RelationDescriptor& descriptor, Node* source, Node* target);
};

}  // namespace Tarnwell::Diagrams::Graphs
