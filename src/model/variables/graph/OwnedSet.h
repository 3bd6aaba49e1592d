#pragma once
#include <memory>
#include <span>
#include <unordered_map>

namespace Tarnwell::Names::Variables {

// The children a container owns, found again by address when they are removed.
template <class T>
class OwnedSet {
public:
    T& Adopt(std::unique_ptr<T> item) {
        T& r = *item;
        items_.emplace(&r, std::move(item));
        return r;
    }
    // Gives up ownership of x; null when x is not held here.
    std::unique_ptr<T> Release(const T& x) {
        auto it = items_.find(&x);
        if (it == items_.end()) return nullptr;
        std::unique_ptr<T> p = std::move(it->second);
        items_.erase(it);
        return p;
    }
    bool Contains(const T& x) const { return items_.find(&x) != items_.end(); }
    std::size_t Size() const { return items_.size(); }

private:
    std::unordered_map<const T*, std::unique_ptr<T>> items_;
};

}  // namespace Tarnwell::Names::Variables

namespace Tarnwell::Names::Variables {

// The steps that add members to their container: the container's adding hook, then each
// member's activation, one step over all members before the next, then the added hook.
// Removal mirrors it with deactivation.
template <class T, class Before, class After>
void ActivateMembers(std::span<T* const> members, Before&& before, After&& after) {
    before();
    for (T* m : members) m->OnActivating();
    for (T* m : members) m->SetActive(true);
    for (T* m : members) m->OnActivated();
    after();
}

template <class T, class Before, class After>
void DeactivateMembers(std::span<T* const> members, Before&& before, After&& after) {
    before();
    for (T* m : members) m->OnDeactivating();
    for (T* m : members) m->SetActive(false);
    for (T* m : members) m->OnDeactivated();
    after();
}

}  // namespace Tarnwell::Names::Variables
