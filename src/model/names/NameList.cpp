/*
 * Keeps items in order and finds them by name or by address through two hash tables beside the
 * vector. Changes to the list update the vector and the name table first and raise their event
 * afterwards, so handlers see the new state. Positions are renewed lazily: a change lowers
 * validPositions_, and the next lookup that needs more rewrites the rest. Renames arrive from the
 * members through three handlers, which refuse names already taken, keep the name table in step
 * and pass the event on with the member's index.
 */
#include "model/names/NameList.h"

#include <algorithm>
#include <stdexcept>

namespace Tarnwell::Names {

namespace {
const char* const ArgumentMessage = "Value does not fall within the expected range.";
const char* const RangeMessage = "Index was out of range. Must be non-negative and less than the size of the collection.";
}  // namespace

// The handlers are kept in fields so that the same ones serve for subscribing and for removal.
// While this constructor runs, the object's class is NameList, so their markers do not reflect a
// derived class.
NameList::NameList()
    : memberProbing_(Bind<NameProbeArgs>(static_cast<INameCollection*>(this), [this](NameProbeArgs& p) { MemberProbing(p); })),
      memberChanging_(Bind<NameChangeArgs>(static_cast<INameCollection*>(this), [this](NameChangeArgs& c) { MemberChanging(c); })),
      memberChanged_(Bind<NameChangeArgs>(static_cast<INameCollection*>(this), [this](NameChangeArgs& c) { MemberChanged(c); })) {}

NameList::~NameList() {
    // Calls into the members, so they must still exist; no removal is announced.
    for (INamed* item : items_) {
        item->RemoveNameProbing(memberProbing_);
        item->RemoveNameChanging(memberChanging_);
        item->RemoveNameChanged(memberChanged_);
    }
}

INamed* NameList::Find(const Name& name) const {
    int i = IndexOf(name);
    return i < 0 ? nullptr : items_[static_cast<std::size_t>(i)];
}

void NameList::ForEach(const std::function<void(INamed*)>& fn) const {
    // Walks the vector itself, so fn must not add or remove members.
    for (INamed* item : items_) fn(item);
}

void NameList::CheckIndex(int index, bool allowEnd) const {
    // With three members, 0 to 2 pass, and 3 passes just where an insertion at the end is meant.
    if (index < 0 || index > Count() || (index == Count() && !allowEnd)) throw std::out_of_range(RangeMessage);
}

INamed* NameList::At(int index) const {
    CheckIndex(index, false);
    return items_[static_cast<std::size_t>(index)];
}

int NameList::LinearIndexOf(const Name& name) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->GetName() == name) return static_cast<int>(i);
    return -1;
}

int NameList::IndexOf(const Name& name) const {
    // During a rename the table still holds the old name after the member has taken the new one,
    // so a hit counts only if the member bears the name now.
    auto it = byName_.find(name);
    if (it != byName_.end() && it->second->GetName() == name)
        if (int i = IndexOf(it->second); i >= 0) return i;
    // A member being renamed has its new name before the table does.
    for (INamed* r : renaming_)
        if (r->GetName() == name)
            if (int i = IndexOf(r); i >= 0) return i;
    // With no table entry the answer is -1 without a scan, which keeps adding new names fast; an
    // entry that failed the check leads to a search by current names.
    return it == byName_.end() ? -1 : LinearIndexOf(name);
}

int NameList::IndexOf(const INamed* item) const {
    // An entry at or above validPositions_ may be out of date. After a removal at index 1 of five
    // members, index 0 is still answered directly, while a lookup of a later one rewrites 1 to 3.
    auto it = positions_.find(item);
    if (it != positions_.end() && it->second < validPositions_ && items_[it->second] == item)
        return static_cast<int>(it->second);
    // Indices shifted by an insertion, removal or move are renewed from the first one shifted.
    for (std::size_t i = validPositions_; i < items_.size(); ++i) positions_[items_[i]] = i;
    validPositions_ = items_.size();
    it = positions_.find(item);
    return it != positions_.end() && items_[it->second] == item ? static_cast<int>(it->second) : -1;
}

