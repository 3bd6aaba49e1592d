/*
 * Opens a bracket in a logger and ends it at most once, by a close or a break.
 */
#include "model/actions/ActionScopes.h"

#include <memory>

#include "model/actions/Action.h"

namespace Tarnwell::Actions {

ActionBracket::ActionBracket(IActionLogger* logger, std::string description, bool append) : logger_(logger) {
    // If the logger is not recording now, the later calls do nothing, even once it records again.
    if (logger_ && logger_->IsRecording()) {
        logger_->Log(std::make_shared<OpenAction>(std::move(description), append));
        open_ = true;
    }
}

ActionBracket::~ActionBracket() { Cancel(); }

void ActionBracket::Complete(bool prepend) {
    if (!open_) return;
    // Cleared first, because a close whose logging throws may already be filed, and a break would
    // then lower the depth twice.
    open_ = false;
    logger_->Log(std::make_shared<CloseAction>(prepend));
}

bool ActionBracket::Cancel() noexcept {
    if (!open_) return true;
    open_ = false;
    try {
        logger_->Log(std::make_shared<BreakAction>());
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace Tarnwell::Actions
