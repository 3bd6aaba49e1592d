#pragma once
#include <algorithm>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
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

// A unit type whose Number() orders its units as its comparison does: sorted by number, its
// units need not be read again for every comparison.
template <typename Spec>
concept NumberOrdered = requires(const Spec& unit) {
    { unit.Number() } -> std::integral;
};

// The distinct units of a listing in ascending order, found by address in one step: an open
// hash of the stored units' addresses. A unit equal to a stored one at another address is found
// by binary search. Immutable once built, so runs on any thread may share it.
template <typename Spec>
class UnitIndex {
public:
    // The listing's distinct units; of equal ones, the first listed. When asked, gives the
    // position of every listed unit's key, except when the listing is the keys themselves
    // (ListingIsKeys): the positions are then left empty, and the listing becomes the keys.
    // Positions are 32 bits, a table of them per listed unit: a listing asking for them must be
    // shorter than 4294967295 units.
    explicit UnitIndex(std::vector<const Spec*> listing, std::vector<std::uint32_t>* positions = nullptr) {
        if (positions && listing.size() >= Empty)
            throw std::length_error("A listing cannot hold more than 4294967294 units.");
        if constexpr (NumberOrdered<Spec>) {
            if (ByCloseNumbers(listing, positions)) return;
            // Numbers far apart: by number and then listing place, in one contiguous array.
            std::vector<std::pair<std::int64_t, std::size_t>> order;
            order.reserve(listing.size());
            for (std::size_t i = 0; i < listing.size(); ++i)
                order.emplace_back(static_cast<std::int64_t>(listing[i]->Number()), i);
            std::sort(order.begin(), order.end());
            keys_.reserve(order.size());
            if (positions) positions->assign(listing.size(), 0);
            for (std::size_t i = 0; i < order.size(); ++i) {
                if (i == 0 || order[i].first != order[i - 1].first) keys_.push_back(listing[order[i].second]);
                if (positions) (*positions)[order[i].second] = static_cast<std::uint32_t>(keys_.size() - 1);
            }
        } else {
            keys_ = listing;
            // Stable, so that the first listing of equal units is the one kept.
            std::stable_sort(keys_.begin(), keys_.end(), PointeeLess<Spec>{});
            keys_.erase(std::unique(keys_.begin(), keys_.end(),
                                    [](const Spec* a, const Spec* b) { return UnitEqual(*a, *b); }),
                        keys_.end());
        }
        // Places hold positions in 32 bits; a listing too long for them is searched.
        if (keys_.size() >= Empty) return;
        // At most two thirds full.
        std::size_t capacity = 16;
        int shift = 60;
        for (; capacity < keys_.size() + keys_.size() / 2; capacity *= 2) --shift;
        mask_ = capacity - 1;
        shift_ = shift;
        byAddress_.assign(capacity, Empty);
        for (std::size_t k = 0; k < keys_.size(); ++k) {
            std::size_t i = Hash(keys_[k]);
            while (byAddress_[i] != Empty) i = (i + 1) & mask_;
            byAddress_[i] = static_cast<std::uint32_t>(k);
        }
        if constexpr (!NumberOrdered<Spec>) {
            if (positions) {
                positions->clear();
                positions->reserve(listing.size());
                for (const Spec* unit : listing) positions->push_back(static_cast<std::uint32_t>(Find(*unit)));
            }
        }
    }

    // Ascending, distinct.
    const std::vector<const Spec*>& Keys() const noexcept { return keys_; }
    // Whether the listing was distinct units in ascending order, each key's position its place.
    bool ListingIsKeys() const noexcept { return listingIsKeys_; }
    std::size_t size() const noexcept { return keys_.size(); }

    // The position of the unit equal to unit, or NotFound.
    std::size_t Find(const Spec& unit) const {
        if constexpr (NumberOrdered<Spec>) {
            if (!byNumber_.empty()) {
                const std::uint64_t at = Offset(static_cast<std::int64_t>(unit.Number()));
                if (at >= byNumber_.size() || byNumber_[at] == Empty) return NotFound;
                return byNumber_[at];
            }
        }
        if (!byAddress_.empty())
            for (std::size_t i = Hash(&unit);; i = (i + 1) & mask_) {
                const std::uint32_t k = byAddress_[i];
                if (k == Empty) break;
                if (keys_[k] == &unit) return k;
            }
        return FindUnit(std::span<const Spec* const>(keys_), unit, [](const Spec* key) { return key; });
    }

private:
    static constexpr std::uint32_t Empty = static_cast<std::uint32_t>(-1);

