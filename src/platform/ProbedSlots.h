#pragma once
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tarnwell {

// The hash of an address: heap objects say little in their low bits, so the high bits of a
// multiplicative hash, which take every bit into account, come down to where a mask reads them.
inline std::size_t AddressHash(const void* p) {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(p) * 0x9E3779B97F4A7C15ull) >> 20);
}

// Slots in one power-of-two array probed in order from their hash and kept at most half full (or
// as full as the percentage says), so that a table of thousands of entries grows and goes without
// an allocation per entry. A slot is free until Taken(); Hash() gives back the hash it was placed
// by.
template <class Slot, std::size_t MaxLoadPercent = 50>
class ProbedSlots {
    static_assert(MaxLoadPercent >= 10 && MaxLoadPercent <= 90);

public:
    // The slot that matches, or the free one where it would go, with room made for one more.
    template <class Match>
    Slot& ForInsert(std::size_t hash, const Match& match) {
        if (100 * (count_ + 1) > MaxLoadPercent * slots_.size()) Grow(slots_.empty() ? 64 : 2 * slots_.size());
        return slots_[Probe(hash, match)];
    }
    // The slot that matches, or a free one; null while the table is empty.
    template <class Match>
    const Slot* Find(std::size_t hash, const Match& match) const {
        return slots_.empty() ? nullptr : &slots_[Probe(hash, match)];
    }
    // A free slot from ForInsert was filled.
    void Filled() { ++count_; }
    // Asks for the slot a probe by this hash starts at, a while before the probe.
    void Prefetch(std::size_t hash) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    }
    // Room for that many entries in all, grown once.
    void Reserve(std::size_t count) {
        const std::size_t least = (100 * count + MaxLoadPercent - 1) / MaxLoadPercent;
        const std::size_t want = std::bit_ceil(std::max<std::size_t>(64, least));
        if (want > slots_.size()) Grow(want);
    }
    // Empties a filled slot from Find. The slots after it that probed past it move back into
    // the hole, so no probe ever runs over dead slots; the last one out frees the array.
    void Erase(const Slot& filled) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = static_cast<std::size_t>(&filled - slots_.data());
        for (std::size_t j = (i + 1) & mask; slots_[j].Taken(); j = (j + 1) & mask) {
            const std::size_t home = slots_[j].Hash() & mask;
            // Whether home lies cyclically in (i, j]: then the slot stays.
            const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (stays) continue;
            slots_[i] = slots_[j];
            i = j;
        }
        slots_[i] = Slot{};
        if (--count_ == 0) slots_ = {};
    }
    std::size_t Count() const { return count_; }
    // Calls f on every taken slot, in the array's order.
    template <class F>
    void ForEachTaken(F&& f) const {
        for (const Slot& s : slots_)
            if (s.Taken()) f(s);
    }

private:
    template <class Match>
    std::size_t Probe(std::size_t hash, const Match& match) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t k = hash & mask;; k = (k + 1) & mask)
            if (!slots_[k].Taken() || match(slots_[k])) return k;
    }
    void Grow(std::size_t size) {
        std::vector<Slot> old(size);
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (!s.Taken()) continue;
            std::size_t k = s.Hash() & mask;
            while (slots_[k].Taken()) k = (k + 1) & mask;
            slots_[k] = s;
        }
    }
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

// A set of addresses in probed slots.
class AddressSet {
public:
    // True when the address was not in the set before.
    bool Insert(const void* p) {
        const std::size_t hash = AddressHash(p);
        Slot& slot = slots_.ForInsert(hash, Same{p});
        if (slot.key) return false;
        slot.key = p;
        slots_.Filled();
        return true;
    }
    bool Contains(const void* p) const {
        const Slot* slot = slots_.Find(AddressHash(p), Same{p});
        return slot && slot->key;
    }
    void Reserve(std::size_t count) { slots_.Reserve(count); }

private:
    struct Slot {
        const void* key = nullptr;
        bool Taken() const { return key != nullptr; }
        std::size_t Hash() const { return AddressHash(key); }
    };
    struct Same {
        const void* p;
        bool operator()(const Slot& s) const { return s.key == p; }
    };
    ProbedSlots<Slot> slots_;
};

}  // namespace Tarnwell
