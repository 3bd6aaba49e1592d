#pragma once
#include <memory>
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
