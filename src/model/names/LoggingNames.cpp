/*
 * Carries out the logging and the playback for single items and for name lists. A notification
 * creates an action while the logger records; undo and redo then change the same item or list
 * through its ordinary methods under a LoggingSuspension, so listeners are served but no new
 * record appears. List actions depend on positions, so they must be played in strict history
 * order, and removals and moves check this before acting.
 */
#include <typeinfo>

#include "model/actions/ActionScopes.h"
#include "model/names/LoggingNameItem.h"
#include "model/names/LoggingNameList.h"
#include "platform/InvalidOperationException.h"
#include "platform/NumberText.h"

namespace Tarnwell::Names {

using Actions::LoggingSuspension;

namespace {

// Gives an empty text for a null item, so describing an action does not fail.
std::string TextOf(const INamed* item) { return item ? item->ToString() : std::string(); }
std::string Decimal(int i) { return NumberText::ToString(static_cast<std::int32_t>(i)); }

// The list must hold the very item at that position, or it was changed behind the log's back.
void ExpectAt(const NameList& list, int index, const INamed* item) {
    // Compares addresses, not names: another item with an equal name does not pass. The range is
    // tested first, which keeps the indexing valid.
    if (index < 0 || index >= list.Count() || list.Items()[static_cast<std::size_t>(index)] != item)
        throw InvalidOperationException("The name list was changed outside the undo log.");
}

}  // namespace

void LoggingNameItem::OnNameChanging(NameChangeArgs& e) {
    NameItem::OnNameChanging(e);
    // Logged after the base call, while OnNameChanged logs before its own. Whatever the base calls
    // log thus stays outside the two halves, which remain neighbours and can merge.
    if (Recording()) logger_->Log(std::make_shared<NameChangeAction>(this, logger_, e.OldName, std::nullopt));
}

void LoggingNameItem::OnNameChanged(NameChangeArgs& e) {
    if (Recording()) logger_->Log(std::make_shared<NameChangeAction>(this, logger_, std::nullopt, e.NewName));
    NameItem::OnNameChanged(e);
}

void LoggingNameItem::NameChangeAction::Restore(const std::optional<Name>& name) {
    // A half that was not merged lacks one name. It does nothing in that direction and leaves the
    // work to the other half.
    if (!name) return;
    LoggingSuspension suspend(*logger_);
    item_->SetName(*name);
}

void LoggingNameItem::NameChangeAction::Undo() {
    Action::Undo();
    Restore(oldName_);
}

void LoggingNameItem::NameChangeAction::Redo() {
    Action::Redo();
    Restore(newName_);
}

bool LoggingNameItem::NameChangeAction::CanInclude(const Actions::IAction& next) const {
    if (typeid(next) != typeid(NameChangeAction)) return false;
    const auto& n = static_cast<const NameChangeAction&>(next);
    // A record that already has its new name takes no more, so renames from A to B and from B to C
    // remain two undo steps.
    return n.item_ == item_ && n.logger_ == logger_ && !newName_;
}

void LoggingNameItem::NameChangeAction::Include(Actions::IAction& next) {
    const auto& n = dynamic_cast<const NameChangeAction&>(next);
    // Only the new name is taken over: the halves (A, none) and (none, B) become (A, B).
    newName_ = n.newName_;
}

void LoggingNameList::OnNameAdded(IndexedNameEventArgs& e) {
    // Logged before the base notification, so anything logged in response to the addition follows
    // it in the history.
    if (Recording()) logger_->Log(std::make_shared<NameAddedAction>(this, logger_, e));
    NameList::OnNameAdded(e);
}

void LoggingNameList::OnNameRemoved(IndexedNameEventArgs& e) {
    if (Recording()) logger_->Log(std::make_shared<NameRemovedAction>(this, logger_, e));
    NameList::OnNameRemoved(e);
}

void LoggingNameList::OnNameMoved(IndexedNameMoveArgs& e) {
    if (Recording()) logger_->Log(std::make_shared<NameMovedAction>(this, logger_, e));
    NameList::OnNameMoved(e);
}

void LoggingNameList::EntryAction::InsertEntry() {
    LoggingSuspension suspend(*logger_);
    list_->Insert(index_, item_);
}

void LoggingNameList::EntryAction::RemoveEntry() {
    LoggingSuspension suspend(*logger_);
    // Checked before removal, so a mismatch throws and leaves the list as it was.
    ExpectAt(*list_, index_, item_);
    list_->RemoveAt(index_);
}

std::string LoggingNameList::EntryAction::Text(const char* what) const {
    return what + TextOf(item_) + " at index " + Decimal(index_);
}

void LoggingNameList::NameAddedAction::Undo() {
    Action::Undo();
    RemoveEntry();
}

void LoggingNameList::NameAddedAction::Redo() {
    Action::Redo();
    InsertEntry();
}

void LoggingNameList::NameRemovedAction::Undo() {
    Action::Undo();
    InsertEntry();
}

void LoggingNameList::NameRemovedAction::Redo() {
    Action::Redo();
    RemoveEntry();
}

void LoggingNameList::NameMovedAction::Undo() {
    Action::Undo();
    LoggingSuspension suspend(*logger_);
    // After a move from 1 to 4 the item must be at 4; moving it from 4 to 1 restores the order.
    ExpectAt(*list_, newIndex_, item_);
    list_->Move(newIndex_, oldIndex_);
}

void LoggingNameList::NameMovedAction::Redo() {
    Action::Redo();
    LoggingSuspension suspend(*logger_);
    ExpectAt(*list_, oldIndex_, item_);
    list_->Move(oldIndex_, newIndex_);
}

std::string LoggingNameList::NameMovedAction::ToString() const {
    return "Move name " + TextOf(item_) + " from index " + Decimal(oldIndex_) + " to " + Decimal(newIndex_);
}

}  // namespace Tarnwell::Names