    // Numbers close together: the table by number is filled straight from the listing, and the
    // keys are read from it in order, without sorting. False, with nothing built, otherwise.
    bool ByCloseNumbers(std::vector<const Spec*>& listing, std::vector<std::uint32_t>* positions) {
        if (listing.empty() || listing.size() >= Empty) return false;
        // Each unit is read once: its record may be large, the numbers are not.
        std::vector<std::int64_t> numbers;
        numbers.reserve(listing.size());
        std::int64_t low = static_cast<std::int64_t>(listing.front()->Number()), high = low;
        bool ascending = true;
        for (const Spec* unit : listing) {
            const auto n = static_cast<std::int64_t>(unit->Number());
            ascending = ascending && (numbers.empty() || n > numbers.back());
            numbers.push_back(n);
            low = std::min(low, n);
            high = std::max(high, n);
        }
        const auto span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
        if (span >= 4 * static_cast<std::uint64_t>(listing.size()) + 64) return false;
        low_ = low;
        if (ascending) {
            // Already the keys: nothing to sort, copy or place.
            byNumber_.assign(static_cast<std::size_t>(span) + 1, Empty);
            for (std::size_t i = 0; i < numbers.size(); ++i) byNumber_[Offset(numbers[i])] = static_cast<std::uint32_t>(i);
            keys_ = std::move(listing);
            listingIsKeys_ = true;
            if (positions) positions->clear();
            return true;
        }
        // First the listing place of each number's first unit, then its key's position.
        byNumber_.assign(static_cast<std::size_t>(span) + 1, Empty);
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            std::uint32_t& place = byNumber_[Offset(numbers[i])];
            if (place == Empty) place = static_cast<std::uint32_t>(i);
        }
        std::size_t distinct = 0;
        for (std::uint32_t place : byNumber_) distinct += place != Empty;
        keys_.reserve(distinct);
        for (std::uint32_t& place : byNumber_) {
            if (place == Empty) continue;
            keys_.push_back(listing[place]);
            place = static_cast<std::uint32_t>(keys_.size() - 1);
        }
        if (positions) {
            positions->resize(numbers.size());
            for (std::size_t i = 0; i < numbers.size(); ++i) (*positions)[i] = byNumber_[Offset(numbers[i])];
        }
        return true;
    }

    std::uint64_t Offset(std::int64_t number) const noexcept {
        return static_cast<std::uint64_t>(number) - static_cast<std::uint64_t>(low_);
    }

    std::size_t Hash(const Spec* unit) const noexcept {
        auto x = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(unit));
        return static_cast<std::size_t>((x * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    std::vector<const Spec*> keys_;
    std::vector<std::uint32_t> byAddress_;  // a key's position, or Empty
    std::vector<std::uint32_t> byNumber_;   // the same by number from low_, when numbers are close
    std::int64_t low_ = 0;
    bool listingIsKeys_ = false;
    std::size_t mask_ = 0;
    int shift_ = 60;  // keeps the product's top bits, as many as the table has places
};

}  // namespace Detail::Translator

// A read-only map keyed by units in their ascending order, one entry per distinct unit. Units are
// referred to, not copied: they must outlive the map. Copies share the entries.
template <typename Spec, typename V>
class UnitMap {
public:
    using value_type = std::pair<const Spec*, V>;
    using const_iterator = const value_type*;

    UnitMap() = default;
    // The entries must be in ascending unit order without repeats.
    explicit UnitMap(std::vector<value_type> sorted) : UnitMap(std::move(sorted), nullptr) {}
    // The same, one entry for each of the index's keys in its order: looked up through the index.
    UnitMap(std::vector<value_type> sorted, std::shared_ptr<const Detail::Translator::UnitIndex<Spec>> index)
        : UnitMap(Hold(std::move(sorted)), 0, std::move(index)) {}
    // count entries from first, held by first's owner, as above.
    UnitMap(std::shared_ptr<const value_type> first, std::size_t count,
            std::shared_ptr<const Detail::Translator::UnitIndex<Spec>> index)
        : entries_(std::move(first)), size_(count), index_(std::move(index)) {
        if (index_ && index_->size() != size_) index_.reset();
    }

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    const_iterator begin() const noexcept { return entries_.get(); }
    const_iterator end() const noexcept { return entries_.get() + size_; }

    // The value of the unit equal to unit, or null.
    const V* find(const Spec& unit) const {
        if (index_) {
            const std::size_t k = index_->Find(unit);
            return k == Detail::Translator::NotFound ? nullptr : &begin()[k].second;
        }
        std::size_t i = Detail::Translator::FindUnit(std::span<const value_type>(begin(), size_), unit,
                                                     [](const value_type& e) { return e.first; });
        return i == Detail::Translator::NotFound ? nullptr : &begin()[i].second;
    }
    bool contains(const Spec& unit) const { return find(unit) != nullptr; }
    // The value of the unit equal to unit; a unit that is not there raises std::out_of_range.
    const V& at(const Spec& unit) const {
        if (const V* v = find(unit)) return *v;
        Detail::Translator::ThrowNotFound(unit.ToString());
    }

private:
    // A vector's entries as a shared first entry; its size goes in the count.
    UnitMap(std::pair<std::shared_ptr<const value_type>, std::size_t> held, int,
            std::shared_ptr<const Detail::Translator::UnitIndex<Spec>> index)
        : UnitMap(std::move(held.first), held.second, std::move(index)) {}
    static std::pair<std::shared_ptr<const value_type>, std::size_t> Hold(std::vector<value_type> sorted) {
        if (sorted.empty()) return {nullptr, 0};
        auto owner = std::make_shared<const std::vector<value_type>>(std::move(sorted));
        const value_type* first = owner->data();
        return {std::shared_ptr<const value_type>(owner, first), owner->size()};
    }

    std::shared_ptr<const value_type> entries_;
    std::size_t size_ = 0;
    std::shared_ptr<const Detail::Translator::UnitIndex<Spec>> index_;
};

}  // namespace Tarnwell::Lang::Translations
