#pragma once
#include <memory>

#include "Tarnwell.Diagrams/operations/OperationLevel.h"

namespace Tarnwell::Diagrams::Operations {

// A logged graph change that still holds its live objects.
class ISourceOperation;
using SourceOperationPtr = std::shared_ptr<ISourceOperation>;

// What graphs, nodes and components log their changes through.
class ISourceOperationLogger {
public:
    virtual ~ISourceOperationLogger() = default;
    virtual bool IsLogging(OperationLevel level) const = 0;
    virtual bool IsInteractive() const = 0;
    virtual void SuspendLogging(OperationLevel level) = 0;
    virtual void ResumeLogging(OperationLevel level) = 0;
    virtual void Log(SourceOperationPtr operation) = 0;
};

}  // namespace Tarnwell::Diagrams::Operations
