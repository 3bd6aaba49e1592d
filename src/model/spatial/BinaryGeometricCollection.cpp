#include "model/spatial/BinaryGeometricCollection.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <new>
#include <stdexcept>

namespace Tarnwell::Diagrams::Geometric {

std::size_t BinaryGeometricCore::MemberTable::Home(const IGeometric* key) const {
    // Members are heap objects whose low bits say little: the top bits of a multiplicative hash
    // take every bit into account.
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> shift_);
}

BinaryGeometricLocatable* BinaryGeometricCore::MemberTable::Find(const IGeometric* key) const {
    if (size_ == 0) return nullptr;
    const std::size_t mask = entries_.size() - 1;
    for (std::size_t i = Home(key);; i = (i + 1) & mask) {
        const Entry& e = entries_[i];
        if (e.key == key) return e.adapter;
        if (e.key == nullptr) return nullptr;
    }
}

void BinaryGeometricCore::MemberTable::Rehash(std::size_t capacity) {
    std::vector<Entry> old;
    old.swap(entries_);
    entries_.assign(capacity, Entry{});
    shift_ = 64 - std::countr_zero(capacity);
    const std::size_t mask = capacity - 1;
    for (const Entry& e : old) {
        if (e.key == nullptr) continue;
        std::size_t i = Home(e.key);
        while (entries_[i].key != nullptr) i = (i + 1) & mask;
        entries_[i] = e;
    }
}

void BinaryGeometricCore::MemberTable::Reserve(std::size_t count) {
    // Three quarters full at most.
    const std::size_t want = std::bit_ceil(std::max<std::size_t>(16, count + count / 3 + 1));
    if (want > entries_.size()) Rehash(want);
}

void BinaryGeometricCore::MemberTable::Insert(const IGeometric* key, BinaryGeometricLocatable* adapter) {
    if ((size_ + 1) * 4 > entries_.size() * 3) Rehash(std::max<std::size_t>(16, entries_.size() * 2));
    const std::size_t mask = entries_.size() - 1;
    std::size_t i = Home(key);
    while (entries_[i].key != nullptr) i = (i + 1) & mask;
    entries_[i] = {key, adapter};
    ++size_;
}

BinaryGeometricLocatable* BinaryGeometricCore::MemberTable::Erase(const IGeometric* key) {
    if (size_ == 0) return nullptr;
    const std::size_t mask = entries_.size() - 1;
    std::size_t i = Home(key);
    while (entries_[i].key != key) {
        if (entries_[i].key == nullptr) return nullptr;
        i = (i + 1) & mask;
    }
    BinaryGeometricLocatable* adapter = entries_[i].adapter;
    // The entries after it that probed past it move back into the hole.
    for (std::size_t j = (i + 1) & mask; entries_[j].key != nullptr; j = (j + 1) & mask) {
        const std::size_t home = Home(entries_[j].key);
        // Whether home lies cyclically in (i, j]: then the entry stays.
        const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (stays) continue;
        entries_[i] = entries_[j];
        i = j;
    }
    entries_[i] = Entry{};
    if (--size_ == 0) entries_ = {};
    return adapter;
}

BinaryGeometricLocatable* BinaryGeometricCore::AdapterPool::Make(IGeometric& geometric, IBounded& bounded,
                                                                 std::any element) {
    constexpr std::size_t FirstBlock = 16, LastBlock = 1024;
    Cell* cell = free_;
    if (cell != nullptr) {
        free_ = cell->next;
    } else {
        if (lastUsed_ == lastSize_) {
            const std::size_t size = blocks_.empty() ? FirstBlock : std::min(LastBlock, lastSize_ * 2);
            blocks_.push_back(std::make_unique<Cell[]>(size));
            lastSize_ = size;
            lastUsed_ = 0;
        }
        cell = &blocks_.back()[lastUsed_++];
    }
    try {
        auto* adapter = ::new (static_cast<void*>(cell->storage)) BinaryGeometricLocatable(geometric, bounded, std::move(element));
        ++live_;
        return adapter;
    } catch (...) {
        cell->next = free_;
        free_ = cell;
        throw;
    }
}

void BinaryGeometricCore::AdapterPool::Free(BinaryGeometricLocatable* adapter) {
    adapter->~BinaryGeometricLocatable();
    Cell* cell = reinterpret_cast<Cell*>(reinterpret_cast<unsigned char*>(adapter));
    cell->next = free_;
    free_ = cell;
    if (--live_ != 0) return;
    // Nothing left: a collection emptied after a large diagram keeps none of its room.
    blocks_.clear();
    free_ = nullptr;
    lastUsed_ = lastSize_ = 0;
}

BinaryGeometricCore::~BinaryGeometricCore() {
    for (IGeometric* g : Members()) Remove(*g);
}

void BinaryGeometricCore::Add(IGeometric& geometric, IBounded& bounded, std::any element) {
    if (members_.Find(&geometric) != nullptr) throw std::invalid_argument("An item with the same key has already been added.");
    BinaryGeometricLocatable* adapter = adapters_.Make(geometric, bounded, std::move(element));
    try {
        members_.Insert(&geometric, adapter);
    } catch (...) {
        adapters_.Free(adapter);
        throw;
    }
    try {
        adapter->Activate();
        allocation_.Add(*adapter);
    } catch (...) {
        adapter->Deactivate();
        members_.Erase(&geometric);
        adapters_.Free(adapter);
        throw;
    }
}

bool BinaryGeometricCore::Remove(IGeometric& geometric) {
    BinaryGeometricLocatable* adapter = members_.Erase(&geometric);
    if (adapter == nullptr) return false;
    adapter->Deactivate();
    try {
        allocation_.Remove(*adapter);
    } catch (...) {
        adapters_.Free(adapter);
        throw;
    }
    adapters_.Free(adapter);
    return true;
}

const std::any* BinaryGeometricCore::ElementOf(Locators::ILocatable& locatable) const {
    // Every item of the allocation is one of this core's adapters.
    return &static_cast<BinaryGeometricLocatable&>(locatable).Handle();
}

std::vector<IGeometric*> BinaryGeometricCore::Members() const {
    std::vector<IGeometric*> out;
    out.reserve(static_cast<std::size_t>(allocation_.Count()));
    // Every item of the allocation is one of this core's adapters.
    for (Locators::ILocatable* l : allocation_.Items()) out.push_back(&static_cast<BinaryGeometricLocatable*>(l)->Element());
    return out;
}

}  // namespace Tarnwell::Diagrams::Geometric
