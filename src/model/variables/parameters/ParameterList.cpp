/*
 * Implements the unsorted collection's searches and rename report, and the list operations that
 * change it. Each change is carried out first and then reported through an On hook, with added and
 * removed handled by the core and moved handled here. Add goes through the virtual Insert, so an
 * override of Insert sees both.
 */
#include "model/variables/parameters/ParameterList.h"

namespace Tarnwell::Names::Parameters {

int ParameterCollection::IndexOf(const NamePathPtr& name) const {
    const auto& items = Items();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (NamePath::Equals(items[i]->ParameterName(), name)) return static_cast<int>(i);
    // For three entries this is -4, and ~(-4) gives 3, the index at which a new entry would be
    // appended.
    return ~Count();
}

int ParameterCollection::IndexOf(const IParameter* parameter) const {
    int index = FindObject(parameter);
    return index >= 0 ? index : ~Count();
}

void ParameterCollection::ParameterRenamed(ParameterRenameArgs& e) {
    int index = FindObject(e.Parameter);
    if (index < 0) return;
    // Held by value, so the parameter outlives a handler that removes it from the list.
    IParameterPtr parameter = Item(index);
    NamePathPtr oldName = e.OldName, newName = e.NewName;
    OnParameterRenamed(parameter, oldName, newName, index, index);
}

int ParameterList::Add(IParameterPtr parameter) {
    int index = Count();
    Insert(index, std::move(parameter));
    return index;
}

void ParameterList::Insert(int index, IParameterPtr parameter) { InsertParameter(index, std::move(parameter)); }

void ParameterList::Move(int oldIndex, int newIndex) {
    // Checked before the equality test, so that equal but invalid indexes throw too.
    CheckIndex(oldIndex, false);
    CheckIndex(newIndex, false);
    if (oldIndex == newIndex) return;
    MoveEntry(oldIndex, newIndex);
    IParameterPtr parameter = Item(newIndex);
    OnParameterMoved(parameter, oldIndex, newIndex);
}

void ParameterList::RemoveAt(int index) { RemoveParameter(index); }

void ParameterList::Clear() {
    if (Count() == 0) return;
    ParameterActionScope<ParameterList> group(*this, "Clearing the list");
    // Going from last to first, no removal shifts an entry still to be removed, and each one is
    // reported at its true index.
    for (int i = Count() - 1; i >= 0; --i) RemoveAt(i);
    // If a removal throws, this is not reached and the group's destructor cancels it.
    group.Complete();
}

void ParameterList::OnParameterMoved(const IParameterPtr& parameter, int oldIndex, int newIndex) {
    if (moved_.IsEmpty()) return;
    moved_.Invoke(*GetParameterMoveArgs(parameter, oldIndex, newIndex));
}

std::unique_ptr<IndexedParameterMoveArgs> ParameterList::GetParameterMoveArgs(const IParameterPtr& parameter,
                                                                              int oldIndex, int newIndex) {
    return std::make_unique<IndexedParameterMoveArgs>(parameter.get(), oldIndex, newIndex);
}

}  // namespace Tarnwell::Names::Parameters
