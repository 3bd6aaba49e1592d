#pragma once
#include <string>

#include "model/actions/IActionLogger.h"

// Scope guards for every bracket of the undo log, so that an exception can never leave a
// logger suspended or a bracket open.
namespace Tarnwell::Actions {

// SuspendLogging for the length of a scope.
class LoggingSuspension {
public:
    explicit LoggingSuspension(IActionLogger& logger) : logger_(logger) { logger_.SuspendLogging(); }
    ~LoggingSuspension() { logger_.ResumeLogging(); }
    LoggingSuspension(const LoggingSuspension&) = delete;
    LoggingSuspension& operator=(const LoggingSuspension&) = delete;

private:
    IActionLogger& logger_;
};

// A bracket of actions that becomes one undo step. It opens when the logger records; Complete
// closes it. Leaving the scope without Complete (an exception) cancels it: everything logged
// since the open is undone and dropped.
class ActionBracket {
public:
    ActionBracket(IActionLogger* logger, std::string description, bool append = false);
    ~ActionBracket();
    ActionBracket(const ActionBracket&) = delete;
    ActionBracket& operator=(const ActionBracket&) = delete;

    void Complete(bool prepend = false);
    // Cancels the bracket now; false when cancelling failed (the error is dropped).
    bool Cancel() noexcept;
    bool IsOpen() const { return open_; }

private:
    IActionLogger* logger_;
    bool open_ = false;
};

}  // namespace Tarnwell::Actions
