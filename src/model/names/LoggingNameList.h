/*
 * Turns the changes of a name list into actions that hold the list, the item and its position. The
 * three notification overrides create them while the logger records, and undo or redo repeats the
 * opposite or the same change on the list. Additions and removals are mirror images, so both build
 * on EntryAction.
 */
#pragma once
#include "model/actions/Action.h"
#include "model/actions/IActionLogger.h"
#include "model/names/NameList.h"

namespace Tarnwell::Names {

// A name list whose additions, removals and moves are undoable.
class LoggingNameList : public NameList {
public:
    explicit LoggingNameList(Actions::IActionLogger* logger) : logger_(logger) {}
    Actions::IActionLogger* Logger() const { return logger_; }

    class EntryAction;
    class NameAddedAction;
    class NameRemovedAction;
    class NameMovedAction;

protected:
    void OnNameAdded(IndexedNameEventArgs& e) override;
    void OnNameRemoved(IndexedNameEventArgs& e) override;
    void OnNameMoved(IndexedNameMoveArgs& e) override;

private:
    bool Recording() const { return logger_ && logger_->IsRecording(); }
    Actions::IActionLogger* logger_;
};

// An entry of the list at an index: the common part of additions and removals.
class LoggingNameList::EntryAction : public Actions::Action {
public:
    // Takes any NameList, so LoggingCollection can log the same actions for its own base. The
    // index is copied and is right only while the list is in the state it had just after or before
    // this change.
    EntryAction(NameList* list, Actions::IActionLogger* logger, const IndexedNameEventArgs& args)
        : list_(list), logger_(logger), item_(args.Item), index_(args.Index) {}

protected:
    void InsertEntry();
    void RemoveEntry();
    std::string Text(const char* what) const;

private:
    NameList* list_;
    Actions::IActionLogger* logger_;
    // Not owned here; LoggingCollection wraps the record in a KeepingAction when the item must be
    // kept alive.
    INamed* item_;
    int index_;
};

class LoggingNameList::NameAddedAction final : public EntryAction {
public:
    using EntryAction::EntryAction;
    void Undo() override;
    void Redo() override;
    std::string ToString() const override { return Text("Add new name "); }
};

class LoggingNameList::NameRemovedAction final : public EntryAction {
public:
    using EntryAction::EntryAction;
    void Undo() override;
    void Redo() override;
    std::string ToString() const override { return Text("Remove name "); }
};

class LoggingNameList::NameMovedAction final : public Actions::Action {
public:
    // For a move from 1 to 4, undo looks for the item at 4 and redo looks for it at 1.
    NameMovedAction(NameList* list, Actions::IActionLogger* logger, const IndexedNameMoveArgs& args)
        : list_(list), logger_(logger), item_(args.Item), oldIndex_(args.OldIndex), newIndex_(args.NewIndex) {}
    void Undo() override;
    void Redo() override;
    std::string ToString() const override;

private:
    NameList* list_;
    Actions::IActionLogger* logger_;
    INamed* item_;
    int oldIndex_;
    int newIndex_;
};

}  // namespace Tarnwell::Names
