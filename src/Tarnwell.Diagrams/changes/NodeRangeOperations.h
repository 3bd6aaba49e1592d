#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Tarnwell.Diagrams/graphs/NodeRangeEventArgs.h"
#include "Tarnwell.Diagrams/operations/IOperationContext.h"
#include "Tarnwell.Diagrams/operations/SourceOperation.h"
#include "Tarnwell.Diagrams/operations/UndoableOperation.h"
#include "Tarnwell.Diagrams/relations/Relation.h"
#include "Tarnwell.Diagrams/relations/RelationRecord.h"

// The logged node ranges of a graph: single range steps (inner) and whole node graphs added or
// removed with their relations (outer).
namespace Tarnwell::Diagrams::Graphs {

class Graph;

// Cases compare by this order.
enum class NodeInnerRangeOp { LoadRange, UnloadRange, AddRange, RemoveRange, RelateRange, UnrelateRange };
enum class NodeOuterGraphOp { AddGraph, RemoveGraph };
std::string ToString(NodeInnerRangeOp op);
std::string ToString(NodeOuterGraphOp op);

// A range step that the graph logged while inner logging was on.
class NodeInnerRangeOpSourceOperation final : public Operations::SourceOperation {
public:
    NodeInnerRangeOpSourceOperation(NodeInnerRangeOp kind, std::span<const NodePtr> nodes, Graph& graph)
        : kind_(kind), nodes_(nodes.begin(), nodes.end()), graph_(graph) {}
    bool IsInner() const override { return true; }
    bool IsOuter() const override { return false; }
    Operations::UndoableOperationPtr CreateUndoable(Operations::IOperationContext& context) override;
    std::string ToString() const override;

private:
    NodeInnerRangeOp kind_;
    NodeRange nodes_;
    Graph& graph_;
};

// Replays the step through the graph's range trigger. A node that is not loaded (yet or any
// more) is found among the referenced elements, every other one among the active ones.
class NodeInnerRangeOpUndoableOperation final : public Operations::UndoableOperation {
public:
    NodeInnerRangeOpUndoableOperation(NodeInnerRangeOp kind, std::vector<std::string> nodeIds, std::string graphId,
                                      Operations::IOperationContext& context)
        : kind_(kind), nodeIds_(std::move(nodeIds)), graphId_(std::move(graphId)), context_(context) {}
    void Undo(Operations::OperationLevel level, Operations::OperationMode mode) override;
    void Redo(Operations::OperationLevel level, Operations::OperationMode mode) override;
    std::string ToString() const override;

    NodeInnerRangeOp Kind() const { return kind_; }
    const std::vector<std::string>& NodeIds() const { return nodeIds_; }
    const std::string& GraphId() const { return graphId_; }

protected:
    // The public Dispose () of the base stays visible beside this overload.
    using Operations::UndoableOperation::Dispose;
    void Dispose(bool disposing) override;

private:
    void Replay(bool redo);

    NodeInnerRangeOp kind_;
    std::vector<std::string> nodeIds_;
    std::string graphId_;
    Operations::IOperationContext& context_;
};

// A node graph that a collection added or removed, with its relations, as one outer operation.
class NodeOuterGraphOpSourceOperation final : public Operations::SourceOperation {
public:
    // A removal notes where its nodes stand in the graph's list, made before they leave it.
    NodeOuterGraphOpSourceOperation(NodeOuterGraphOp kind, const NodeRange& nodes, const std::vector<Relation>& relations,
                                    Graph& graph);
    bool IsInner() const override { return false; }
    bool IsOuter() const override { return true; }
    Operations::UndoableOperationPtr CreateUndoable(Operations::IOperationContext& context) override;
    std::string ToString() const override;

private:
    NodeOuterGraphOp kind_;
    NodeRange nodes_;
    std::vector<Relation> relations_;
    Graph& graph_;
    std::vector<std::size_t> positions_;  // of a removal, per node; NoPosition for none
    std::vector<std::size_t> relationPositions_;  // per relation, in its source's list
    std::vector<std::size_t> targetPositions_;    // per relation, in its target's list
};

// Adds the stored nodes again (those not active) with the relations that can be rebuilt, or
// removes those still active; nothing while the graph is not active. It weighs 20 per node and 1
// per relation.
class NodeOuterGraphOpUndoableOperation final : public Operations::UndoableOperation {
public:
    NodeOuterGraphOpUndoableOperation(NodeOuterGraphOp kind, std::vector<std::string> nodeIds,
                                      std::vector<RelationRecord> relations, std::string graphId,
                                      Operations::IOperationContext& context);
    void Undo(Operations::OperationLevel level, Operations::OperationMode mode) override;
    void Redo(Operations::OperationLevel level, Operations::OperationMode mode) override;
    std::int32_t Weight() const override { return weight_; }
    std::string ToString() const override;

    NodeOuterGraphOp Kind() const { return kind_; }
    const std::vector<std::string>& NodeIds() const { return nodeIds_; }
    const std::vector<RelationRecord>& Relations() const { return relations_; }
    // Where the removed nodes stood in the graph's list, per node (NoPosition for none): an
    // undone removal puts them back there, so the drawing order and the file stay the same.
    void SetPositions(std::vector<std::size_t> positions) { positions_ = std::move(positions); }
    // The same of the relations, each in its source's and in its target's list (of a relation of
    // a node to itself, its first and its second entry in the one list).
    void SetRelationPositions(std::vector<std::size_t> sources, std::vector<std::size_t> targets) {
        relationPositions_ = std::move(sources);
        targetPositions_ = std::move(targets);
    }
    static constexpr std::size_t NoPosition = static_cast<std::size_t>(-1);
    const std::string& GraphId() const { return graphId_; }

protected:
    // The public Dispose () of the base stays visible beside this overload.
    using Operations::UndoableOperation::Dispose;
    void Dispose(bool disposing) override;

private:
    void AddAgain();
    void RemoveAgain();

    NodeOuterGraphOp kind_;
    std::vector<std::string> nodeIds_;
    std::vector<RelationRecord> relations_;
    std::string graphId_;
    Operations::IOperationContext& context_;
    std::int32_t weight_;
    std::vector<std::size_t> positions_;
    std::vector<std::size_t> relationPositions_;
    std::vector<std::size_t> targetPositions_;
};

}  // namespace Tarnwell::Diagrams::Graphs