// Expects the item to be out of items_ already; from is the index it had.
void NameList::Forget(INamed* item, std::size_t from) {
    positions_.erase(item);
    validPositions_ = std::min(validPositions_, from);
    auto it = byName_.find(item->GetName());
    // Set makes no name check, so the entry may belong to another member of equal name and must
    // then stay.
    if (it != byName_.end() && it->second == item) byName_.erase(it);
    std::erase(renaming_, item);
}

int NameList::Add(INamed* item) {
    // A null item is refused before its name is read, and nothing has changed yet when this
    // throws.
    if (!item || IndexOf(item->GetName()) >= 0) throw std::invalid_argument(ArgumentMessage);
    items_.push_back(item);
    byName_[item->GetName()] = item;
    int i = Count() - 1;
    OnNameAdded(*GetNameEventArgs(item, i));
    return i;
}

void NameList::Insert(int index, INamed* item) {
    if (!item || IndexOf(item->GetName()) >= 0) throw std::invalid_argument(ArgumentMessage);
    CheckIndex(index, true);
    items_.insert(items_.begin() + index, item);
    byName_[item->GetName()] = item;
    validPositions_ = std::min(validPositions_, static_cast<std::size_t>(index));
    OnNameAdded(*GetNameEventArgs(item, index));
}

// An item that is not a member is ignored, whereas RemoveAt throws for a bad index.
void NameList::Remove(INamed* item) {
    int i = IndexOf(item);
    if (i < 0) return;
    items_.erase(items_.begin() + i);
    Forget(item, static_cast<std::size_t>(i));
    OnNameRemoved(*GetNameEventArgs(item, i));
}

void NameList::RemoveAt(int index) {
    INamed* item = At(index);
    items_.erase(items_.begin() + index);
    Forget(item, static_cast<std::size_t>(index));
    OnNameRemoved(*GetNameEventArgs(item, index));
}

void NameList::Set(int index, INamed* item) {
    INamed* old = At(index);
    if (old == item) return;
    if (!item) throw std::invalid_argument(ArgumentMessage);
    items_.erase(items_.begin() + index);
    Forget(old, static_cast<std::size_t>(index));
    OnNameRemoved(*GetNameEventArgs(old, index));
    // Handlers of the removal may have changed the list, so the index is checked again. The end is
    // allowed because replacing the last member leaves index equal to Count().
    CheckIndex(index, true);
    items_.insert(items_.begin() + index, item);
    byName_[item->GetName()] = item;
    validPositions_ = std::min(validPositions_, static_cast<std::size_t>(index));
    OnNameAdded(*GetNameEventArgs(item, index));
}

void NameList::Clear() {
    if (items_.empty()) return;
    OnClearing(EventArgs::Empty());
    // Going from the end avoids shifting members; the test against Count() covers handlers that
    // remove further ones.
    for (int i = Count() - 1; i >= 0; --i)
        if (i < Count()) RemoveAt(i);
    OnCleared(EventArgs::Empty());
}

// The target is the index after the move: Move(0, 2) turns a, b, c, d into b, c, a, d.
void NameList::Move(int from, int to) {
    if (from == to) return;
    if (from > to) {
        if (from >= Count() || to < 0) throw std::invalid_argument(ArgumentMessage);
        INamed* moved = items_[static_cast<std::size_t>(from)];
        // The ranges overlap to the right, so the shift must run from the back: Move(3, 1) turns
        // a, b, c, d into a, d, b, c.
        std::move_backward(items_.begin() + to, items_.begin() + from, items_.begin() + from + 1);
        items_[static_cast<std::size_t>(to)] = moved;
    } else {
        if (from < 0 || to >= Count()) throw std::invalid_argument(ArgumentMessage);
        INamed* moved = items_[static_cast<std::size_t>(from)];
        std::move(items_.begin() + from + 1, items_.begin() + to + 1, items_.begin() + from);
        items_[static_cast<std::size_t>(to)] = moved;
    }
    // Members below the lower of the two indices have not moved, so their positions stay valid.
    validPositions_ = std::min(validPositions_, static_cast<std::size_t>(std::min(from, to)));
    OnNameMoved(*GetNameMoveArgs(items_[static_cast<std::size_t>(to)], from, to));
}

