#pragma once
#include <any>
#include <utility>
#include <vector>

namespace Tarnwell::Names {

// Data that other components attach to a named item, each under a key object of its own.
// Items carry few entries, so a small vector searched in order serves.
class NameContext {
public:
    using Key = const void*;

    std::any* Find(Key key) {
        for (auto& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    const std::any* Find(Key key) const { return const_cast<NameContext*>(this)->Find(key); }
    bool Contains(Key key) const { return Find(key) != nullptr; }
    void Set(Key key, std::any value) {
        if (std::any* v = Find(key)) *v = std::move(value);
        else {
            // A variable's name takes its adapter's entry and those of its collections one after
            // the other: room for them at once spares the steps of growing through one and two.
            if (entries_.capacity() == 0) entries_.reserve(4);
            entries_.emplace_back(key, std::move(value));
        }
    }
    bool Remove(Key key) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->first == key) {
                entries_.erase(it);
                return true;
            }
        return false;
    }
    std::size_t Count() const { return entries_.size(); }

private:
    std::vector<std::pair<Key, std::any>> entries_;
};

}  // namespace Tarnwell::Names
