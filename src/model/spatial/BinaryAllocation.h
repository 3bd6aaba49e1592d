#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "model/events/Event.h"
#include "model/spatial/BoundsBatch.h"
#include "model/spatial/ILocatable.h"
#include "model/spatial/Tree.h"

namespace Tarnwell::Geometric::Locators {

class BinaryAllocation;

// A walk over the leaves of every tree of an allocation, tree by tree in ascending or
// descending depth, each tree in pruned in-order. It ends at once when its allocation is gone.
template <class Q>
class AllocationCursor {
public:
    AllocationCursor() = default;
    AllocationCursor(const BinaryAllocation& allocation, bool descending, const Q& query);

    bool MoveNext();
    ILocatable* Current() const { return tree_.Current() != nullptr ? tree_.Current()->Item() : nullptr; }

private:
    const BinaryAllocation* allocation_ = nullptr;
    std::weak_ptr<const char> alive_;
    Q query_{};
    bool descending_ = false;
    std::ptrdiff_t index_ = 0;
    Trees::Intersector<Q> tree_;
};

// A query value: nothing runs until it is enumerated, and every enumeration starts afresh.
template <class Q>
class AllocationQuery {
public:
    AllocationQuery(const BinaryAllocation& allocation, bool descending, const Q& query)
        : allocation_(&allocation), descending_(descending), query_(query) {}

    AllocationCursor<Q> GetEnumerator() const { return AllocationCursor<Q>(*allocation_, descending_, query_); }

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = ILocatable*;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        explicit iterator(AllocationCursor<Q> c) : cursor_(std::move(c)) { valid_ = cursor_.MoveNext(); }
        ILocatable* operator*() const { return cursor_.Current(); }
        iterator& operator++() {
            valid_ = cursor_.MoveNext();
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const iterator& it, std::default_sentinel_t) { return !it.valid_; }

    private:
        AllocationCursor<Q> cursor_;
        bool valid_ = false;
    };
    iterator begin() const { return iterator(GetEnumerator()); }
    std::default_sentinel_t end() const { return {}; }

private:
    const BinaryAllocation* allocation_;
    bool descending_;
    Q query_;
};

// The spatial index: items grouped by depth, one threaded binary tree per depth whose inner
// nodes separate items by an edge coordinate. Items report their own depth and bounds
// changes, and the allocation moves them at once, or, when they move while a bounds batch is
// open, before it is next read or changed. When most items of a tree moved together the
// tree is built again from all of its items at once, top down: trees grown item by item
// along a row or a grid are as deep as the row is long. User interface thread only.
class BinaryAllocation final {
public:
    // What the allocation keeps in the item's slot when it is free, else in its Context under
    // the allocation's address.
    using LocationEntry = Locators::LocationEntry;

    using RectIntersection = AllocationQuery<Trees::RectQuery>;
    using PointIntersection = AllocationQuery<Trees::PointQuery>;
    using RectIntersector = AllocationCursor<Trees::RectQuery>;
    using PointIntersector = AllocationCursor<Trees::PointQuery>;
    using InformativeProjector = AllocationCursor<Trees::EveryQuery>;

    BinaryAllocation() = default;
    // Takes every item out (each must still exist).
    ~BinaryAllocation();
    BinaryAllocation(const BinaryAllocation&) = delete;
    BinaryAllocation& operator=(const BinaryAllocation&) = delete;

    // Raises std::invalid_argument, changing nothing, when the item is here already.
    void Add(ILocatable& item);
    // The same for an item that no allocation has held yet, and so is not looked for.
    void AddNew(ILocatable& item);
    // Raises std::invalid_argument, changing nothing, when the item was never added.
    void Remove(ILocatable& item);
    // Empties the allocation without a word to its items, which go with it: each keeps its entry
    // in its own slot and is never read again. The trees give their nodes back whole instead of
    // leaf by leaf, and moves still waiting are dropped with their items instead of placed.
    void Abandon();
    std::int32_t Count() const { return count_; }
    bool Contains(ILocatable& item) const;

    // While it lives, adding goes faster: the trees' boxes are put right once when it ends
    // rather than after every item, and the trees come out the same. Only worth it for at
    // least as many items as are already here (else it changes nothing); nothing may be
    // queried while it lives. Into an empty allocation, at least ScatterMinimum items go into
    // no tree until it ends, when each tree is built from its items at once (Tree::Build).
    class Bulk {
    public:
        Bulk(BinaryAllocation& allocation, std::size_t adding);
        ~Bulk();
        Bulk(const Bulk&) = delete;
        Bulk& operator=(const Bulk&) = delete;

    private:
        BinaryAllocation* allocation_;
        bool active_;
        bool building_;
    };

