#pragma once
#include "Tarnwell.Diagrams/operations/IUndoableOperation.h"
#include "model/actions/Action.h"

namespace Tarnwell::Diagrams::Operations {

// One undoable operation as an action of the project's log. It is replayed at the inner level
// when its source was an inner operation, else at the outer level; it never merges with another
// action. Disposing it disposes the operation.
class OperationAction final : public Actions::Action {
public:
    OperationAction(UndoableOperationPtr operation, bool isInner, bool isOuter)
        : operation_(std::move(operation)), isInner_(isInner), isOuter_(isOuter) {}

    void Undo() override;
    void Redo() override;
    // "Not Supported Operation".
    void Include(Actions::IAction& next) override;
    void Modify(Actions::IAction& next) override;
    bool IsEmpty() const override { return operation_->IsEmpty(); }
    bool IsAppend() const override { return operation_->IsAppended(); }
    bool IsPrepend() const override { return operation_->IsPrepended(); }
    std::string ToString() const override { return "OperationAction { " + operation_->ToString() + " }"; }

    using Actions::Action::Dispose;
    IUndoableOperation& Operation() const { return *operation_; }
    bool IsInner() const { return isInner_; }
    bool IsOuter() const { return isOuter_; }

protected:
    void Dispose(bool disposing) override;

private:
    UndoableOperationPtr operation_;
    bool isInner_;
    bool isOuter_;
};

}  // namespace Tarnwell::Diagrams::Operations
