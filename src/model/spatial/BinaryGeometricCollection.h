#pragma once
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "model/geometry/IGeometricCollection.h"
#include "model/spatial/BinaryAllocation.h"
#include "model/spatial/BinaryGeometricLocatable.h"
#include "model/spatial/GeometricElement.h"
#include "platform/Checked.h"
#include "platform/Prefetch.h"
#include "platform/ProbedSlots.h"

namespace Tarnwell::Diagrams::Geometric {

namespace Locators = Tarnwell::Geometric::Locators;

// The part of the indexed collection that does not depend on the element handle. The core owns
// each member's index adapter and finds it by the member in a table of its own: a diagram shown
// puts tens of thousands of members into two indices, and neither stores anything in them. An
// element leaves the collection before it is destroyed.
class BinaryGeometricCore {
public:
    BinaryGeometricCore() = default;
    // Removes the remaining members.
    ~BinaryGeometricCore();
    BinaryGeometricCore(const BinaryGeometricCore&) = delete;
    BinaryGeometricCore& operator=(const BinaryGeometricCore&) = delete;

    // Raises std::invalid_argument before anything changes when the element is a member.
    void Add(IGeometric& geometric, IBounded& bounded, std::any element);
    bool Remove(IGeometric& geometric);
    // Removes every member at once, as removing them one by one would: each still lets go of its
    // element, while the index, the table and the adapters go whole.
    void Clear();
    // Clear(), when the members are exactly these, each once; else false, and nothing changed.
    bool RemoveAll(std::span<IGeometric* const> members);
    bool Contains(IGeometric& geometric) const { return members_.Find(&geometric) != nullptr; }
    std::int32_t Count() const { return allocation_.Count(); }
    // The adapter behind one of the core's locatables.
    static const BinaryGeometricLocatable& AdapterOf(const Locators::ILocatable& locatable) {
        // Every item of the allocation is one of a core's adapters.
        return static_cast<const BinaryGeometricLocatable&>(locatable);
    }
    std::vector<IGeometric*> Members() const;
    const Locators::BinaryAllocation& Allocation() const { return allocation_; }
    // Asks for what adding the member reads first: its own memory and its place in the table.
    void PrefetchAdd(const IGeometric& geometric, const IBounded& bounded) const {
        members_.Prefetch(&geometric);
        PrefetchLines(&bounded, 3 * 64);
    }
    // Asks for what removing the member reads, in steps a few members apart, each reading only
    // what the one before asked for: 0 its place in the table and its own memory, 1 its adapter,
    // 2 its leaf in the index. Reads nothing of the element itself.
    void PrefetchRemove(const IGeometric& geometric, const IBounded& bounded, int step) const {
        if (step == 0) {
            members_.Prefetch(&geometric);
            PrefetchLines(&bounded, 3 * 64);
        } else if (const BinaryGeometricLocatable* adapter = members_.Find(&geometric)) {
            if (step == 1)
                PrefetchLines(adapter, sizeof(BinaryGeometricLocatable));
            else
                adapter->PrefetchLeave();
        }
    }
    // A bulk into the empty index records its trees into the share, or makes them from it
    // (Locators::BinaryAllocation::ShareBuilds).
    void ShareBuilds(Locators::Trees::BuildShare* share, bool records) { allocation_.ShareBuilds(share, records); }
    // Adding many members in a row under it is faster.
    Locators::BinaryAllocation::Bulk BeginBulk(std::size_t adding) {
        members_.Reserve(members_.Size() + adding);
        return {allocation_, adding};
    }

private:
    // The members' adapters by member, in probed slots.
    class MemberTable {
    public:
        BinaryGeometricLocatable* Find(const IGeometric* key) const {
            const Entry* e = entries_.Find(AddressHash(key), Same{key});
            return e ? e->adapter : nullptr;
        }
        // The key is not in the table.
        void Insert(const IGeometric* key, BinaryGeometricLocatable* adapter) {
            Entry& e = entries_.ForInsert(AddressHash(key), Same{key});
            e = {key, adapter};
            entries_.Filled();
        }
        // The key's adapter, taken out, or null.
        BinaryGeometricLocatable* Erase(const IGeometric* key) {
            const Entry* e = entries_.Find(AddressHash(key), Same{key});
            if (!e || !e->Taken()) return nullptr;
            BinaryGeometricLocatable* adapter = e->adapter;
            entries_.Erase(*e);
            return adapter;
        }
        void Prefetch(const IGeometric* key) const { entries_.Prefetch(AddressHash(key)); }
        // Room for count entries in all.
        void Reserve(std::size_t count) { entries_.Reserve(count); }
        std::size_t Size() const { return entries_.Count(); }
        // Every adapter, in the table's order.
        std::vector<BinaryGeometricLocatable*> Adapters() const {
            std::vector<BinaryGeometricLocatable*> out;
            out.reserve(entries_.Count());
            entries_.ForEachTaken([&out](const Entry& e) { out.push_back(e.adapter); });
            return out;
        }

