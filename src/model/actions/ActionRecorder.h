#pragma once
#include "model/actions/IActionLogger.h"

namespace Tarnwell::Actions {

// Forwards actions to a logger and announces each outermost bracket and each single ungrouped
// action with one RecordStarted / RecordCompleted pair.
class ActionRecorder : public IActionRecorder {
public:
    explicit ActionRecorder(IActionLogger* logger) : logger_(logger) {}

    IActionLogger* RootLogger() override { return logger_ ? logger_->RootLogger() : nullptr; }
    bool IsLogging() const override { return logger_ && logger_->IsLogging(); }
    bool IsRecording() const override { return suspendCount_ == 0 && logger_ && logger_->IsRecording(); }
    bool IsInteractive() const override { return suspendCount_ == 0 && (!logger_ || logger_->IsInteractive()); }
    void Log(ActionPtr action) override;
    void SuspendLogging() override { ++suspendCount_; }
    void ResumeLogging() override { --suspendCount_; }

    void AddRecordStarted(const ActionEventHandler& h) override { recordStarted_ += h; }
    void RemoveRecordStarted(const ActionEventHandler& h) override { recordStarted_ -= h; }
    void AddRecordCompleted(const ActionEventHandler& h) override { recordCompleted_ += h; }
    void RemoveRecordCompleted(const ActionEventHandler& h) override { recordCompleted_ -= h; }

protected:
    virtual void OnRecordStarted(ActionEventArgs& e) { recordStarted_.Invoke(e); }
    virtual void OnRecordCompleted(ActionEventArgs& e) { recordCompleted_.Invoke(e); }

private:
    enum class RecordState { Idle, Group, Single };
    void Record(const ActionPtr& action);
    void Pass(const ActionPtr& action);

    IActionLogger* logger_;
    int suspendCount_ = 0;
    int depth_ = 0;
    RecordState recordState_ = RecordState::Idle;
    Events::Multicast<ActionEventArgs> recordStarted_, recordCompleted_;
};

// Keeps two logs from undoing past a change that touched both.
namespace ActionSynch {
// Unless both are given and share one root, logs a new CutAction into each given logger.
void Synchronize(IActionLogger* a, IActionLogger* b);
}  // namespace ActionSynch

}  // namespace Tarnwell::Actions
