#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Tarnwell.Diagrams/operations/OperationLevel.h"
#include "Tarnwell.Diagrams/operations/OperationMode.h"

namespace Tarnwell::Diagrams::Operations {

// The id-based form of a logged change: it holds ids and values, never live elements, and finds
// the elements again through its operation context when it is undone or redone.
class IUndoableOperation {
public:
    virtual ~IUndoableOperation() = default;
    virtual void Undo(OperationLevel level, OperationMode mode) = 0;
    virtual void Redo(OperationLevel level, OperationMode mode) = 0;
    virtual bool IsAppended() const = 0;
    virtual bool IsPrepended() const = 0;
    virtual bool IsEmpty() const = 0;
    // How many entries of the history the operation occupies.
    virtual std::int32_t Weight() const = 0;
    // Releases what the operation keeps referenced in its context; once.
    virtual void Dispose() = 0;
    virtual std::string ToString() const = 0;
};

using UndoableOperationPtr = std::unique_ptr<IUndoableOperation>;

}  // namespace Tarnwell::Diagrams::Operations
