#include "model/spatial/BinaryGeometricCollection.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace Tarnwell::Diagrams::Geometric {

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

void BinaryGeometricCore::AdapterPool::Reclaim(BinaryGeometricLocatable* adapter) {
    adapter->~BinaryGeometricLocatable();
    Cell* cell = reinterpret_cast<Cell*>(reinterpret_cast<unsigned char*>(adapter));
    cell->next = free_;
    free_ = cell;
    // Nothing left: a collection emptied after a large diagram keeps none of its room.
    if (--live_ == 0) Reset();
}

void BinaryGeometricCore::AdapterPool::Reset() {
    blocks_.clear();
    free_ = nullptr;
    lastUsed_ = lastSize_ = 0;
}

void BinaryGeometricCore::AdapterPool::Sweep() {
    if (kept_.empty()) return;
    std::vector<BinaryGeometricLocatable*> kept;
    kept.swap(kept_);
    for (BinaryGeometricLocatable* adapter : kept) {
        if (adapter->SlotShared())
            kept_.push_back(adapter);
        else
            Reclaim(adapter);
    }
}

void BinaryGeometricCore::AdapterPool::Free(BinaryGeometricLocatable* adapter) {
    if (adapter->LetGo())
        kept_.push_back(adapter);
    else
        Reclaim(adapter);
    Sweep();
}

void BinaryGeometricCore::AdapterPool::FreeAll(const std::vector<BinaryGeometricLocatable*>& all) {
    for (BinaryGeometricLocatable* adapter : all) {
        if (adapter->LetGo()) {
            kept_.push_back(adapter);
            continue;
        }
        adapter->~BinaryGeometricLocatable();
        --live_;
    }
    Sweep();
    if (kept_.empty()) {
        Reset();
        live_ = 0;
    } else {
        // The blocks stay for the kept: the cells of the others go unused until they are gone.
        free_ = nullptr;
        lastUsed_ = lastSize_;
    }
}

BinaryGeometricCore::AdapterPool::~AdapterPool() {
    Sweep();
    // A list that outlives the collection still holds cells in these blocks: they stay.
    if (!kept_.empty())
        for (auto& block : blocks_) (void)block.release();
}

BinaryGeometricCore::~BinaryGeometricCore() { Clear(); }

void BinaryGeometricCore::Clear() {
    if (members_.Size() != 0) Drop(members_.Adapters());
}

bool BinaryGeometricCore::RemoveAll(std::span<IGeometric* const> members) {
    if (members.size() != members_.Size()) return false;
    std::vector<BinaryGeometricLocatable*> all;
    all.reserve(members.size());
    // The members lie all over the heap: their places in the table are on their way into the
    // cache a few ahead. A member named twice leaves another out.
    constexpr std::size_t Ahead = 8;
    bool exact = true;
    for (std::size_t i = 0; i < members.size() && exact; ++i) {
        if (i + Ahead < members.size()) members_.Prefetch(members[i + Ahead]);
        BinaryGeometricLocatable* adapter = members_.Find(members[i]);
        exact = adapter != nullptr && !adapter->Marked();
        if (exact) {
            adapter->SetMarked(true);
            all.push_back(adapter);
        }
    }
    for (BinaryGeometricLocatable* adapter : all) adapter->SetMarked(false);
    if (!exact) return false;
    Drop(all);
    return true;
}

void BinaryGeometricCore::Drop(const std::vector<BinaryGeometricLocatable*>& all) {
    // What letting go reads of the next few elements is on its way while one lets go.
    constexpr std::size_t Ahead = 4;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i + Ahead < all.size()) all[i + Ahead]->PrefetchBounds();
        all[i]->Deactivate();
    }
    // Each adapter keeps its entry in its own slot, and goes next.
    allocation_.Abandon();
    members_ = MemberTable();
    adapters_.FreeAll(all);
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
        // Made just now: no allocation holds it.
        allocation_.AddNew(*adapter);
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

std::vector<IGeometric*> BinaryGeometricCore::Members() const {
    std::vector<IGeometric*> out;
    out.reserve(static_cast<std::size_t>(allocation_.Count()));
    // Every item of the allocation is one of this core's adapters.
    for (Locators::ILocatable* l : allocation_.Items()) out.push_back(&static_cast<BinaryGeometricLocatable*>(l)->Element());
    return out;
}

}  // namespace Tarnwell::Diagrams::Geometric
