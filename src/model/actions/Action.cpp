/*
 * Undo and Redo check the state before they flip the done flag, so a refused call throws and
 * changes nothing.
 */
#include "model/actions/Action.h"

#include "model/events/NotSupportedException.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Actions {

namespace {
const char* const InvalidState = "Operation is not valid due to the current state of the object.";
}

void Action::Undo() {
    if (!CanUndo()) throw InvalidOperationException(InvalidState);
    done_ = false;
}

void Action::Redo() {
    if (!CanRedo()) throw InvalidOperationException(InvalidState);
    done_ = true;
}

void Action::Include(IAction&) { throw NotSupportedException(); }
void Action::Modify(IAction&) { throw NotSupportedException(); }

// The throw is unconditional and the base is not called, so the done flag stays true whatever
// CanUndo answers.
void CutAction::Undo() { throw InvalidOperationException(InvalidState); }
void CutAction::Redo() { throw InvalidOperationException(InvalidState); }

}  // namespace Tarnwell::Actions
