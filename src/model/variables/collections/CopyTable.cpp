/*
 * Indexes the copies of one principal by the domain that holds them, in two parallel vectors that
 * are searched linearly. The domains own the copies, so the table files and drops pointers and
 * frees nothing. The two Resolve methods look up a copy first and make a missing one through the
 * owning domain or space; they rely on that addition to file the copy here before they return.
 */
#include "model/variables/collections/CopyTable.h"

#include <stdexcept>

#include "model/variables/graph/Check.h"
#include "model/variables/graph/Variable.h"
#include "model/variables/graph/VariableDomain.h"
#include "model/variables/graph/VariableSpace.h"
#include "model/variables/graph/VariableSystem.h"

namespace Tarnwell::Names::Variables {

template <class T>
T* CopyTable<T>::Item(const VariableDomain* domain) const {
    if (!entries_) return nullptr;
    const auto& d = entries_->domains;
    for (std::size_t i = 0; i < d.size(); ++i)
        if (d[i] == domain) return entries_->copies[i];
    return nullptr;
}

template <class T>
std::span<T* const> CopyTable<T>::Copies() const {
    if (!entries_) return {};
    return entries_->copies;
}

template <class T>
void CopyTable<T>::CopyTo(std::span<T*> array, std::size_t start) const {
    std::size_t i = start;
    for (T* c : Copies()) {
        if (i >= array.size()) throw std::out_of_range("Index was outside the bounds of the array.");
        array[i++] = c;
    }
}

template <class T>
void CopyTable<T>::CallAdding(VariableDomain& domain, T& copy) {
    OnAdding(copy);
    if (!entries_) entries_ = std::make_unique<Entries>();
    // The check comes before either push, so a duplicate domain leaves both vectors as they were.
    if (Item(&domain)) throw std::invalid_argument("An item with the same key has already been added.");
    // The copy is brought level with its principal before it is filed; CallRemoved undoes this one
    // step while the principal is still complete.
    if (principal_->IsComplete()) copy.SetComplete();
    entries_->domains.push_back(&domain);
    entries_->copies.push_back(&copy);
}

template <class T>
void CopyTable<T>::CallRemoved(VariableDomain& domain, T& copy) {
    if (entries_) {
        auto& d = entries_->domains;
        for (std::size_t i = 0; i < d.size(); ++i) {
            if (d[i] != &domain) continue;
            if (principal_->IsComplete()) copy.UnsetComplete();
            // Both vectors get the same move, so index i keeps pairing a domain with its copy.
            // Removing position 0 of three leaves the former third at 0.
            d[i] = d.back();
            d.pop_back();
            entries_->copies[i] = entries_->copies.back();
            entries_->copies.pop_back();
            break;
        }
    }
    OnRemoved(copy);
}

template <class T>
void CopyTable<T>::SetComplete() {
    // A copy's hooks may change the table; walk a snapshot.
    std::vector<T*> copies(Copies().begin(), Copies().end());
    for (T* c : copies) c->SetComplete();
}

template <class T>
void CopyTable<T>::UnsetComplete() {
    std::vector<T*> copies(Copies().begin(), Copies().end());
    for (T* c : copies) c->UnsetComplete();
}

VariableSpace& VariableSpacePart::Resolve(VariableDomain& domain) {
    if (VariableSpace* copy = Item(&domain)) return *copy;
    ChangeScope scope(domain.System());
    VariableSpace& added = domain.AddSpace(domain.CreateSpace(Principal().Named()));
    // AddSpace must have filed the new space under this domain; otherwise the next Resolve would
    // make a second copy.
    Check(Item(&domain) == &added);
    return added;
}

Variable& VariablePart::Resolve(VariableDomain& domain) {
    if (Variable* copy = Item(&domain)) return *copy;
    VariableSpace* space = Principal().Space();
    Check(space && space->Partial());
    ChangeScope scope(domain.System());
    // The space's copy is resolved first because it both creates the variable and receives it.
    VariableSpace& copySpace = space->Partial()->Resolve(domain);
    Variable& added = copySpace.AddVariable(copySpace.CreateVariable(*Principal().Named()));
    Check(Item(&domain) == &added);
    return added;
}

template class CopyTable<VariableSpace>;
template class CopyTable<Variable>;
template class CopyTable<VariableArgument>;

}  // namespace Tarnwell::Names::Variables

