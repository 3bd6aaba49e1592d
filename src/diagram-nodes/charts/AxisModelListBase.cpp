/*
 * Keeps an ordered list of axes and reports its edits to the undo log and to listeners. Insert,
 * RemoveAt and Move check their indexes, change the vector, log an action and then raise their
 * event, so a listener sees the list already changed. Add, Clear and Import work through Insert
 * and RemoveAt. Undo and redo call the same methods with the logger suspended, so the events are
 * raised again but no new action is logged.
 */
#include "diagram-nodes/charts/AxisModelListBase.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "model/actions/ActionScopes.h"

namespace Tarnwell::Diagrams::Charts::Plots {

std::size_t AxisModelListBase::Checked(std::int32_t index) const {
    if (index < 0 || index >= Count()) throw std::out_of_range("Index was out of range: " + std::to_string(index));
    return static_cast<std::size_t>(index);
}

std::shared_ptr<AxisModelListBase> AxisModelListBase::Self() {
    if (auto self = weak_from_this().lock()) return self;
    // Not shared-owned: its owner keeps it alive.
    return std::shared_ptr<AxisModelListBase>(std::shared_ptr<AxisModelListBase>(), this);
}

std::int32_t AxisModelListBase::IndexOf(const AxisModel* item) const {
    // Compares by identity, so an equal but separate axis is not found; of duplicates the first
    // one counts.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return static_cast<std::int32_t>(i);
    return -1;
}

void AxisModelListBase::CopyTo(std::vector<AxisModelPtr>& array, std::int32_t index) const {
    // The array is not grown: copying 2 items to index 3 needs a size of at least 5.
    if (index < 0 || static_cast<std::size_t>(index) + items_.size() > array.size())
        throw std::out_of_range("Index was out of range: " + std::to_string(index));
    std::copy(items_.begin(), items_.end(), array.begin() + index);
}

std::int32_t AxisModelListBase::Add(AxisModelPtr item) {
    const std::int32_t index = Count();
    Insert(index, std::move(item));
    return index;
}

void AxisModelListBase::Insert(std::int32_t index, AxisModelPtr item) {
    if (!item) throw std::invalid_argument("item");
    // Unlike Checked, this accepts an index equal to Count(), which appends.
    if (index < 0 || index > Count()) throw std::out_of_range("Index was out of range: " + std::to_string(index));
    items_.insert(items_.begin() + index, item);
    if (IsLogging()) logger_->Log(std::make_shared<AddAction>(Self(), item, index));
    IndexedAxisModelEventArgs e(std::move(item), index);
    OnItemAdded(e);
}

void AxisModelListBase::RemoveAt(std::int32_t index) {
    // This copy keeps the axis alive past the erase, for the action and the event.
    AxisModelPtr item = items_[Checked(index)];
    items_.erase(items_.begin() + index);
    if (IsLogging()) logger_->Log(std::make_shared<RemoveAction>(Self(), item, index));
    IndexedAxisModelEventArgs e(std::move(item), index);
    OnItemRemoved(e);
}

void AxisModelListBase::Clear() {
    Actions::ActionBracket group(IsLogging() ? logger_ : nullptr, "Clearing");
    // Going backwards, each removal takes the last item, so no other item shifts.
    for (std::int32_t i = Count() - 1; i >= 0; --i) RemoveAt(i);
    group.Complete();
}

void AxisModelListBase::Move(std::int32_t from, std::int32_t to) {
    AxisModelPtr item = items_[Checked(from)];
    Checked(to);
    // Rotates just the span between the two positions; to is the item's index after the move. With
    // A, B, C, D, moving 1 to 3 gives A, C, D, B, and moving 3 to 1 gives A, D, B, C.
    if (from < to)
        std::rotate(items_.begin() + from, items_.begin() + from + 1, items_.begin() + to + 1);
    else if (to < from)
        std::rotate(items_.begin() + to, items_.begin() + from, items_.begin() + from + 1);
    if (IsLogging()) logger_->Log(std::make_shared<MoveAction>(Self(), item, from, to));
    IndexedAxisModelMoveArgs e(std::move(item), from, to);
    OnItemMoved(e);
}

void AxisModelListBase::Import(const AxisModelList& source) {
    Actions::ActionBracket group(IsLogging() ? logger_ : nullptr, "Importing");
    // A copy of the items, in case the source is this list.
    const std::vector<AxisModelPtr> items = source.Items();
    for (const AxisModelPtr& from : items) {
        AxisModelPtr model = builder_->CreateAxisModel();
        // The values are set before the insertion, so ItemAdded listeners get a finished axis.
        model->SetAutoScale(from->AutoScale());
        model->SetMinValue(from->MinValue());
        model->SetMaxValue(from->MaxValue());
        Insert(Count(), std::move(model));
    }
    group.Complete();
}

void AxisModelListBase::AddAction::Undo() {
    Action::Undo();
    // Removes by index, so the list must stand as it did right after the insertion.
    Replay([&](AxisModelListBase& list) { list.RemoveAt(index_); });
}

void AxisModelListBase::AddAction::Redo() {
    Action::Redo();
    Replay([&](AxisModelListBase& list) { list.Insert(index_, Item()); });
}

void AxisModelListBase::RemoveAction::Undo() {
    Action::Undo();
    // Puts back the same axis object, so other logged actions that hold it still apply to the one
    // in the list.
    Replay([&](AxisModelListBase& list) { list.Insert(index_, Item()); });
}

void AxisModelListBase::RemoveAction::Redo() {
    Action::Redo();
    Replay([&](AxisModelListBase& list) { list.RemoveAt(index_); });
}

void AxisModelListBase::MoveAction::Undo() {
    Action::Undo();
    Replay([&](AxisModelListBase& list) { list.Move(newIndex_, oldIndex_); });
}

void AxisModelListBase::MoveAction::Redo() {
    Action::Redo();
    Replay([&](AxisModelListBase& list) { list.Move(oldIndex_, newIndex_); });
}

}  // namespace Tarnwell::Diagrams::Charts::Plots
