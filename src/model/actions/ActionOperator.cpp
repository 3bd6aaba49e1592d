/*
 * Wraps a named operation in a bracket of the undo log, with a start and a completion action just
 * inside its ends, and announces both ends. Undoing or redoing those two actions repeats the
 * announcements. While logging is suspended nothing is logged, but the announcements still go out.
 */
#include "model/actions/ActionOperator.h"

#include <typeinfo>

namespace Tarnwell::Actions {

void ActionOperator::StartOperation(const std::string& operation) {
    if (SuspendCount() == 0) {
        Log(std::make_shared<OpenAction>("Starting an operation", false));
        Log(std::make_shared<StartAction>(this, operation));
    }
    OnOperationStarted(operation);
}

void ActionOperator::CompleteOperation(const std::string& operation) {
    if (SuspendCount() == 0) {
        Log(std::make_shared<CompletionAction>(this, operation));
        Log(std::make_shared<CloseAction>(false));
    }
    OnOperationCompleted(operation);
}

// Whether a bracket was logged is noted before the start, so that the destructor knows if there is
// one to break.
ActionOperator::Operation::Operation(ActionOperator& log, std::string operation)
    : log_(log), operation_(std::move(operation)), logged_(log.SuspendCount() == 0) {
    log_.StartOperation(operation_);
}

void ActionOperator::Operation::Complete() {
    if (!open_) return;
    open_ = false;
    log_.CompleteOperation(operation_);
}

ActionOperator::Operation::~Operation() {
    if (!open_) return;
    open_ = false;
    try {
        // The break undoes the start action, which announces the completion.
        if (logged_) log_.Log(std::make_shared<BreakAction>());
        else log_.OnOperationCompleted(operation_);
    } catch (...) {
        // Nothing more can be done while the scope unwinds.
    }
}

// Undo runs backwards: the completion action goes first and announces the start, this one goes
// last and announces the completion.
void ActionOperator::StartAction::Undo() {
    Action::Undo();
    logger_->OnOperationCompleted(operation_);
}

void ActionOperator::StartAction::Redo() {
    Action::Redo();
    logger_->OnOperationStarted(operation_);
}

// A completion logged right after its start is absorbed and the start drops out as empty. The
// close then directly follows the open, which the log cancels, so an operation without actions
// leaves no undo step.
bool ActionOperator::StartAction::CanInclude(const IAction& next) const {
    if (typeid(next) != typeid(CompletionAction)) return false;
    const auto& c = static_cast<const CompletionAction&>(next);
    return c.Logger() == logger_ && c.Operation() == operation_;
}

void ActionOperator::CompletionAction::Undo() {
    Action::Undo();
    logger_->OnOperationStarted(operation_);
}

void ActionOperator::CompletionAction::Redo() {
    Action::Redo();
    logger_->OnOperationCompleted(operation_);
}

}  // namespace Tarnwell::Actions
