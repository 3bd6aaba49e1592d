#pragma once
#include <string>

#include "model/actions/IAction.h"

namespace Tarnwell::Actions {

// The base of every undoable record: created done and alive. Derived actions call the base
// Undo/Redo first (which checks and flips the done state) and then reverse or replay their change.
class Action : public IAction {
public:
    Action() = default;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    virtual bool CanUndo() const { return alive_ && done_; }
    virtual bool CanRedo() const { return alive_ && !done_; }
    void Undo() override;
    void Redo() override;
    bool CanInclude(const IAction&) const override { return false; }
    bool CanModify(const IAction&) const override { return false; }
    void Include(IAction&) override;
    void Modify(IAction&) override;
    bool IsEmpty() const override { return false; }
    bool IsAppend() const override { return false; }
    bool IsPrepend() const override { return false; }
    void Dispose() final {
        if (alive_) Dispose(true);
    }
    std::string ToString() const override { return "Action"; }
    bool IsAlive() const { return alive_; }
    bool IsDone() const { return done_; }

protected:
    virtual void Dispose(bool disposing) {
        if (disposing) alive_ = false;
    }

private:
    bool done_ = true;
    bool alive_ = true;
};

// Opens a bracket of actions undone and redone as one step.
class OpenAction : public Action {
public:
    explicit OpenAction(std::string description, bool append = false)
        : description_(std::move(description)), append_(append) {}
    bool IsAppend() const override { return append_; }
    const std::string& Description() const { return description_; }
    std::string ToString() const override { return append_ ? description_ + " (append)" : description_; }

private:
    std::string description_;
    bool append_;
};

// Closes the innermost open bracket.
class CloseAction : public Action {
public:
    explicit CloseAction(bool prepend = false) : prepend_(prepend) {}
    bool IsPrepend() const override { return prepend_; }
    std::string ToString() const override { return prepend_ ? "Closing (prepend)" : "Closing"; }

private:
    bool prepend_;
};

// Closes the innermost open bracket and cancels it: everything logged since its open is undone.
class BreakAction final : public CloseAction {
public:
    BreakAction() : CloseAction(false) {}
    std::string ToString() const override { return "Breaking"; }
};

// Erases the history of its log; it can be neither undone nor redone.
class CutAction final : public Action {
public:
    void Undo() override;
    void Redo() override;
    std::string ToString() const override { return "Cutting"; }
};

// Does nothing; undone and redone with the step before it.
class EmptyPostAction final : public Action {
public:
    bool IsAppend() const override { return true; }
    std::string ToString() const override { return "Empty Post-Action"; }
};

}  // namespace Tarnwell::Actions
