#pragma once
#include <memory>
#include <string>

#include "model/actions/Action.h"
#include "model/events/Event.h"

namespace Tarnwell::Designer {

// A side editor whose apply is bracketed in the undo log: while its suspension counter is
// above 0 it does not count the model's change notifications as the user's edits.
class IProjectEditor {
public:
    virtual ~IProjectEditor() = default;
    virtual void SuspendModification() = 0;
    virtual void ResumeModification() = 0;
    // Watched by the bracket actions, which may outlive the editor in the log.
    virtual const Events::Lifetime& EditorLifetime() const = 0;
};

// Logged first by a side editor's apply.
class ProjectEditorSuspending final : public Actions::Action {
public:
    explicit ProjectEditorSuspending(IProjectEditor& editor) : editor_(&editor), life_(editor.EditorLifetime().Watch()) {}
    void Undo() override;
    void Redo() override;
    bool CanInclude(const Actions::IAction& next) const override;
    void Include(Actions::IAction&) override { included_ = true; }
    bool IsEmpty() const override { return included_; }
    std::string ToString() const override { return "Suspend the project editor modification"; }
    IProjectEditor* Editor() const { return life_.expired() ? nullptr : editor_; }

private:
    IProjectEditor* editor_;
    std::weak_ptr<const char> life_;
    bool included_ = false;
};

// Logged last by a side editor's apply.
class ProjectEditorResuming final : public Actions::Action {
public:
    explicit ProjectEditorResuming(IProjectEditor& editor) : editor_(&editor), life_(editor.EditorLifetime().Watch()) {}
    void Undo() override;
    void Redo() override;
    std::string ToString() const override { return "Resume the project editor modification"; }
    IProjectEditor* Editor() const { return life_.expired() ? nullptr : editor_; }

private:
    IProjectEditor* editor_;
    std::weak_ptr<const char> life_;
};

}  // namespace Tarnwell::Designer