    private:
        struct Entry {
            const IGeometric* key = nullptr;
            BinaryGeometricLocatable* adapter = nullptr;
            bool Taken() const { return key != nullptr; }
            std::size_t Hash() const { return AddressHash(key); }
        };
        struct Same {
            const IGeometric* key;
            bool operator()(const Entry& e) const { return e.key == key; }
        };
        // Fuller than most tables: two of these span every node of a diagram shown, and a probe
        // reads four entries to a cache line.
        ProbedSlots<Entry, 75> entries_;
    };
    // The adapters, in blocks that double up to a limit: a diagram's members are a few
    // allocations, laid out in the order they came. Freed all at once when the last one goes.
    // An adapter whose handler cells a list still holds (one being invoked) is kept, let go of,
    // until none does.
    class AdapterPool {
    public:
        AdapterPool() = default;
        ~AdapterPool();
        AdapterPool(const AdapterPool&) = delete;
        AdapterPool& operator=(const AdapterPool&) = delete;
        BinaryGeometricLocatable* Make(IGeometric& geometric, IBounded& bounded, std::any element);
        void Free(BinaryGeometricLocatable* adapter);
        // Frees these, which are every adapter made and not yet freed but for those kept, and the
        // blocks with them.
        void FreeAll(const std::vector<BinaryGeometricLocatable*>& all);

    private:
        // Destroys an adapter let go of and no longer held, and takes its cell back.
        void Reclaim(BinaryGeometricLocatable* adapter);
        // Reclaims the kept adapters no list holds any more.
        void Sweep();
        void Reset();
        union Cell {
            Cell() : next(nullptr) {}
            Cell* next;
            alignas(BinaryGeometricLocatable) unsigned char storage[sizeof(BinaryGeometricLocatable)];
        };
        std::vector<std::unique_ptr<Cell[]>> blocks_;
        std::size_t lastUsed_ = 0, lastSize_ = 0;
        Cell* free_ = nullptr;
        std::size_t live_ = 0;
        std::vector<BinaryGeometricLocatable*> kept_;
    };

    // Lets go of every member's element, then drops the index, the table and the adapters whole.
    void Drop(const std::vector<BinaryGeometricLocatable*>& all);

    AdapterPool adapters_;
    MemberTable members_;
    Locators::BinaryAllocation allocation_;
};

// The indexed collection: hit tests go through the spatial index in ascending or descending
// Z order. Members' Z and bounds changes reach the index through their adapters' events.
template <class E>
class BinaryGeometricCollection final : public IGeometricCollection<E> {
public:
    BinaryGeometricCollection() = default;

    std::int32_t Count() const override { return core_.Count(); }
    bool IsReadOnly() const override { return false; }
    void Add(const E& element) override {
        if constexpr (FromGeometric)
            core_.Add(GeometricOf(element), BoundedOf(element), std::any());
        else
            core_.Add(GeometricOf(element), BoundedOf(element), std::any(element));
    }
    bool Remove(const E& element) override { return core_.Remove(GeometricOf(element)); }
    void Clear() override { core_.Clear(); }
    bool Contains(const E& element) const override { return core_.Contains(GeometricOf(element)); }
    void CopyTo(std::span<E> array, std::int32_t arrayIndex) const override {
        std::int64_t i = arrayIndex;
        for (const E& e : Elements().ToVector()) array[Checked::Index(i++, array.size())] = e;
    }
    Utils::LazySequence<E> Elements() const override { return Sequence(false, Locators::Trees::EveryQuery{}); }

