#pragma once
#include "Tarnwell.Diagrams/operations/ISourceOperation.h"

namespace Tarnwell::Diagrams::Operations {

// The base of the concrete source operations.
class SourceOperation : public ISourceOperation {
public:
    UndoableOperationPtr CreateUndoable(IOperationContext& context) override = 0;
    bool IsInner() const override = 0;
    bool IsOuter() const override = 0;
    std::string ToString() const override { return "SourceOperation"; }
};

}  // namespace Tarnwell::Diagrams::Operations
