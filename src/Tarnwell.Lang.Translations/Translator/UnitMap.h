#pragma once
#include <algorithm>
#include <compare>
#include <concepts>
#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "TranslatorSupport.h"

namespace Tarnwell::Lang::Translations {

// What the translator needs of a unit type: a total order, which keys every table, and a text for
// its messages.
template <typename Spec>
concept TranslationUnit = std::three_way_comparable<Spec> && requires(const Spec& unit) {
    { unit.ToString() } -> std::convertible_to<std::string>;
};

namespace Detail::Translator {

template <typename Spec>
bool UnitLess(const Spec& a, const Spec& b) {
    return std::compare_three_way{}(a, b) < 0;
}
template <typename Spec>
bool UnitEqual(const Spec& a, const Spec& b) {
    return std::compare_three_way{}(a, b) == 0;
}

// Orders pointers to units by the units they point to.
template <typename Spec>
struct PointeeLess {
    bool operator()(const Spec* a, const Spec* b) const { return UnitLess(*a, *b); }
};

inline constexpr std::size_t NotFound = static_cast<std::size_t>(-1);

// The position of unit among items sorted ascending by key(item), or NotFound.
template <typename Spec, typename Item, typename Key>
std::size_t FindUnit(std::span<const Item> items, const Spec& unit, Key key) {
    auto it = std::lower_bound(items.begin(), items.end(), unit,
                               [&](const Item& item, const Spec& u) { return UnitLess(*key(item), u); });
    if (it == items.end() || UnitLess(unit, *key(*it))) return NotFound;
    return static_cast<std::size_t>(it - items.begin());
}

}  // namespace Detail::Translator

// A read-only map keyed by units in their ascending order, one entry per distinct unit. Units are
// referred to, not copied: they must outlive the map.
template <typename Spec, typename V>
class UnitMap {
public:
    using value_type = std::pair<const Spec*, V>;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    UnitMap() = default;
    // The entries must be in ascending unit order without repeats.
    explicit UnitMap(std::vector<value_type> sorted) : entries_(std::move(sorted)) {}

    std::size_t size() const noexcept { return entries_.size(); }
    bool empty() const noexcept { return entries_.empty(); }
    const_iterator begin() const noexcept { return entries_.begin(); }
    const_iterator end() const noexcept { return entries_.end(); }

    // The value of the unit equal to unit, or null.
    const V* find(const Spec& unit) const {
        std::size_t i = Detail::Translator::FindUnit(std::span<const value_type>(entries_), unit,
                                                     [](const value_type& e) { return e.first; });
        return i == Detail::Translator::NotFound ? nullptr : &entries_[i].second;
    }
    bool contains(const Spec& unit) const { return find(unit) != nullptr; }
    // The value of the unit equal to unit; a unit that is not there raises std::out_of_range.
    const V& at(const Spec& unit) const {
        if (const V* v = find(unit)) return *v;
        Detail::Translator::ThrowNotFound(unit.ToString());
    }

private:
    std::vector<value_type> entries_;
};

}  // namespace Tarnwell::Lang::Translations