    // A long range into an empty collection (a diagram shown, a file read) builds the trees
    // once it is all in, top down, instead of growing them item by item.
    void AddRange(std::span<const E> elements) override {
        auto bulk = core_.BeginBulk(elements.size());
        // The members lie all over the heap: the next few are on their way into the cache while
        // one is added, and what watching them touches after them.
        constexpr std::size_t Ahead = 8;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            if (i + 2 * Ahead < elements.size())
                core_.PrefetchAdd(GeometricOf(elements[i + 2 * Ahead]), BoundedOf(elements[i + 2 * Ahead]));
            if (i + Ahead < elements.size()) GeometricOf(elements[i + Ahead]).Lifetime().Prefetch();
            Add(elements[i]);
        }
    }
    // The members lie all over the heap, as when they came: what the next few read is on its
    // way into the cache while one leaves.
    void RemoveRange(std::span<const E> elements) override {
        const std::size_t n = elements.size();
        // A diagram let go of whole: the index is dropped rather than taken apart.
        if (n == static_cast<std::size_t>(Count()) && n >= AllAtOnce) {
            std::vector<IGeometric*> members;
            members.reserve(n);
            for (const E& e : elements) members.push_back(&GeometricOf(e));
            if (core_.RemoveAll(members)) return;
        }
        constexpr std::size_t Ahead = 4;
        for (std::size_t i = 0; i < n; ++i) {
            for (int step = 0; step < 3; ++step)
                if (const std::size_t j = i + (3 - step) * Ahead; j < n)
                    core_.PrefetchRemove(GeometricOf(elements[j]), BoundedOf(elements[j]), step);
            Remove(elements[i]);
        }
    }
    Utils::LazySequence<E> Intersect(SelectOrder order, const Rect& rect) const override {
        return Sequence(order == SelectOrder::DescendingByZ, Locators::Trees::RectQuery{rect.ToRectangle()});
    }
    Utils::LazySequence<E> Intersect(SelectOrder order, const Point& point) const override {
        return Sequence(order == SelectOrder::DescendingByZ, Locators::Trees::PointQuery{point.ToPoint()});
    }
    Utils::LazySequence<E> IntersectBounds(SelectOrder order, const Rect& rect) const override {
        return Sequence(order == SelectOrder::DescendingByZ, Locators::Trees::BoundsQuery{rect.ToRectangle()});
    }
    // The index itself, to read.
    const BinaryGeometricCore& Core() const { return core_; }
    void ShareBuilds(Locators::Trees::BuildShare* share, bool records) { core_.ShareBuilds(share, records); }

private:
    // A pointer to an element that is its own IGeometric is found again from the adapter's
    // element: no handle is kept for it.
    static constexpr bool FromGeometric = std::is_pointer_v<E> &&
                                          std::is_base_of_v<IGeometric, std::remove_cv_t<std::remove_pointer_t<E>>> &&
                                          requires(IGeometric * g) {
        static_cast<E>(g);
    };

    // Ranges of every member from this size on are removed at once.
    static constexpr std::size_t AllAtOnce = 64;

    template <class Q>
    Utils::LazySequence<E> Sequence(bool descending, const Q& query) const {
        const BinaryGeometricCore* core = &core_;
        std::weak_ptr<const char> alive = core_.Allocation().Watch();
        return Utils::LazySequence<E>([core, alive, descending, query]() -> typename Utils::LazySequence<E>::Cursor {
            if (alive.expired()) return [] { return std::optional<E>(); };
            return [cursor = Locators::AllocationCursor<Q>(core->Allocation(), descending, query)]() mutable {
                // The cursor ends when the collection is gone, before the core is touched.
                while (cursor.MoveNext()) {
                    const BinaryGeometricLocatable& adapter = BinaryGeometricCore::AdapterOf(*cursor.Current());
                    if constexpr (FromGeometric)
                        return std::optional<E>(static_cast<E>(&adapter.Element()));
                    else if (const E* e = std::any_cast<E>(&adapter.Handle()))
                        return std::optional<E>(*e);
                }
                return std::optional<E>();
            };
        });
    }

    BinaryGeometricCore core_;
};

}  // namespace Tarnwell::Diagrams::Geometric
