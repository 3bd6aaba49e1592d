/*
 * Carries out the undo and redo of list changes and supplies the list that logs them. A change to
 * the list reaches an OnParameter hook, which logs an action while recording and then calls the
 * base class. Undoing that action changes the same list again, this time with the logger
 * suspended. StartAction opens a group in the log, and CompleteAction or CancelAction must follow
 * to end it; groups may nest.
 */
#include "model/variables/parameters/LoggingReferenceParameterList.h"

#include "model/actions/ActionScopes.h"

namespace Tarnwell::Names::Parameters {

void LoggingParameterList::EntryAction::InsertEntry() {
    // The guard lasts until the function returns, so it covers the list change; without it, an
    // undo would itself be logged as a new change.
    Actions::LoggingSuspension quiet(*logger_);
    list_->Insert(index_, parameter_);
}

void LoggingParameterList::EntryAction::RemoveEntry() {
    Actions::LoggingSuspension quiet(*logger_);
    list_->RemoveAt(index_);
}

std::string LoggingParameterList::EntryAction::Text(const char* what) const {
    return what + NamePath::ToString(parameter_->ParameterName());
}

void LoggingParameterList::ParameterInsertAction::Undo() {
    // The base call comes first in each Undo and Redo here, so if it throws, the list is
    // untouched.
    Action::Undo();
    RemoveEntry();
}

void LoggingParameterList::ParameterInsertAction::Redo() {
    Action::Redo();
    InsertEntry();
}

void LoggingParameterList::ParameterRemoveAction::Undo() {
    Action::Undo();
    InsertEntry();
}

void LoggingParameterList::ParameterRemoveAction::Redo() {
    Action::Redo();
    RemoveEntry();
}

void LoggingParameterList::ParameterMoveAction::Undo() {
    Action::Undo();
    Actions::LoggingSuspension quiet(*logger_);
    // A move from 1 to 3 is undone as Move(3, 1).
    list_->Move(newIndex_, oldIndex_);
}

void LoggingParameterList::ParameterMoveAction::Redo() {
    Action::Redo();
    Actions::LoggingSuspension quiet(*logger_);
    list_->Move(oldIndex_, newIndex_);
}

std::string LoggingParameterList::ParameterMoveAction::ToString() const {
    return "Moving the parameter " + NamePath::ToString(parameter_->ParameterName());
}

// The builder is copied into the base, not moved, because logger_ is read from it afterwards.
// Without a builder the logger is null.
LoggingReferenceParameterList::LoggingReferenceParameterList(std::shared_ptr<LoggingReferenceParameterBuilder> builder)
    : ReferenceParameterList(builder), logger_(builder ? builder->Logger() : nullptr) {}

std::shared_ptr<LoggingReferenceParameterList> LoggingReferenceParameterList::Self() {
    return std::static_pointer_cast<LoggingReferenceParameterList>(shared_from_this());
}

void LoggingReferenceParameterList::OnParameterAdded(const IParameterPtr& parameter, int index) {
    if (Recording())
        logger_->Log(std::make_shared<LoggingParameterList::ParameterInsertAction>(Self(), logger_, parameter, index));
    ReferenceParameterList::OnParameterAdded(parameter, index);
}

void LoggingReferenceParameterList::OnParameterRemoved(const IParameterPtr& parameter, int index) {
    if (Recording())
        logger_->Log(std::make_shared<LoggingParameterList::ParameterRemoveAction>(Self(), logger_, parameter, index));
    ReferenceParameterList::OnParameterRemoved(parameter, index);
}

void LoggingReferenceParameterList::OnParameterMoved(const IParameterPtr& parameter, int oldIndex, int newIndex) {
    if (Recording())
        logger_->Log(std::make_shared<LoggingParameterList::ParameterMoveAction>(Self(), logger_, parameter, oldIndex,
                                                                                 newIndex));
    ReferenceParameterList::OnParameterMoved(parameter, oldIndex, newIndex);
}

void LoggingReferenceParameterList::StartAction(const std::string& description) {
    bool logged = Recording();
    if (logged) logger_->Log(std::make_shared<Actions::OpenAction>(description));
    // Remembers whether this group was opened in the log, so that its end matches even if
    // recording is switched in between. A group started while not recording pushes false and later
    // logs no close. The push follows the logging, so a failed open leaves no group behind.
    groups_.push_back(logged);
}

void LoggingReferenceParameterList::CompleteAction() {
    if (groups_.empty()) return;
    bool logged = groups_.back();
    // Popped before logging, so a throwing Log cannot leave the group on the stack.
    groups_.pop_back();
    if (logged) logger_->Log(std::make_shared<Actions::CloseAction>());
}

void LoggingReferenceParameterList::CancelAction() noexcept {
    if (groups_.empty()) return;
    bool logged = groups_.back();
    groups_.pop_back();
    if (!logged) return;
    // An exception leaving this noexcept function would end the program, so a failure to log is
    // swallowed.
    try {
        // Undoes and drops everything logged since the group opened.
        logger_->Log(std::make_shared<Actions::BreakAction>());
    } catch (...) {
    }
}

void LoggingReferenceParameterList::SetParameterEntries(INameSpace* entry) {
    if (!logger_) return ReferenceParameterList::SetParameterEntries(entry);
    // The builder gives its parameters this same logger, so each would otherwise log its own entry
    // change beside the one logged for the list.
    Actions::LoggingSuspension quiet(*logger_);
    ReferenceParameterList::SetParameterEntries(entry);
}

void LoggingReferenceParameterList::OnParameterEntryChanging(INameSpace* oldEntry, INameSpace* newEntry) {
    if (Recording())
        logger_->Log(std::make_shared<ParameterEntryChangeAction>(Self(), logger_, true, oldEntry, false, nullptr));
    ReferenceParameterList::OnParameterEntryChanging(oldEntry, newEntry);
}

void LoggingReferenceParameterList::OnParameterEntryChanged(INameSpace* oldEntry, INameSpace* newEntry) {
    if (Recording())
        logger_->Log(std::make_shared<ParameterEntryChangeAction>(Self(), logger_, false, nullptr, true, newEntry));
    ReferenceParameterList::OnParameterEntryChanged(oldEntry, newEntry);
}

}  // namespace Tarnwell::Names::Parameters
