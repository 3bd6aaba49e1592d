#pragma once
#include <cstdint>

#include "Tarnwell.Diagrams/operations/SourceOperationLogger.h"
#include "model/events/Event.h"

namespace Tarnwell::Diagrams::Operations {

// One logged source operation as the register saw it: whether it opened the outermost bracket
// and whether it closed it. An operation outside any bracket does both.
struct SourceOperationEventArgs {
    SourceOperationEventArgs(SourceOperationPtr operation, bool opening, bool closing)
        : Operation(std::move(operation)), IsOpening(opening), IsClosing(closing) {}
    SourceOperationPtr Operation;
    bool IsOpening;
    bool IsClosing;
};
using SourceOperationEventHandler = Events::Handler<SourceOperationEventArgs>;

// Wraps another logger, counting the bracket depth and announcing every operation before and
// after it passes on. The wrapped logger is not owned.
class SourceOperationRegister : public SourceOperationLogger {
public:
    explicit SourceOperationRegister(ISourceOperationLogger& logger) : logger_(&logger) {}
    SourceOperationRegister(const SourceOperationRegister&) = delete;
    SourceOperationRegister& operator=(const SourceOperationRegister&) = delete;

    bool IsLogging(OperationLevel level) const override { return logger_->IsLogging(level); }
    bool IsInteractive() const override { return logger_->IsInteractive(); }
    void SuspendLogging(OperationLevel level) override { logger_->SuspendLogging(level); }
    void ResumeLogging(OperationLevel level) override { logger_->ResumeLogging(level); }
    void Log(SourceOperationPtr operation) override;

    // The bracket depth; an operation logged from a handler of the two events counts as nested.
    std::int32_t Begins() const { return begins_; }
    Events::Multicast<SourceOperationEventArgs>& OperationLogging() { return operationLogging_; }
    Events::Multicast<SourceOperationEventArgs>& OperationLogged() { return operationLogged_; }

private:
    ISourceOperationLogger* logger_;
    std::int32_t begins_ = 0;
    Events::Multicast<SourceOperationEventArgs> operationLogging_, operationLogged_;
};

}  // namespace Tarnwell::Diagrams::Operations
