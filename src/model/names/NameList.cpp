#include "model/names/NameList.h"

#include <stdexcept>

namespace Tarnwell::Names {

namespace {
const char* const ArgumentMessage = "Value does not fall within the expected range.";
const char* const RangeMessage = "Index was out of range. Must be non-negative and less than the size of the collection.";
}  // namespace

NameList::NameList()
    : memberProbing_(Bind<NameProbeArgs>(static_cast<INameCollection*>(this), [this](NameProbeArgs& p) { MemberProbing(p); })),
      memberChanging_(Bind<NameChangeArgs>(static_cast<INameCollection*>(this), [this](NameChangeArgs& c) { MemberChanging(c); })),
      memberChanged_(Bind<NameChangeArgs>(static_cast<INameCollection*>(this), [this](NameChangeArgs& c) { MemberChanged(c); })) {}

NameList::~NameList() {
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
    for (INamed* item : items_) fn(item);
}

void NameList::CheckIndex(int index, bool allowEnd) const {
    if (index < 0 || index > Count() || (index == Count() && !allowEnd)) throw std::out_of_range(RangeMessage);
}

INamed* NameList::At(int index) const {
    CheckIndex(index, false);
    return items_[static_cast<std::size_t>(index)];
}

int NameList::IndexOf(const Name& name) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->GetName() == name) return static_cast<int>(i);
    return -1;
}

int NameList::IndexOf(const INamed* item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == item) return static_cast<int>(i);
    return -1;
}

int NameList::Add(INamed* item) {
    if (!item || IndexOf(item->GetName()) >= 0) throw std::invalid_argument(ArgumentMessage);
    items_.push_back(item);
    int i = Count() - 1;
    OnNameAdded(*GetNameEventArgs(item, i));
    return i;
}

void NameList::Insert(int index, INamed* item) {
    if (!item || IndexOf(item->GetName()) >= 0) throw std::invalid_argument(ArgumentMessage);
    CheckIndex(index, true);
    items_.insert(items_.begin() + index, item);
    OnNameAdded(*GetNameEventArgs(item, index));
}

void NameList::Remove(INamed* item) {
    int i = IndexOf(item);
    if (i < 0) return;
    items_.erase(items_.begin() + i);
    OnNameRemoved(*GetNameEventArgs(item, i));
}

void NameList::RemoveAt(int index) {
    INamed* item = At(index);
    items_.erase(items_.begin() + index);
    OnNameRemoved(*GetNameEventArgs(item, index));
}

void NameList::Set(int index, INamed* item) {
    INamed* old = At(index);
    if (old == item) return;
    if (!item) throw std::invalid_argument(ArgumentMessage);
    items_.erase(items_.begin() + index);
    OnNameRemoved(*GetNameEventArgs(old, index));
    CheckIndex(index, true);
    items_.insert(items_.begin() + index, item);
    OnNameAdded(*GetNameEventArgs(item, index));
}

void NameList::Clear() {
    if (items_.empty()) return;
    OnClearing(EventArgs::Empty());
    for (int i = Count() - 1; i >= 0; --i)
        if (i < Count()) RemoveAt(i);
    OnCleared(EventArgs::Empty());
}

void NameList::Move(int from, int to) {
    if (from == to) return;
    if (from > to) {
        if (from >= Count() || to < 0) throw std::invalid_argument(ArgumentMessage);
        INamed* moved = items_[static_cast<std::size_t>(from)];
        std::move_backward(items_.begin() + to, items_.begin() + from, items_.begin() + from + 1);
        items_[static_cast<std::size_t>(to)] = moved;
    } else {
        if (from < 0 || to >= Count()) throw std::invalid_argument(ArgumentMessage);
        INamed* moved = items_[static_cast<std::size_t>(from)];
        std::move(items_.begin() + from + 1, items_.begin() + to + 1, items_.begin() + from);
        items_[static_cast<std::size_t>(to)] = moved;
    }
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
    if (!(p.NewName == p.OldName) && IndexOf(p.NewName) >= 0) {
        p.Accepted = false;
        return;
    }
    auto q = GetNameProbeArgs(p.Item, IndexOf(p.OldName), p.OldName, p.NewName);
    OnNameProbing(*q);
    p.Accepted = q->Accepted;
}

void NameList::MemberChanging(NameChangeArgs& c) {
    OnNameChanging(*GetNameChangeArgs(c.Item, IndexOf(c.OldName), c.OldName, c.NewName));
}

void NameList::MemberChanged(NameChangeArgs& c) {
    OnNameChanged(*GetNameChangeArgs(c.Item, IndexOf(c.NewName), c.OldName, c.NewName));
}

}  // namespace Tarnwell::Names
