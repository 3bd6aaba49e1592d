#pragma once
#include "Tarnwell.Diagrams/operations/IUndoableOperation.h"

namespace Tarnwell::Diagrams::Operations {

// The base of the concrete undoable operations: weight 1, neither appended, prepended nor
// empty. Dispose (true) runs once.
class UndoableOperation : public IUndoableOperation {
public:
    void Undo(OperationLevel level, OperationMode mode) override = 0;
    void Redo(OperationLevel level, OperationMode mode) override = 0;
    bool IsAppended() const override { return false; }
    bool IsPrepended() const override { return false; }
    bool IsEmpty() const override { return false; }
    std::int32_t Weight() const override { return 1; }
    void Dispose() final {
        if (!disposed_) Dispose(true);
    }
    bool IsDisposed() const { return disposed_; }
    std::string ToString() const override { return "UndoableOperation"; }

protected:
    virtual void Dispose(bool disposing) {
        if (disposing) disposed_ = true;
    }

private:
    bool disposed_ = false;
};

}  // namespace Tarnwell::Diagrams::Operations
