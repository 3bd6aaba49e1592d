/*
 * Keeps parameters in name order, so that lookups by name or object can use a binary search. A
 * rename breaks that order until the entry has moved, so ParameterRenamed first finds it under its
 * old name, lets Reposition move it, and only then reports the rename and a possible conflict. The
 * list's Add picks the sorted place and hands it to Insert.
 */
#include "model/variables/parameters/ParameterSortedList.h"

namespace Tarnwell::Names::Parameters {

NamePathPtr ParameterSortedCollection::NameAt(int index, const IParameter* self, const NamePathPtr& selfName) const {
    const IParameterPtr& p = Items()[static_cast<std::size_t>(index)];
    // Lets a renamed entry be read under its old name, where the order still holds. Stored
    // parameters are never null, so a null self matches none and the current names are used.
    return p.get() == self ? selfName : p->ParameterName();
}

int ParameterSortedCollection::Search(const NamePathPtr& name, const IParameter* self,
                                      const NamePathPtr& selfName) const {
    return BinarySearch(0, Count() - 1, [&](int i) { return NamePath::Compare(NameAt(i, self, selfName), name); });
}

int ParameterSortedCollection::IndexOf(const NamePathPtr& name) const { return Search(name, nullptr, nullptr); }

int ParameterSortedCollection::Find(const IParameter* parameter, const NamePathPtr& name) const {
    if (!parameter) return -1;
    int found = Search(name, parameter, name);
    if (found < 0) return -1;
    const auto& items = Items();
    auto equal = [&](int i) { return NamePath::Equals(NameAt(i, parameter, name), name); };
    // The search may land on any of several equal names, so both directions are scanned for the
    // object. In a, b, b, b it lands on index 1; an object at 3 is found by the second loop.
    for (int i = found; i >= 0 && equal(i); --i)
        if (items[static_cast<std::size_t>(i)].get() == parameter) return i;
    for (int i = found + 1; i < Count() && equal(i); ++i)
        if (items[static_cast<std::size_t>(i)].get() == parameter) return i;
    return -1;
}

int ParameterSortedCollection::IndexOf(const IParameter* parameter) const {
    // An absent or null parameter gives plain -1, not the complement of an insertion point.
    return parameter ? Find(parameter, parameter->ParameterName()) : -1;
}

void ParameterSortedCollection::ParameterRenamed(ParameterRenameArgs& e) {
    const IParameter* p = e.Parameter;
    NamePathPtr oldName = e.OldName, newName = e.NewName;
    int index = Find(p, oldName);
    if (index < 0) {
        // Not where the old name puts it: nothing moves, no conflict.
        index = Find(p, p->ParameterName());
        if (index < 0) return;
        IParameterPtr parameter = Item(index);
        OnParameterRenamed(parameter, oldName, newName, index, index);
        return;
    }
    // With a, c, e and a renamed to e, c is passed and the walk stops at the old e: the result is
    // c, e, e with old index 0, new index 1 and conflict 2.
    Repositioned r = Reposition(p, index, NamePath::Compare(newName, oldName),
                                [&](int i) { return NamePath::Compare(Item(i)->ParameterName(), newName); });
    IParameterPtr parameter = Item(r.newIndex);
    // Fetched before the rename is reported, because its handlers may change the list and leave
    // the indexes stale.
    IParameterPtr conflicting = r.conflict >= 0 ? Item(r.conflict) : nullptr;
    OnParameterRenamed(parameter, oldName, newName, r.oldIndex, r.newIndex);
    if (conflicting) OnParameterConflicted(parameter, conflicting, r.newIndex, r.conflict);
}

int ParameterSortedList::Add(IParameterPtr parameter) {
    // A null goes on to Insert, which throws. For a and c, adding b finds -2, whose complement is
    // 1; a name already present puts the new entry in front of the one found.
    int index = parameter ? IndexOf(parameter->ParameterName()) : 0;
    if (index < 0) index = ~index;
    Insert(index, std::move(parameter));
    return index;
}

// The index is not compared with the name order, so the caller must pass the sorted place, as Add
// does; the binary searches rely on it.
void ParameterSortedList::Insert(int index, IParameterPtr parameter) { InsertParameter(index, std::move(parameter)); }

void ParameterSortedList::Remove(const IParameter* parameter) {
    int index = IndexOf(parameter);
    if (index >= 0) RemoveParameter(index);
}

void ParameterSortedList::RemoveAt(int index) { RemoveParameter(index); }

void ParameterSortedList::Clear() {
    if (Count() == 0) return;
    ParameterActionScope<ParameterSortedList> group(*this, "Clearing the list");
    for (int i = Count() - 1; i >= 0; --i) RemoveAt(i);
    group.Complete();
}

}  // namespace Tarnwell::Names::Parameters
