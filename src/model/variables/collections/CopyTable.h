#pragma once
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "model/variables/graph/VariableEvents.h"

namespace Tarnwell::Names::Variables {

// The copies of one principal space, variable or argument in the sub-model domains, at most
// one per domain. It indexes copies that their domains own. The table is made on the first
// copy; a copy added while the principal is complete is made complete once, and removing it
// takes that back.
template <class T>
class CopyTable {
public:
    explicit CopyTable(T& principal) : principal_(&principal) {}
    CopyTable(const CopyTable&) = delete;
    CopyTable& operator=(const CopyTable&) = delete;
    virtual ~CopyTable() = default;

    T& Principal() const { return *principal_; }
    int Count() const { return entries_ ? static_cast<int>(entries_->copies.size()) : 0; }
    // The copy in domain, or null.
    T* Item(const VariableDomain* domain) const;
    // The copies, in the order of their addition (a removal moves the last one into the gap).
    std::span<T* const> Copies() const;
    void CopyTo(std::span<T*> array, std::size_t start) const;

    void CallAdding(VariableDomain& domain, T& copy);
    void CallRemoved(VariableDomain& domain, T& copy);
    // Make every copy complete or incomplete once, following its principal.
    void SetComplete();
    void UnsetComplete();

    void OnAdding(T& copy) { channel_.Raise(MemberEvent::Adding, &copy); }
    void OnAdded(T& copy) { channel_.Raise(MemberEvent::Added, &copy); }
    void OnRemoving(T& copy) { channel_.Raise(MemberEvent::Removing, &copy); }
    void OnRemoved(T& copy) { channel_.Raise(MemberEvent::Removed, &copy); }
    // Adding, Added, Removing or Removed.
    Events::Subscription Subscribe(MemberEvent kind, std::function<void(MemberEventArgs<T>&)> fn) {
        return channel_.Subscribe(kind, std::move(fn));
    }

private:
    struct Entries {
        std::vector<VariableDomain*> domains;
        std::vector<T*> copies;
    };
    T* principal_;
    std::unique_ptr<Entries> entries_;
    MemberEventChannel<T> channel_;
};

// The copies of a principal space; Resolve makes a missing one.
class VariableSpacePart : public CopyTable<VariableSpace> {
public:
    using CopyTable::CopyTable;
    // The copy in domain; a missing one is made by the domain's space factory and added to it.
    VariableSpace& Resolve(VariableDomain& domain);
};

// The copies of a principal variable; Resolve makes a missing one.
class VariablePart : public CopyTable<Variable> {
public:
    using CopyTable::CopyTable;
    // The copy in domain; a missing one is made in the copy of the variable's space (resolved
    // first) and added to that space.
    Variable& Resolve(VariableDomain& domain);
};

using ArgumentPart = CopyTable<VariableArgument>;

extern template class CopyTable<VariableSpace>;
extern template class CopyTable<Variable>;
extern template class CopyTable<VariableArgument>;

}  // namespace Tarnwell::Names::Variables
