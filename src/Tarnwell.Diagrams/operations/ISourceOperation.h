#pragma once
#include <memory>
#include <string>

#include "Tarnwell.Diagrams/operations/IUndoableOperation.h"
#include "Tarnwell.Diagrams/operations/ISourceOperationLogger.h"

namespace Tarnwell::Diagrams::Operations {

class IOperationContext;

// A change as it is logged: it still holds the live elements it concerns, for the length of the
// Log call that turns it into its undoable form.
class ISourceOperation {
public:
    virtual ~ISourceOperation() = default;
    virtual bool IsInner() const = 0;
    virtual bool IsOuter() const = 0;
    // Registers every element the operation names as referenced in the context and returns the
    // id-based form. On an error nothing stays referenced.
    virtual UndoableOperationPtr CreateUndoable(IOperationContext& context) = 0;
    virtual std::string ToString() const = 0;
};

}  // namespace Tarnwell::Diagrams::Operations
