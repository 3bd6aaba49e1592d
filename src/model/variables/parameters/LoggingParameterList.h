/*
 * Defines the log entries that let an insertion, a removal or a move in a parameter list be undone
 * and redone. Insertion and removal are mirror images, so they share a base that holds the list,
 * the parameter and its index and can put the entry in or take it out. A move needs two indexes
 * and stands apart.
 */
#pragma once
#include <memory>
#include <string>

#include "model/actions/Action.h"
#include "model/actions/IActionLogger.h"
#include "model/variables/parameters/ParameterList.h"

namespace Tarnwell::Names::Parameters {

// The undoable entry changes of a parameter list. Each action keeps its list and parameter
// alive for as long as the log keeps it, and changes the list with the logger suspended.
struct LoggingParameterList {
    class EntryAction;
    class ParameterInsertAction;
    class ParameterRemoveAction;
    class ParameterMoveAction;
};

class LoggingParameterList::EntryAction : public Actions::Action {
public:
    EntryAction(std::shared_ptr<ParameterList> list, Actions::IActionLogger* logger, IParameterPtr parameter,
                int index)
        : list_(std::move(list)), logger_(logger), parameter_(std::move(parameter)), index_(index) {}

protected:
    void InsertEntry();
    void RemoveEntry();
    std::string Text(const char* what) const;

private:
    std::shared_ptr<ParameterList> list_;
    // Not owned, and dereferenced without a test whenever the list is changed, so it must be
    // non-null and outlive the action.
    Actions::IActionLogger* logger_;
    IParameterPtr parameter_;
    // The position at the time of the change. It fits only when the list is back in the state
    // around that change, so actions have to be undone in the reverse order of logging.
    int index_;
};

class LoggingParameterList::ParameterInsertAction final : public EntryAction {
public:
    using EntryAction::EntryAction;
    void Undo() override;
    void Redo() override;
    std::string ToString() const override { return Text("Inserting the parameter "); }
};

class LoggingParameterList::ParameterRemoveAction final : public EntryAction {
public:
    using EntryAction::EntryAction;
    void Undo() override;
    void Redo() override;
    std::string ToString() const override { return Text("Removing the parameter "); }
};

class LoggingParameterList::ParameterMoveAction final : public Actions::Action {
public:
    ParameterMoveAction(std::shared_ptr<ParameterList> list, Actions::IActionLogger* logger, IParameterPtr parameter,
                        int oldIndex, int newIndex)
        : list_(std::move(list)),
          logger_(logger),
          parameter_(std::move(parameter)),
          oldIndex_(oldIndex),
          newIndex_(newIndex) {}
    void Undo() override;
    void Redo() override;
    std::string ToString() const override;

private:
    std::shared_ptr<ParameterList> list_;
    Actions::IActionLogger* logger_;
    IParameterPtr parameter_;
    // Undo passes these to the list in swapped order.
    int oldIndex_, newIndex_;
};

}  // namespace Tarnwell::Names::Parameters