std::unique_ptr<IndexedNameEventArgs> NameList::GetNameEventArgs(INamed* item, int index) {
    return std::make_unique<IndexedNameEventArgs>(item, index);
}
std::unique_ptr<IndexedNameChangeArgs> NameList::GetNameChangeArgs(INamed* item, int index, const Name& oldName,
                                                                   const Name& newName) {
    return std::make_unique<IndexedNameChangeArgs>(item, index, oldName, newName);
}
std::unique_ptr<IndexedNameProbeArgs> NameList::GetNameProbeArgs(INamed* item, int index, const Name& oldName,
                                                                 const Name& newName) {
    return std::make_unique<IndexedNameProbeArgs>(item, index, oldName, newName);
}
std::unique_ptr<IndexedNameMoveArgs> NameList::GetNameMoveArgs(INamed* item, int oldIndex, int newIndex) {
    return std::make_unique<IndexedNameMoveArgs>(item, oldIndex, newIndex);
}

// An override must call this one, or the list will not follow the item's renames. Subscribing
// comes first, so a rename made by a nameAdded_ handler is already seen.
void NameList::OnNameAdded(IndexedNameEventArgs& e) {
    e.Item->AddNameProbing(memberProbing_);
    e.Item->AddNameChanging(memberChanging_);
    e.Item->AddNameChanged(memberChanged_);
    nameAdded_.Invoke(e);
}

void NameList::OnNameRemoved(IndexedNameEventArgs& e) {
    e.Item->RemoveNameProbing(memberProbing_);
    e.Item->RemoveNameChanging(memberChanging_);
    e.Item->RemoveNameChanged(memberChanged_);
    nameRemoved_.Invoke(e);
}

void NameList::MemberProbing(NameProbeArgs& p) {
    if (!p.Accepted) return;
    // A name held by a member is refused here without asking the list's own handlers.
    if (!(p.NewName == p.OldName) && IndexOf(p.NewName) >= 0) {
        p.Accepted = false;
        return;
    }
    auto q = GetNameProbeArgs(p.Item, IndexOf(p.OldName), p.OldName, p.NewName);
    OnNameProbing(*q);
    // The list's handlers judged a separate argument object, so their verdict is copied back to
    // the member's probe.
    p.Accepted = q->Accepted;
}

void NameList::MemberChanging(NameChangeArgs& c) {
    // From here until MemberChanged, IndexOf can find the item by its new name although the table
    // has the old one.
    renaming_.push_back(c.Item);
    OnNameChanging(*GetNameChangeArgs(c.Item, IndexOf(c.OldName), c.OldName, c.NewName));
}

void NameList::MemberChanged(NameChangeArgs& c) {
    if (auto r = std::find(renaming_.begin(), renaming_.end(), c.Item); r != renaming_.end()) renaming_.erase(r);
    if (!(c.OldName == c.NewName)) {
        auto old = byName_.find(c.OldName);
        // The old entry goes only if it is still this item's, and the new one is set before the
        // event, so handlers can look up the new name.
        if (old != byName_.end() && old->second == c.Item) byName_.erase(old);
    }
    byName_[c.NewName] = c.Item;
    OnNameChanged(*GetNameChangeArgs(c.Item, IndexOf(c.NewName), c.OldName, c.NewName));
}

NameWaiters& NameList::Waiters() {
    if (!waiters_) waiters_ = std::make_unique<NameWaiters>(*this);
    return *waiters_;
}

}  // namespace Tarnwell::Names
