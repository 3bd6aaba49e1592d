#pragma once
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "model/names/INamed.h"
#include "model/variables/graph/VariableEvents.h"

namespace Tarnwell::Names::Variables {

// A collection of domains, spaces or arguments keyed by a named item: the domain's name
// domain, the name space that a space mirrors, or the named item of an argument's variable.
// It indexes members it does not own, enumerates them in the order of their addition (a
// removal moves the last member into the gap) and raises the paired events of its members.
// The collections of a graph (and the system's domain collection) set their members'
// registered flag; those of a space do not.
template <class T>
class KeyedCollection : public MemberEvents<T> {
public:
    explicit KeyedCollection(bool registers) : registers_(registers) {}
    KeyedCollection(const KeyedCollection&) = delete;
    KeyedCollection& operator=(const KeyedCollection&) = delete;
    virtual ~KeyedCollection() = default;

    int Count() const { return static_cast<int>(members_.size()); }
    // The member filed under key, or null.
    T* Item(const INamed* key) const;
    bool Contains(const INamed* key) const { return Item(key) != nullptr; }
    // Writes the members from start on; std::out_of_range past the end, after the earlier ones.
    void CopyTo(std::span<T*> array, std::size_t start) const;
    const std::vector<T*>& Members() const { return members_; }
    auto begin() const { return members_.begin(); }
    auto end() const { return members_.end(); }

    // Raises the adding event, then files the member; std::invalid_argument when its key is
    // filed already.
    void CallAdding(T& member);
    // Takes the member out, then raises the removed event.
    void CallRemoved(T& member);
    void CallRangeAdding(std::span<T* const> range);
    void CallRangeRemoved(std::span<T* const> range);

private:
    void Insert(T& member);
    void Erase(T& member);

    bool registers_;
    std::vector<T*> members_;
    std::unordered_map<const INamed*, std::size_t> index_;
};

using VariableDomainInteg = KeyedCollection<VariableDomain>;
using VariableSpaceInteg = KeyedCollection<VariableSpace>;
using VariableArgumentInteg = KeyedCollection<VariableArgument>;

extern template class KeyedCollection<VariableDomain>;
extern template class KeyedCollection<VariableSpace>;
extern template class KeyedCollection<VariableArgument>;

}  // namespace Tarnwell::Names::Variables
