#include "Tarnwell.Diagrams/operations/OperationAction.h"
#include "Tarnwell.Diagrams/operations/OperationActionLogger.h"
#include "Tarnwell.Diagrams/operations/OperationActionRegister.h"
#include "model/events/NotSupportedException.h"

namespace Tarnwell::Diagrams::Operations {

namespace {

// A filler entry of a heavy operation: it does nothing, is undone and redone with the entry
// before it and merges with nothing. It keeps no state, so one object stands for every filler:
// a deletion of thousands of nodes logs a hundred thousand of them.
class FillerAction final : public Actions::IAction {
public:
    void Undo() override {}
    void Redo() override {}
    bool CanInclude(const Actions::IAction&) const override { return false; }
    bool CanModify(const Actions::IAction&) const override { return false; }
    void Include(Actions::IAction&) override { throw NotSupportedException(); }
    void Modify(Actions::IAction&) override { throw NotSupportedException(); }
    bool IsEmpty() const override { return false; }
    bool IsAppend() const override { return true; }
    bool IsPrepend() const override { return false; }
    void Dispose() override {}
    std::string ToString() const override { return "Empty Post-Action"; }
};

const Actions::ActionPtr& Filler() {
    static const Actions::ActionPtr filler = std::make_shared<FillerAction>();
    return filler;
}

void Replay(IUndoableOperation& operation, bool isInner, bool isOuter, bool redo) {
    OperationLevel level;
    if (isInner) level = OperationLevel::InnerLevel;
    else if (isOuter) level = OperationLevel::OuterLevel;
    else return;
    if (redo) operation.Redo(level, OperationMode::ForegroundMode);
    else operation.Undo(level, OperationMode::ForegroundMode);
}

}  // namespace

// OperationAction

void OperationAction::Undo() {
    Action::Undo();
    Replay(*operation_, isInner_, isOuter_, false);
}

void OperationAction::Redo() {
    Action::Redo();
    Replay(*operation_, isInner_, isOuter_, true);
}

void OperationAction::Include(Actions::IAction&) { throw NotSupportedException("Not Supported Operation"); }
void OperationAction::Modify(Actions::IAction&) { throw NotSupportedException("Not Supported Operation"); }

void OperationAction::Dispose(bool disposing) {
    if (disposing) operation_->Dispose();
    Action::Dispose(disposing);
}

// OperationActionLogger

bool OperationActionLogger::IsLogging(OperationLevel level) const {
    if (!actionLogger_->IsLogging()) return false;
    return level == OperationLevel::OuterLevel ? outerSuspended_ == 0 : suspended_ == 0;
}

void OperationActionLogger::SuspendLogging(OperationLevel level) {
    if (level == OperationLevel::OuterLevel) ++outerSuspended_;
    ++suspended_;
}

void OperationActionLogger::ResumeLogging(OperationLevel level) {
    if (level == OperationLevel::OuterLevel) --outerSuspended_;
    --suspended_;
}

void OperationActionLogger::Log(Actions::ActionPtr action) {
    if (suspended_ == 0) actionLogger_->Log(std::move(action));
    else action->Dispose();
}

void OperationActionLogger::Log(SourceOperationPtr operation) {
    if (!actionLogger_->IsLogging()) return;
    const ISourceOperation& op = *operation;
    const bool inner = op.IsInner(), outer = op.IsOuter();
    if (!((inner && suspended_ == 0) || (outer && outerSuspended_ == 0))) return;
    switch (MarkerOf(op)) {
        case SourceMarker::Begin: {
            const auto& begin = static_cast<const BeginSourceOperation&>(op);
            return Log(std::make_shared<Actions::OpenAction>(begin.Message(), begin.IsAppend()));
        }
        case SourceMarker::End:
            return Log(std::make_shared<Actions::CloseAction>(static_cast<const EndSourceOperation&>(op).IsPrepend()));
        case SourceMarker::Cancel: return Log(std::make_shared<Actions::BreakAction>());
        case SourceMarker::None: break;
    }
    // The log would dispose the action at once (it is replaying, or suspended as while a file is
    // read): the undoable form and its fillers are not made at all.
    if (!actionLogger_->IsRecording()) return;
    UndoableOperationPtr undoable = operation->CreateUndoable(*context_);
    const std::int32_t weight = undoable->Weight();
    actionLogger_->Log(std::make_shared<OperationAction>(std::move(undoable), inner, outer));
    // Heavy operations occupy as many entries as they weigh, so that the history's limit sees
    // them; the fillers are undone and redone with the action.
    for (std::int32_t i = 1; i < weight; ++i) actionLogger_->Log(Filler());
}

// OperationActionRegister

void OperationActionRegister::Log(Actions::ActionPtr action) {
    // The logger this register wraps, asked directly: every record of a drag passes here.
    if (actionLogger_ && logger_->IsLogging(OperationLevel::InnerLevel)) actionLogger_->Log(std::move(action));
    else if (action) action->Dispose();
}

}  // namespace Tarnwell::Diagrams::Operations
