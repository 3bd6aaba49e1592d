/*
 * Undo runs the bracket backwards and redo runs it forwards, so either way the editor is suspended
 * while the changes logged between the two ends are replayed.
 */
#include "user-interface/ProjectEditorActions.h"

namespace Tarnwell::Designer {

void ProjectEditorSuspending::Undo() {
    Action::Undo();
    if (!included_)
        if (auto* e = Editor()) e->ResumeModification();
}

void ProjectEditorSuspending::Redo() {
    Action::Redo();
    if (!included_)
        if (auto* e = Editor()) e->SuspendModification();
}

// A suspension can absorb its own editor's resumption and then counts as empty; the null test
// keeps two expired editors from matching.
bool ProjectEditorSuspending::CanInclude(const Actions::IAction& next) const {
    auto* resuming = dynamic_cast<const ProjectEditorResuming*>(&next);
    return resuming && resuming->Editor() == Editor() && Editor() != nullptr;
}

void ProjectEditorResuming::Undo() {
    Action::Undo();
    if (auto* e = Editor()) e->SuspendModification();
}

void ProjectEditorResuming::Redo() {
    Action::Redo();
    if (auto* e = Editor()) e->ResumeModification();
}

}  // namespace Tarnwell::Designer
