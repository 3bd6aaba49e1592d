/*
 * Makes an item's renames undoable by recording each as two halves, one holding the old name and
 * one the new. Both notifications ask Recording() first, so renames go unlogged when the logger is
 * null or not recording. Once the log has merged the halves, a single action can set either name
 * back on the same item.
 */
#pragma once
#include <optional>

#include "model/actions/Action.h"
#include "model/actions/IActionLogger.h"
#include "model/names/NameItem.h"

namespace Tarnwell::Names {

// A named item whose renames are undoable: the changing and changed notifications each log
// half of a NameChangeAction, and the log merges the halves.
class LoggingNameItem : public NameItem {
public:
    explicit LoggingNameItem(Actions::IActionLogger* logger, Name name = Name()) : NameItem(std::move(name)), logger_(logger) {}

    Actions::IActionLogger* Logger() const { return logger_; }

    class NameChangeAction;

protected:
    void OnNameChanging(NameChangeArgs& e) override;
    void OnNameChanged(NameChangeArgs& e) override;

private:
    bool Recording() const { return logger_ && logger_->IsRecording(); }
    // Not owned, and may be null: Recording() then answers false and no action is made.
    Actions::IActionLogger* logger_;
};

class LoggingNameItem::NameChangeAction final : public Actions::Action {
public:
    NameChangeAction(NameItem* item, Actions::IActionLogger* logger, std::optional<Name> oldName,
                     std::optional<Name> newName)
        : item_(item), logger_(logger), oldName_(std::move(oldName)), newName_(std::move(newName)) {}

    void Undo() override;
    void Redo() override;
    bool CanInclude(const Actions::IAction& next) const override;
    void Include(Actions::IAction& next) override;
    // A lone half has one name missing, so it does not count as empty; a merged rename from A to A
    // does.
    bool IsEmpty() const override { return oldName_ && newName_ && *oldName_ == *newName_; }

    const std::optional<Name>& OldName() const { return oldName_; }
    const std::optional<Name>& NewName() const { return newName_; }

private:
    void Restore(const std::optional<Name>& name);
    // A plain pointer, so the item must outlive the actions that name it.
    NameItem* item_;
    Actions::IActionLogger* logger_;
    std::optional<Name> oldName_;
    std::optional<Name> newName_;
};

}  // namespace Tarnwell::Names
