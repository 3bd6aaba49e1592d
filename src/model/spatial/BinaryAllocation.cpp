#include "model/spatial/BinaryAllocation.h"

#include <algorithm>
#include <any>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "platform/Checked.h"

namespace Tarnwell::Geometric::Locators {

namespace {

// Regrowing pays when at least this share of a tree's items moved, and trees this small are
// cheap either way.
constexpr std::size_t RegrowShare = 2;
constexpr std::size_t RegrowMinimum = 64;
// Notes of moved items beyond twice the items held before the list is rid of its repeats.
constexpr std::size_t MovedSlack = 64;

}  // namespace

BinaryAllocation::~BinaryAllocation() {
    Settle();
    for (ILocatable* item : ToVector()) Remove(*item);
}

BinaryAllocation::LocationEntry* BinaryAllocation::EntryOf(ILocatable& item) const {
    if (LocationSlot* slot = item.Slot(); slot != nullptr && slot->Owner == this) return &slot->Entry;
    auto& context = item.Context();
    auto it = context.find(this);
    if (it == context.end()) return nullptr;
    ContextEntry* entry = std::any_cast<ContextEntry>(&it->second);
    return entry != nullptr ? &entry->Entry : nullptr;
}

bool BinaryAllocation::Contains(ILocatable& item) const { return EntryOf(item) != nullptr; }

void BinaryAllocation::Add(ILocatable& item) {
    Settle();
    if (EntryOf(item) != nullptr) throw std::invalid_argument("An item with the same key has already been added.");
    Insert(item);
}

void BinaryAllocation::AddNew(ILocatable& item) {
    Settle();
    Insert(item);
}

void BinaryAllocation::Insert(ILocatable& item) {
    Trees::Tree& tree = GetTree(item.Depth());
    Trees::Node& leaf = building_ ? pool_.MakeLeaf(item) : tree.Add(item);
    if (building_) unlinked_.push_back(&leaf);
    ILocatable* self = &item;
    // The first allocation to hold the item listens from the item's own slot, with the cells
    // there; a slot whose cells some list still holds waits until none does.
    if (LocationSlot* slot = item.Slot(); slot != nullptr && slot->Owner == nullptr && !slot->Shared()) {
        slot->Owner = this;
        slot->Entry = {&tree, &leaf};
        slot->Depth.Reset(DepthRelay{this, self});
        slot->Bounds.Reset(BoundsRelay{this, self});
        item.AddDepthChanged(slot->Depth.Get());
        item.AddBoundsChanged(slot->Bounds.Get());
        ++count_;
        return;
    }
    const BoundsSource source = item.BoundsFrom();
    ContextEntry entry{{&tree, &leaf},
                       Events::Handler<Events::EventArgs>([this, self](Events::EventArgs&) { OnDepthChanged(*self); }),
                       Events::Handler<Events::EventArgs>(
                           [this, self, source](Events::EventArgs&) { OnBoundsChanged(*self, source); })};
    auto handlers = std::pair(entry.DepthHandler, entry.BoundsHandler);
    item.Context().emplace(this, std::move(entry));
    item.AddDepthChanged(handlers.first);
    item.AddBoundsChanged(handlers.second);
    ++count_;
}

void BinaryAllocation::Remove(ILocatable& item) {
    LocationEntry* entry = EntryOf(item);
    if (entry == nullptr) throw std::invalid_argument("The item is not in this allocation.");
    // The moved items are noted without their entries: none may go while any waits.
    if (!moved_.empty()) {
        Settle();
        entry = EntryOf(item);
    }
    const LocationEntry e = *entry;
    LocationSlot* slot = item.Slot();
    if (slot != nullptr && slot->Owner == this) {
        item.RemoveBoundsChanged(slot->Bounds.Get());
        item.RemoveDepthChanged(slot->Depth.Get());
    } else {
        const ContextEntry& held = *std::any_cast<ContextEntry>(&item.Context().find(this)->second);
        const auto handlers = std::pair(held.DepthHandler, held.BoundsHandler);
        item.RemoveBoundsChanged(handlers.second);
        item.RemoveDepthChanged(handlers.first);
    }
    e.Tree->Remove(*e.Leaf);
    if (slot != nullptr && slot->Owner == this) {
        slot->Owner = nullptr;
        slot->Entry = {};
    } else {
        item.Context().erase(this);
    }
    pool_.FreeLeaf(*e.Leaf);
    --count_;
}

void BinaryAllocation::Abandon() {
    moved_.clear();
    movedBounds_.clear();
    allNoted_ = false;
    boundsNoted_ = true;
    unlinked_.clear();
    for (auto& entry : trees_) entry.second->Abandon();
    pool_.FreeAllButHeads();
    count_ = 0;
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
    : allocation_(&allocation),
      active_(!allocation.bulk_ && adding >= static_cast<std::size_t>(allocation.count_)),
      building_(active_ && allocation.count_ == 0 && adding >= ScatterMinimum) {
    if (!active_) return;
    allocation.bulk_ = true;
    allocation.building_ = building_;
    if (building_) allocation.unlinked_.reserve(adding);
    for (auto& entry : allocation.trees_) entry.second->DeferBoxes();
}

BinaryAllocation::Bulk::~Bulk() {
    if (!active_) return;
    allocation_->bulk_ = false;
    if (building_) {
        allocation_->building_ = false;
        std::vector<Trees::Node*> unlinked;
        unlinked.swap(allocation_->unlinked_);
        // Every tree was empty: each is built from its own leaves, in the order they came.
        std::unordered_map<Trees::Tree*, std::vector<Trees::Node*>> byTree;
        for (Trees::Node* leaf : unlinked)
            if (LocationEntry* entry = allocation_->EntryOf(*leaf->Item())) byTree[entry->Tree].push_back(leaf);
        for (auto& [tree, leaves] : byTree) tree->Build(std::move(leaves), allocation_->share_, allocation_->recordsShare_);
    }
    for (auto& entry : allocation_->trees_) entry.second->RefreshBoxes();
}

void DepthRelay::operator()(Events::EventArgs&) const { Owner->OnDepthChanged(*Item); }

void BoundsRelay::operator()(Events::EventArgs&) const { Owner->OnBoundsChanged(*Item, Item->BoundsFrom()); }

void BinaryAllocation::OnDepthChanged(ILocatable& item) {
    Settle();
    LocationEntry* entry = EntryOf(item);
    if (entry == nullptr) return;
    // A leaf waiting for its tree to be built goes into the tree of its new depth then.
    if (building_ && entry->Leaf->Parent() == nullptr) {
        entry->Tree = &GetTree(item.Depth());
        return;
    }
    Trees::Node* leaf = entry->Leaf;
    entry->Tree->Remove(*leaf);
    Trees::Tree& tree = GetTree(item.Depth());
    if ((entry = EntryOf(item)) != nullptr) entry->Tree = &tree;
    tree.Add(*leaf);
}

void BinaryAllocation::OnBoundsChanged(ILocatable& item, const BoundsSource& source) {
    // Placed when the index is next read or changed: an index no one reads between two mass
    // moves places its items once. The item is noted without a look at its entry, which a mass
    // move would fetch from all over the heap for every item it moves: it may be noted more than
    // once, and placing takes it once. While others wait, it waits with them. Its bounds are
    // noted with it, read where they were just written, rather than fetched again by placing.
    if (!building_ && (!moved_.empty() || Diagrams::Geometric::BoundsBatch::IsOpen())) {
        // Every item waits already: a note now would be a repeat, which placing passes over.
        if (allNoted_) {
            DropNotedBounds();
            return;
        }
        NoteMoved(item, source);
        // Items moved again and again without a read: the list stays within a few times the items.
        if (moved_.size() > 2 * static_cast<std::size_t>(count_) + MovedSlack) Compact();
        return;
    }
    LocationEntry* entry = EntryOf(item);
    if (entry == nullptr) return;
    // The build reads the bounds of a leaf waiting for it.
    if (building_ && entry->Leaf->Parent() == nullptr) return;
    if (Diagrams::Geometric::BoundsBatch::IsOpen()) {
        NoteMoved(item, source);
        return;
    }
    Trees::Tree* tree = entry->Tree;
    Trees::Node* leaf = entry->Leaf;
    tree->Remove(*leaf);
    tree->Add(*leaf);
}

namespace {

// A tree regrown from scratch is as deep as its longest run of items added in spatial order:
// a scattered order keeps it near logarithmic. Fixed, so that the same items give the same tree.
template <class T>
void Scatter(std::vector<T>& items) {
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    for (std::size_t i = items.size(); i > 1; --i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::swap(items[i - 1], items[state % i]);
    }
}

}  // namespace

void BinaryAllocation::NoteMoved(ILocatable& item, const BoundsSource& source) {
    moved_.push_back(&item);
    if (!boundsNoted_) return;
    if (movedBounds_.size() >= static_cast<std::size_t>(count_) + MovedSlack) {
        DropNotedBounds();
        return;
    }
    movedBounds_.push_back(source());
}

void BinaryAllocation::DropNotedBounds() {
    if (!boundsNoted_) return;
    boundsNoted_ = false;
    std::vector<Utils::RectangleD>().swap(movedBounds_);
}

std::uint32_t BinaryAllocation::NextPlacing() {
    if (++placing_ != 0) return placing_;
    // Once in four billion placings the marks start again: none may be taken for the next.
    auto clear = [this](Trees::Node* leaf) {
        if (LocationEntry* entry = EntryOf(*leaf->Item())) entry->Placing = 0;
    };
    for (auto& entry : trees_)
        for (Trees::InformativeProjector walk(*entry.second, {}); walk.MoveNext();) clear(walk.Current());
    for (Trees::Node* leaf : unlinked_) clear(leaf);
    return placing_ = 1;
}

void BinaryAllocation::Compact() {
    const std::uint32_t mark = NextPlacing();
    std::size_t kept = 0;
    // The repeats dropped would hold the later bounds.
    DropNotedBounds();
    for (ILocatable* item : moved_) {
        LocationEntry* entry = EntryOf(*item);
        if (entry == nullptr || entry->Placing == mark) continue;
        entry->Placing = mark;
        moved_[kept++] = item;
    }
    moved_.resize(kept);
    // Only placing or a change of the items (which places first) ends the wait.
    allNoted_ = kept != 0 && kept == static_cast<std::size_t>(count_);
}

void BinaryAllocation::PlaceMoved() {
    std::vector<ILocatable*> moved;
    moved.swap(moved_);
    std::vector<Utils::RectangleD> movedBounds;
    movedBounds.swap(movedBounds_);
    allNoted_ = false;
    // Each item's bounds are its last note's, else read from the item at its first.
    const bool given = boundsNoted_ && movedBounds.size() == moved.size();
    boundsNoted_ = true;
    const std::uint32_t mark = NextPlacing();
    // Per tree, how many of its items moved.
    std::vector<std::size_t> counts(trees_.size());
    // A handful of depths is the rule: those are looked through, more are hashed.
    constexpr std::size_t Looked = 8;
    std::unordered_map<const Trees::Tree*, std::size_t> index;
    if (trees_.size() > Looked)
        for (std::size_t i = 0; i < trees_.size(); ++i) index.emplace(trees_[i].second.get(), i);
    // Items that move together mostly share a tree: the last answer is asked again first.
    const Trees::Tree* lastTree = nullptr;
    std::size_t lastIndex = trees_.size();
    auto indexOf = [&](const Trees::Tree* tree) {
        if (tree == lastTree) return lastIndex;
        lastTree = tree;
        lastIndex = trees_.size();
        if (trees_.size() <= Looked) {
            for (std::size_t i = 0; i < trees_.size(); ++i)
                if (trees_[i].second.get() == tree) lastIndex = i;
        } else if (auto it = index.find(tree); it != index.end()) {
            lastIndex = it->second;
        }
        return lastIndex;
    };
    // The entries of the items still waiting, in the order they first moved, with their tree's
    // index. The items lie all over the heap: the next few are on their way into the cache
    // while one is read. Items whose tree is regrown need their entries no more after this. A
    // tree regrown would ask for its items' bounds in its own order, which jumps all over the
    // heap: they are taken here instead, in the order the items moved, mostly the order they
    // were made in, each put at its leaf's place in the tree's order.
    constexpr std::size_t Ahead = 8;
    std::vector<std::pair<LocationEntry*, std::size_t>> waiting;
    waiting.reserve(moved.size());
    std::size_t counted = 0;
    std::vector<std::vector<Utils::RectangleD>> bounds(trees_.size());
    std::vector<std::size_t> noted(trees_.size());
    for (std::size_t k = 0; k < moved.size(); ++k) {
        if (k + 2 * Ahead < moved.size()) __builtin_prefetch(moved[k + 2 * Ahead]);
        if (k + Ahead < moved.size()) {
            if (!given) moved[k + Ahead]->PrefetchBounds();
            if (const LocationEntry* next = EntryOf(*moved[k + Ahead])) __builtin_prefetch(next->Leaf);
        }
        LocationEntry* entry = EntryOf(*moved[k]);
        if (entry == nullptr) continue;
        // A repeat changes nothing but the bounds, which its later note holds.
        const bool repeat = entry->Placing == mark;
        if (repeat && !given) continue;
        entry->Placing = mark;
        const std::size_t i = indexOf(entry->Tree);
        if (!repeat) waiting.emplace_back(entry, i);
        if (i >= counts.size()) continue;
        if (!repeat) {
            ++counts[i];
            ++counted;
        }
        const Trees::Tree& tree = *trees_[i].second;
        if (tree.PlacedCount() < RegrowMinimum) continue;
        if (const std::optional<std::uint32_t> place = tree.PlaceOf(*entry->Leaf)) {
            if (bounds[i].empty()) bounds[i].resize(tree.PlacedCount());
            bounds[i][*place] = given ? movedBounds[k] : moved[k]->Bounds();
            if (!repeat) ++noted[i];
        }
    }
    // When every item moved, each tree holds just the items counted for it.
    const bool all = counted == static_cast<std::size_t>(count_);
    std::vector<bool> regrown(trees_.size());
    bool oneByOne = counted < waiting.size();
    for (std::size_t i = 0; i < trees_.size(); ++i) {
        if (counts[i] == 0) continue;
        std::size_t size = counts[i];
        if (counts[i] >= RegrowMinimum && !all) {
            size = 0;
            for (Trees::InformativeProjector walk(*trees_[i].second, {}); walk.MoveNext();) ++size;
        }
        if (counts[i] < RegrowMinimum || counts[i] * RegrowShare < size) {
            oneByOne = true;
            continue;
        }
        // Every leaf has its place once: the bounds of all are at hand.
        Trees::Tree& tree = *trees_[i].second;
        if (noted[i] == tree.PlacedCount()) tree.Rebuild(bounds[i]);
        else tree.Rebuild();
        regrown[i] = true;
    }
    if (!oneByOne) return;
    // Regrowing reads the items' bounds and nothing else: the entries stay where they are.
    for (std::size_t k = 0; k < waiting.size(); ++k) {
        auto [entry, i] = waiting[k];
        if (i < regrown.size() && regrown[i]) continue;
        if (k + Ahead < waiting.size()) __builtin_prefetch(waiting[k + Ahead].first);
        Trees::Tree* tree = entry->Tree;
        Trees::Node* leaf = entry->Leaf;
        tree->Remove(*leaf);
        tree->Add(*leaf);
    }
}

std::vector<std::size_t> BinaryAllocation::ScatteredOrder(std::size_t n) {
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    Scatter(order);
    return order;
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
    allocation_->Settle();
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
template class AllocationCursor<Trees::BoundsQuery>;
template class AllocationCursor<Trees::PointQuery>;
template class AllocationCursor<Trees::EveryQuery>;

}  // namespace Tarnwell::Geometric::Locators
