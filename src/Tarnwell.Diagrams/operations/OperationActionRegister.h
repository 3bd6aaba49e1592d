#pragma once
#include "Tarnwell.Diagrams/operations/OperationActionLogger.h"
#include "Tarnwell.Diagrams/operations/SourceOperationRegister.h"

namespace Tarnwell::Diagrams::Operations {

// The register every graph of a project form holds, over the form's operation action logger.
// It also keeps the project's action log, into which graphs and nodes pass plain actions. Neither
// is owned.
class OperationActionRegister final : public SourceOperationRegister {
public:
    explicit OperationActionRegister(OperationActionLogger& logger) : SourceOperationRegister(logger), logger_(&logger) {}

    OperationActionLogger& Logger() const { return *logger_; }
    Actions::IActionLogger* ActionLogger() const { return actionLogger_; }
    void SetActionLogger(Actions::IActionLogger* logger) { actionLogger_ = logger; }

    using SourceOperationRegister::Log;
    // Filed in the action log while the inner level logs, else dropped.
    void Log(Actions::ActionPtr action);

private:
    OperationActionLogger* logger_;
    Actions::IActionLogger* actionLogger_ = nullptr;
};

}  // namespace Tarnwell::Diagrams::Operations
