#pragma once
#include <algorithm>
#include <vector>

namespace Tarnwell::Diagrams::Collections::Extensions {

// Removes the first occurrence of each item, in the items' order.
template <class T, class Range>
void RemoveRange(std::vector<T>& list, const Range& items) {
    for (const auto& item : items) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it != list.end()) list.erase(it);
    }
}

}  // namespace Tarnwell::Diagrams::Collections::Extensions
