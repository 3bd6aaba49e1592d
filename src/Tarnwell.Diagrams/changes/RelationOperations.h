#pragma once
#include <string>

#include "Tarnwell.Diagrams/operations/IOperationContext.h"
#include "Tarnwell.Diagrams/operations/SourceOperation.h"
#include "Tarnwell.Diagrams/operations/UndoableOperation.h"
#include "Tarnwell.Diagrams/relations/Relation.h"

namespace Tarnwell::Diagrams::Graphs {

enum class RelationOp { AddRelation, RemoveRelation };
std::string ToString(RelationOp op);

// A relation added or removed, logged at the level that logged it.
class RelationOpSourceOperation final : public Operations::SourceOperation {
public:
    // sourceIndex, targetIndex: of a removal, where the relation stood in its source's and its
    // target's list, or -1.
    RelationOpSourceOperation(const Relation& relation, RelationOp kind, bool inner, bool outer,
                              std::ptrdiff_t sourceIndex = -1, std::ptrdiff_t targetIndex = -1)
        : relation_(relation),
          kind_(kind),
          inner_(inner),
          outer_(outer),
          sourceIndex_(sourceIndex),
          targetIndex_(targetIndex) {}
    bool IsInner() const override { return inner_; }
    bool IsOuter() const override { return outer_; }
    Operations::UndoableOperationPtr CreateUndoable(Operations::IOperationContext& context) override;
    std::string ToString() const override;

private:
    Relation relation_;
    RelationOp kind_;
    bool inner_;
    bool outer_;
    std::ptrdiff_t sourceIndex_;
    std::ptrdiff_t targetIndex_;
};

// Adds or removes the relation through its source's collection. It runs only at the level it
// was logged at ("Illegal inner level", "Illegal outer level"); an end that is not active makes
// an outer step do nothing and an inner step fail.
class RelationOpUndoableOperation final : public Operations::UndoableOperation {
public:
    RelationOpUndoableOperation(std::string sourceId, std::string targetId, RelationOp kind,
                                RelationDescriptor descriptor, bool inner, bool outer,
                                Operations::IOperationContext& context)
        : sourceId_(std::move(sourceId)),
          targetId_(std::move(targetId)),
          kind_(kind),
          descriptor_(std::move(descriptor)),
          inner_(inner),
          outer_(outer),
          context_(context) {}
    void Undo(Operations::OperationLevel level, Operations::OperationMode mode) override;
    void Redo(Operations::OperationLevel level, Operations::OperationMode mode) override;
    std::string ToString() const override;
    // Of a removal: where the relation stood in its source's and its target's list; its undo puts
    // it back there in both.
    void SetIndices(std::ptrdiff_t sourceIndex, std::ptrdiff_t targetIndex) {
        sourceIndex_ = sourceIndex;
        targetIndex_ = targetIndex;
    }

protected:
    // The public Dispose () of the base stays visible beside this overload.
    using Operations::UndoableOperation::Dispose;
    void Dispose(bool disposing) override;

private:
    void Replay(Operations::OperationLevel level, bool add);

    std::string sourceId_;
    std::string targetId_;
    RelationOp kind_;
    RelationDescriptor descriptor_;
    bool inner_;
    bool outer_;
    Operations::IOperationContext& context_;
    std::ptrdiff_t sourceIndex_ = -1;
    std::ptrdiff_t targetIndex_ = -1;
};

}  // namespace Tarnwell::Diagrams::Graphs
