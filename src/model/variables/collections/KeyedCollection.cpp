/*
 * Keeps members in a dense vector, with a hash index from each member's key to its position there.
 * Insert and Erase are the two places that change the pair, and the Call methods wrap them in
 * events: adding is raised before the member can be found, removed after it no longer can. A
 * member's key must stay the same while it is filed, since Erase computes it again to find the
 * entry.
 */
#include "model/variables/collections/KeyedCollection.h"

#include <stdexcept>

#include "model/variables/graph/Variable.h"
#include "model/variables/graph/VariableArgument.h"
#include "model/variables/graph/VariableDomain.h"
#include "model/variables/graph/VariableSpace.h"

namespace Tarnwell::Names::Variables {

namespace {
const INamed* KeyOf(const VariableDomain& d) { return &d.NameDomain(); }
const INamed* KeyOf(const VariableSpace& s) { return &s.Named(); }
const INamed* KeyOf(const VariableArgument& a) { return a.GetVariable().Named(); }
}  // namespace

template <class T>
T* KeyedCollection<T>::Item(const INamed* key) const {
    if (!key) return nullptr;
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : members_[it->second];
}

template <class T>
void KeyedCollection<T>::CopyTo(std::span<T*> array, std::size_t start) const {
    for (std::size_t i = 0; i < members_.size(); ++i) {
        if (start + i >= array.size()) throw std::out_of_range("Index was outside the bounds of the array.");
        array[start + i] = members_[i];
    }
}

template <class T>
void KeyedCollection<T>::Insert(T& member) {
    const INamed* key = KeyOf(member);
    // The position stored is the one push_back is about to fill; a duplicate key throws before the
    // vector or the registered flag changes.
    if (!index_.emplace(key, members_.size()).second)
        throw std::invalid_argument("An item with the same key has already been added.");
    members_.push_back(&member);
    if (registers_) member.SetRegistered(true);
}

template <class T>
void KeyedCollection<T>::Erase(T& member) {
    auto it = index_.find(KeyOf(member));
    // A different member filed under the same key is left in place.
    if (it == index_.end() || members_[it->second] != &member) return;
    const std::size_t at = it->second;
    index_.erase(it);
    // The last member fills the gap and its index entry follows. Erasing B from A, B, C gives A,
    // C, with C's position changed from 2 to 1.
    if (at + 1 != members_.size()) {
        members_[at] = members_.back();
        index_[KeyOf(*members_[at])] = at;
    }
    members_.pop_back();
    if (registers_) member.SetRegistered(false);
}

template <class T>
void KeyedCollection<T>::CallAdding(T& member) {
    this->Raise(MemberEvent::Adding, member);
    Insert(member);
}

template <class T>
void KeyedCollection<T>::CallRemoved(T& member) {
    Erase(member);
    this->Raise(MemberEvent::Removed, member);
}

template <class T>
void KeyedCollection<T>::CallRangeAdding(std::span<T* const> range) {
    this->Raise(MemberRangeEvent::RangeAdding, range);
    for (T* m : range) Insert(*m);
}

template <class T>
void KeyedCollection<T>::CallRangeRemoved(std::span<T* const> range) {
    for (T* m : range) Erase(*m);
    this->Raise(MemberRangeEvent::RangeRemoved, range);
}

template class KeyedCollection<VariableDomain>;
template class KeyedCollection<VariableSpace>;
template class KeyedCollection<VariableArgument>;

}  // namespace Tarnwell::Names::Variables
