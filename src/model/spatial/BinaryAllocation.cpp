#include "model/spatial/BinaryAllocation.h"

#include <algorithm>
#include <any>
#include <stdexcept>

#include "platform/Checked.h"

namespace Tarnwell::Geometric::Locators {

BinaryAllocation::~BinaryAllocation() {
    for (ILocatable* item : ToVector()) Remove(*item);
}

BinaryAllocation::LocationEntry* BinaryAllocation::EntryOf(ILocatable& item) const {
    if (LocationSlot* slot = item.Slot(); slot != nullptr && slot->Owner == this) return &slot->Entry;
    auto& context = item.Context();
    auto it = context.find(this);
    return it == context.end() ? nullptr : std::any_cast<LocationEntry>(&it->second);
}

bool BinaryAllocation::Contains(ILocatable& item) const { return EntryOf(item) != nullptr; }

void BinaryAllocation::Add(ILocatable& item) {
    if (EntryOf(item) != nullptr) throw std::invalid_argument("An item with the same key has already been added.");
    Trees::Tree& tree = GetTree(item.Depth());
    Trees::Node& leaf = tree.Add(item);
    ILocatable* self = &item;
    LocationEntry entry{&tree, &leaf, Events::Handler<Events::EventArgs>([this, self](Events::EventArgs&) {
                            OnDepthChanged(*self);
                        }),
                        Events::Handler<Events::EventArgs>([this, self](Events::EventArgs&) { OnBoundsChanged(*self); })};
    auto handlers = std::pair(entry.DepthHandler, entry.BoundsHandler);
    if (LocationSlot* slot = item.Slot(); slot != nullptr && slot->Owner == nullptr) {
        slot->Owner = this;
        slot->Entry = std::move(entry);
    } else {
        item.Context().emplace(this, std::move(entry));
    }
    item.AddDepthChanged(handlers.first);
    item.AddBoundsChanged(handlers.second);
    ++count_;
}

void BinaryAllocation::Remove(ILocatable& item) {
    LocationEntry* entry = EntryOf(item);
    if (entry == nullptr) throw std::invalid_argument("The item is not in this allocation.");
    LocationEntry e = *entry;
    item.RemoveBoundsChanged(e.BoundsHandler);
    item.RemoveDepthChanged(e.DepthHandler);
    e.Tree->Remove(*e.Leaf);
    if (LocationSlot* slot = item.Slot(); slot != nullptr && slot->Owner == this) *slot = LocationSlot{};
    else item.Context().erase(this);
    pool_.FreeLeaf(*e.Leaf);
    --count_;
}

Trees::Tree& BinaryAllocation::GetTree(std::int32_t depth) {
    auto it = std::lower_bound(trees_.begin(), trees_.end(), depth,
                               [](const auto& entry, std::int32_t d) { return entry.first < d; });
    if (it == trees_.end() || it->first != depth) {
        it = trees_.emplace(it, depth, std::make_unique<Trees::Tree>(pool_));
        if (bulk_) it->second->DeferBoxes();
    }
    return *it->second;
}

BinaryAllocation::Bulk::Bulk(BinaryAllocation& allocation, std::size_t adding)
    // A refresh walks whole trees: for a few items among many, insertions one by one are cheaper.
    : allocation_(&allocation), active_(!allocation.bulk_ && adding >= static_cast<std::size_t>(allocation.count_)) {
    if (!active_) return;
    allocation.bulk_ = true;
    for (auto& entry : allocation.trees_) entry.second->DeferBoxes();
}

BinaryAllocation::Bulk::~Bulk() {
    if (!active_) return;
    allocation_->bulk_ = false;
    for (auto& entry : allocation_->trees_) entry.second->RefreshBoxes();
}

void BinaryAllocation::OnDepthChanged(ILocatable& item) {
    LocationEntry* entry = EntryOf(item);
    if (entry == nullptr) return;
    Trees::Node* leaf = entry->Leaf;
    entry->Tree->Remove(*leaf);
    Trees::Tree& tree = GetTree(item.Depth());
    if ((entry = EntryOf(item)) != nullptr) entry->Tree = &tree;
    tree.Add(*leaf);
}

void BinaryAllocation::OnBoundsChanged(ILocatable& item) {
    LocationEntry* entry = EntryOf(item);
    if (entry == nullptr) return;
    Trees::Tree* tree = entry->Tree;
    Trees::Node* leaf = entry->Leaf;
    tree->Remove(*leaf);
    tree->Add(*leaf);
}

std::vector<ILocatable*> BinaryAllocation::ToVector() const {
    std::vector<ILocatable*> out;
    out.reserve(static_cast<std::size_t>(count_));
    for (ILocatable* item : Items()) out.push_back(item);
    return out;
}

void BinaryAllocation::CopyTo(std::span<ILocatable*> array, std::int32_t index) const {
    std::int64_t i = index;
    for (ILocatable* item : Items()) array[Checked::Index(i++, array.size())] = item;
}

template <class Q>
bool AllocationCursor<Q>::MoveNext() {
    if (allocation_ == nullptr || alive_.expired()) return false;
    for (;;) {
        if (tree_.MoveNext()) return true;
        index_ += descending_ ? -1 : 1;
        if (index_ < 0 || index_ >= static_cast<std::ptrdiff_t>(allocation_->TreeCount())) {
            index_ = descending_ ? -1 : static_cast<std::ptrdiff_t>(allocation_->TreeCount());
            return false;
        }
        tree_ = Trees::Intersector<Q>(allocation_->TreeAt(static_cast<std::size_t>(index_)), query_);
    }
}

template class AllocationCursor<Trees::RectQuery>;
template class AllocationCursor<Trees::PointQuery>;
template class AllocationCursor<Trees::EveryQuery>;

}  // namespace Tarnwell::Geometric::Locators
