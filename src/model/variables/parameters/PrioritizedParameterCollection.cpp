/*
 * Keeps parameters ordered by priority and then by name, and finds them by binary search on that
 * pair. Adding looks up the slot, stores the entry with a watch on its priority, and only then
 * notifies. Rename and priority handlers both feed one routine, which finds the entry under its
 * old key, repositions it under the new one and raises the matching event, followed by a conflict
 * report if another entry holds the same key. Lookups rely on the sort order, so a key change has
 * to be handled before later searches can be trusted.
 */
#include "model/variables/parameters/PrioritizedParameterCollection.h"

#include <functional>
#include <stdexcept>

namespace Tarnwell::Names::Parameters {

namespace {
const IPrioritizedParameter* Prioritized(const IParameter* p) { return dynamic_cast<const IPrioritizedParameter*>(p); }
}  // namespace

// The watch handlers capture this, and a parameter shared with other owners can outlive the
// collection, so the watches must go with it.
PrioritizedParameterCollection::~PrioritizedParameterCollection() { priorityWatches_.clear(); }

int PrioritizedParameterCollection::Compare(const Key& a, const Key& b) {
    // Lower priorities come first. Comparing instead of subtracting avoids overflow for values
    // that lie far apart.
    if (a.priority != b.priority) return a.priority < b.priority ? -1 : 1;
    return NamePath::Compare(a.name, b.name);
}

PrioritizedParameterCollection::Key PrioritizedParameterCollection::KeyAt(int index) const {
    const IParameter* p = Item(index).get();
    // The cast result is used unchecked, so a stored entry must implement IPrioritizedParameter;
    // InsertPrioritized takes no other kind.
    return {Prioritized(p)->ParameterPriority(), p->ParameterName()};
}

int PrioritizedParameterCollection::Search(const Key& key) const {
    return BinarySearch(0, Count() - 1, [&](int i) { return Compare(KeyAt(i), key); });
}

// The parameter's own entries are read under key (its old key during a change).
int PrioritizedParameterCollection::Find(const IParameter* parameter, const Key& key) const {
    // During a change the parameter already returns its new key while still sitting in its old
    // place. With priorities 1, 5, 9 and the middle one now 20, plain reads would give 1, 20, 9,
    // which is unsorted; substituting the old key restores 1, 5, 9 for the search.
    auto keyAt = [&](int i) { return Item(i).get() == parameter ? key : KeyAt(i); };
    int found = BinarySearch(0, Count() - 1, [&](int i) { return Compare(keyAt(i), key); });
    if (found < 0) return -1;
    auto equal = [&](int i) { return Compare(keyAt(i), key) == 0; };
    // The search may land on any of several entries with an equal key, so the neighbours on both
    // sides are checked for the object itself.
    for (int i = found; i >= 0 && equal(i); --i)
        if (Item(i).get() == parameter) return i;
    for (int i = found + 1; i < Count() && equal(i); ++i)
        if (Item(i).get() == parameter) return i;
    return -1;
}

int PrioritizedParameterCollection::IndexOf(const IParameter* parameter) const {
    const IPrioritizedParameter* p = Prioritized(parameter);
    if (!p) return -1;
    return Find(parameter, {p->ParameterPriority(), parameter->ParameterName()});
}

int PrioritizedParameterCollection::SearchName(const NamePathPtr& name, int lo, int hi) const {
    if (lo > hi) return -1;
    std::int32_t priority = KeyAt(lo).priority;
    // Names are sorted only within one priority. Equal priorities at both ends mean the whole
    // range shares that priority, so a binary search by name is valid; otherwise the range is
    // halved. Priorities 1, 1, 2, 2 split into 0..1 and 2..3, and a single entry always ends the
    // recursion.
    if (priority == KeyAt(hi).priority) {
        int found = BinarySearch(lo, hi, [&](int i) { return NamePath::Compare(KeyAt(i).name, name); });
        return found >= 0 ? found : -1;
    }
    int mid = lo + (hi - lo) / 2;
    int left = SearchName(name, lo, mid);
    return left >= 0 ? left : SearchName(name, mid + 1, hi);
}

int PrioritizedParameterCollection::IndexOf(const NamePathPtr& name) const { return SearchName(name, 0, Count() - 1); }

void PrioritizedParameterCollection::InsertPrioritized(int index, std::shared_ptr<IPrioritizedParameter> parameter) {
    InsertEntry(index, parameter);
    // The multimap holds one watch per stored entry, so a parameter added twice has two.
    priorityWatches_.emplace(parameter.get(),
                             Events::Subscribe(*parameter, &IPrioritizedParameter::AddParameterPriorityChanged,
                                               &IPrioritizedParameter::RemoveParameterPriorityChanged,
                                               std::function<void(ParameterReprioritizeArgs&)>(
                                                   [this](ParameterReprioritizeArgs& e) { PriorityChanged(e); })));
}

IParameterPtr PrioritizedParameterCollection::RemovePrioritized(int index) {
    // The watch is looked up before the removal, because afterwards index no longer refers to this
    // entry. Erasing by iterator drops one watch and leaves those of other entries for the same
    // parameter.
    if (auto it = priorityWatches_.find(Item(index).get()); it != priorityWatches_.end()) priorityWatches_.erase(it);
    return RemoveEntry(index);
}

void PrioritizedParameterCollection::ParameterRenamed(ParameterRenameArgs& e) {
    const IPrioritizedParameter* p = Prioritized(e.Parameter);
    if (!p) return;
    std::int32_t priority = p->ParameterPriority();
    KeyChanged(e.Parameter, {priority, e.OldName}, {priority, e.NewName}, true);
}

void PrioritizedParameterCollection::PriorityChanged(ParameterReprioritizeArgs& e) {
    NamePathPtr name = e.Parameter->ParameterName();
    KeyChanged(e.Parameter, {e.OldPriority, name}, {e.NewPriority, name}, false);
}

void PrioritizedParameterCollection::KeyChanged(const IParameter* p, const Key& oldKey, const Key& newKey,
                                                bool rename) {
    int index = Find(p, oldKey);
    Repositioned r{index, index, -1};
    if (index < 0) {
        // Not where the old key puts it: nothing moves, no conflict.
        index = IndexOf(p);
        if (index < 0) return;
        r = {index, index, -1};
    } else {
        // The sign gives the direction of the move: a priority going from 5 to 2 yields -1,
        // towards the front.
        r = Reposition(p, index, Compare(newKey, oldKey), [&](int i) { return Compare(KeyAt(i), newKey); });
    }
    // Both pointers are taken before any event is raised, since a handler may change the
    // collection and shift the indices.
    IParameterPtr parameter = Item(r.newIndex);
    IParameterPtr conflicting = r.conflict >= 0 ? Item(r.conflict) : nullptr;
    if (rename)
        OnParameterRenamed(parameter, oldKey.name, newKey.name, r.oldIndex, r.newIndex);
    else
        OnParameterPriorityChanged(parameter, oldKey.priority, newKey.priority, r.oldIndex, r.newIndex);
    if (conflicting) OnParameterConflicted(parameter, conflicting, r.newIndex, r.conflict);
}

void PrioritizedParameterCollection::OnParameterPriorityChanged(const IParameterPtr& parameter,
                                                                std::int32_t oldPriority, std::int32_t newPriority,
                                                                int oldIndex, int newIndex) {
    if (reprioritized_.IsEmpty()) return;
    reprioritized_.Invoke(*GetParameterReprioritizeArgs(parameter, oldPriority, newPriority, oldIndex, newIndex));
}

std::unique_ptr<IndexedParameterReprioritizeArgs> PrioritizedParameterCollection::GetParameterReprioritizeArgs(
    const IParameterPtr& parameter, std::int32_t oldPriority, std::int32_t newPriority, int oldIndex,
    int newIndex) {
    return std::make_unique<IndexedParameterReprioritizeArgs>(parameter.get(), oldPriority, newPriority, oldIndex,
                                                              newIndex);
}

int PrioritizedParameterList::Add(std::shared_ptr<IPrioritizedParameter> parameter) {
    if (!parameter) throw std::invalid_argument("Value cannot be null. (Parameter 'parameter')");
    int index = Search({parameter->ParameterPriority(), parameter->ParameterName()});
    // A miss returns the complement of the insertion point, so -3 becomes slot 2. On a hit the new
    // parameter goes in front of the equal entry that was found.
    if (index < 0) index = ~index;
    InsertPrioritized(index, parameter);
    OnParameterAdded(parameter, index);
    return index;
}

void PrioritizedParameterList::Remove(const IParameter* parameter) {
    // A null parameter also yields -1, so removing null or an absent parameter does nothing.
    int index = IndexOf(parameter);
    if (index < 0) return;
    IParameterPtr removed = RemovePrioritized(index);
    OnParameterRemoved(removed, index);
}

}  // namespace Tarnwell::Names::Parameters
