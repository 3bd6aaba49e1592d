#pragma once
#include <cstdint>

#include "Tarnwell.Diagrams/operations/OperationContext.h"
#include "Tarnwell.Diagrams/operations/SourceOperationLogger.h"
#include "model/actions/IActionLogger.h"

namespace Tarnwell::Diagrams::Operations {

// The bottom of every graph's logging chain: bracket markers become the group actions of the
// project's action log, every other operation one OperationAction over its undoable form,
// followed by fillers up to its weight. Suspending the outer level suspends the inner level too;
// markers are dropped while any suspension is in force. Neither the log nor the context is owned.
class OperationActionLogger final : public SourceOperationLogger, public Actions::IActionLogger {
public:
    OperationActionLogger(Actions::IActionLogger& actionLogger, OperationContext& context)
        : actionLogger_(&actionLogger), context_(&context) {}
    OperationActionLogger(const OperationActionLogger&) = delete;
    OperationActionLogger& operator=(const OperationActionLogger&) = delete;

    Actions::IActionLogger& ActionLogger() const { return *actionLogger_; }
    OperationContext& Context() const { return *context_; }
    std::int32_t Suspended() const { return suspended_; }
    std::int32_t OuterSuspended() const { return outerSuspended_; }

    bool IsLogging(OperationLevel level) const override;
    bool IsInteractive() const override { return actionLogger_->IsInteractive(); }
    void SuspendLogging(OperationLevel level) override;
    void ResumeLogging(OperationLevel level) override;
    void Log(SourceOperationPtr operation) override;

    // IActionLogger: the inner level.
    Actions::IActionLogger* RootLogger() override { return actionLogger_->RootLogger(); }
    bool IsLogging() const override { return suspended_ == 0; }
    bool IsRecording() const override { return actionLogger_->IsRecording(); }
    // Passed to the action log unless a suspension is in force, else dropped.
    void Log(Actions::ActionPtr action) override;
    void SuspendLogging() override { SuspendLogging(OperationLevel::InnerLevel); }
    void ResumeLogging() override { ResumeLogging(OperationLevel::InnerLevel); }

private:
    Actions::IActionLogger* actionLogger_;
    OperationContext* context_;
    std::int32_t suspended_ = 0;
    std::int32_t outerSuspended_ = 0;
};

}  // namespace Tarnwell::Diagrams::Operations
