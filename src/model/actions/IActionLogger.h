#pragma once
#include "model/actions/IAction.h"
#include "model/events/Event.h"

namespace Tarnwell::Actions {

// The interface through which editable objects log their changes. Forwarding loggers end in
// one ActionLogger, their root.
class IActionLogger {
public:
    virtual ~IActionLogger() = default;
    virtual IActionLogger* RootLogger() = 0;
    virtual bool IsLogging() const = 0;
    // Whether an action logged now would be recorded; callers test it before building one.
    virtual bool IsRecording() const = 0;
    // Whether the current change comes from the user, not from undo, redo, loading or replay.
    virtual bool IsInteractive() const = 0;
    // Records the action, or disposes it when not recording.
    virtual void Log(ActionPtr action) = 0;
    virtual void SuspendLogging() = 0;
    virtual void ResumeLogging() = 0;
};

struct ActionEventArgs {
    explicit ActionEventArgs(ActionPtr action) : Action(std::move(action)) {}
    ActionPtr Action;
};
using ActionEventHandler = Events::Handler<ActionEventArgs>;

// Announces actions that whoever is bound to it logs.
class IActor {
public:
    virtual ~IActor() = default;
    virtual void AddActionHappened(const ActionEventHandler& h) = 0;
    virtual void RemoveActionHappened(const ActionEventHandler& h) = 0;
};

// Virtually derived, so that a logger can also be a recorder (a logging diagram is its own).
class IActionRecorder : public virtual IActionLogger {
public:
    virtual void AddRecordStarted(const ActionEventHandler& h) = 0;
    virtual void RemoveRecordStarted(const ActionEventHandler& h) = 0;
    virtual void AddRecordCompleted(const ActionEventHandler& h) = 0;
    virtual void RemoveRecordCompleted(const ActionEventHandler& h) = 0;
};

}  // namespace Tarnwell::Actions