    // A fixed scattered order of n items (a permutation of 0 .. n-1): trees grown item by item
    // along a row or a grid are as deep as the row is long, grown in this order they stay near
    // logarithmic. The same n gives the same order.
    static std::vector<std::size_t> ScatteredOrder(std::size_t n);
    // Ranges at least this long are worth adding in a scattered order.
    static constexpr std::size_t ScatterMinimum = 64;

    // The tree of a depth, created empty when there is none. Trees are never removed.
    Trees::Tree& GetTree(std::int32_t depth);
    std::size_t TreeCount() const { return trees_.size(); }
    std::int32_t DepthAt(std::size_t index) const { return trees_[index].first; }
    Trees::Tree& TreeAt(std::size_t index) const { return *trees_[index].second; }

    // Every item: ascending depth, then in-order.
    AllocationQuery<Trees::EveryQuery> Items() const { return {*this, false, {}}; }
    std::vector<ILocatable*> ToVector() const;
    // Writes the items into array from index on; past the end raises std::out_of_range, the
    // items written before it stay written.
    void CopyTo(std::span<ILocatable*> array, std::int32_t index) const;

    RectIntersection Intersect(const Utils::RectangleD& rect, bool descending) const { return {*this, descending, {rect}}; }
    PointIntersection Intersect(const Utils::PointD& point, bool descending) const {
        return {*this, descending, {point}};
    }

    std::weak_ptr<const char> Watch() const { return lifetime_.Watch(); }
    const Trees::NodePool& Pool() const { return pool_; }

    // Trees built by a bulk into the empty allocation are recorded into the share when records
    // is set, and made from its records when they match; the share must outlive the allocation
    // or be set to none first.
    void ShareBuilds(Trees::BuildShare* share, bool records) {
        share_ = share;
        recordsShare_ = records;
    }

    // Places the items that moved during a batch; every read does it first.
    void Settle() const {
        if (!moved_.empty()) const_cast<BinaryAllocation*>(this)->PlaceMoved();
    }

private:
    friend struct DepthRelay;
    friend struct BoundsRelay;
    // Adds an item known to be new to a settled allocation.
    void Insert(ILocatable& item);
    void PlaceMoved();
    // A mark no entry holds yet, for one pass over the moved items.
    std::uint32_t NextPlacing();
    // Drops the repeats from the moved items, keeping the first of each.
    void Compact();
    LocationEntry* EntryOf(ILocatable& item) const;
    void OnDepthChanged(ILocatable& item);
    void OnBoundsChanged(ILocatable& item, const BoundsSource& source);

    Trees::NodePool pool_;
    std::vector<std::pair<std::int32_t, std::unique_ptr<Trees::Tree>>> trees_;
    std::int32_t count_ = 0;
    bool bulk_ = false;
    // While a bulk builds the trees: the items' leaves, unlinked, in order. An item's tree is
    // the one its entry names when the bulk ends.
    bool building_ = false;
    std::vector<Trees::Node*> unlinked_;
    Trees::BuildShare* share_ = nullptr;
    bool recordsShare_ = false;
    // Items that moved while a batch was open or others waited, in the order they moved, some
    // maybe more than once.
    std::vector<ILocatable*> moved_;
    // While boundsNoted_: the bounds of each of those as it moved, read where they were just
    // written, so that placing need not fetch them again. The last note of an item holds its
    // bounds now; not so once a move went unnoted or the notes outgrew about one per item, when
    // these are dropped and placing reads the items.
    std::vector<Utils::RectangleD> movedBounds_;
    bool boundsNoted_ = true;
    void NoteMoved(ILocatable& item, const BoundsSource& source);
    void DropNotedBounds();
    // Set when ridding the moved items of their repeats found every item among them: an index
    // no one reads then notes no more moves until it places them, rather than looking up every
    // item's entry again every mass move or two.
    bool allNoted_ = false;
    std::uint32_t placing_ = 0;
    Events::Lifetime lifetime_;
};

template <class Q>
AllocationCursor<Q>::AllocationCursor(const BinaryAllocation& allocation, bool descending, const Q& query)
    : allocation_(&allocation),
      alive_(allocation.Watch()),
      query_(query),
      descending_(descending),
      index_(descending ? static_cast<std::ptrdiff_t>(allocation.TreeCount()) : -1) {}

extern template class AllocationCursor<Trees::RectQuery>;
extern template class AllocationCursor<Trees::BoundsQuery>;
extern template class AllocationCursor<Trees::PointQuery>;
extern template class AllocationCursor<Trees::EveryQuery>;

}  // namespace Tarnwell::Geometric::Locators
