/*
 * Turns bracket calls into ordinary logged operations: beginning, ending or cancelling builds a
 * marker object and passes it to the same Log that takes the other operations, so an implementer
 * receives brackets and their contents as one ordered stream.
 */
#pragma once
#include <memory>
#include <string>

#include "Tarnwell.Diagrams/operations/ISourceOperationLogger.h"
#include "Tarnwell.Diagrams/operations/OperationMarkers.h"

namespace Tarnwell::Diagrams::Operations {

// A source-operation logger with the bracket calls, each of which logs its marker.
class SourceOperationLogger : public ISourceOperationLogger {
public:
    bool IsLogging(OperationLevel level) const override = 0;
    bool IsInteractive() const override = 0;
    void SuspendLogging(OperationLevel level) override = 0;
    void ResumeLogging(OperationLevel level) override = 0;
    void Log(SourceOperationPtr operation) override = 0;

    // The short forms forward to the virtual forms with a flag, so overriding the latter catches
    // both; a derived class needs a using declaration to keep the overloads it hides.
    virtual void BeginOperation(const std::string& message) { BeginOperation(message, false); }
    virtual void BeginOperation(const std::string& message, bool append) {
        Log(std::make_shared<BeginSourceOperation>(message, append));
    }
    virtual void EndOperation() { EndOperation(false); }
    virtual void EndOperation(bool prepend) { Log(std::make_shared<EndSourceOperation>(prepend)); }
    virtual void CancelOperation() { Log(std::make_shared<CancelSourceOperation>()); }
};

}  // namespace Tarnwell::Diagrams::Operations
