#pragma once
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "IQueueStorage.h"
#include "platform/InvalidOperationException.h"

namespace Simulation::Quendel::Blocks {

inline constexpr const char* EmptyQueueStorageMessage = "Cannot dequeue an item from an empty queue storage.";

// The storage of both transact strategies: items by priority, highest first; among equal
// priorities the earliest entry first, or with enterAtFront the latest. Items of one priority form
// one doubly linked list; the nodes live in a pool that the storage reuses, so entering and
// leaving allocate nothing once the pool has grown.
template <typename T>
class PriorityQueueStorage final : public IQueueStorage<T> {
public:
    explicit PriorityQueueStorage(bool enterAtFront) : enterAtFront_(enterAtFront) {}

    bool IsEmptyAt(const Point&) override { return buckets_.empty(); }

    // In line where the storage's own type is known (a facility's chains), so that the item moves
    // straight to its taker.
    [[gnu::always_inline]] T DequeueAt(const Point&) override {
        if (buckets_.empty()) throw Tarnwell::InvalidOperationException(EmptyQueueStorageMessage);
        std::size_t b = buckets_.size() - 1;
        return Take(b, buckets_[b].head);
    }

    void EnqueueAt(const Point&, double priority, T item) override { EmplaceAt(priority, std::move(item)); }

    // Enters an item made in place from args, which must not refer into this storage.
    template <typename... A>
    [[gnu::always_inline]] void EmplaceAt(double priority, A&&... args) {
        double key = -priority;
        std::int32_t n = NewNode(std::forward<A>(args)...);
        // Buckets are kept in descending key order, so that the highest priority sits at the back.
        std::size_t b = buckets_.size();
        // Most items join the bucket at the back: a plain equal key (never a NaN) is that bucket.
        if (b == 0 || buckets_[b - 1].key != key) {
            while (b > 0 && KeyLess(buckets_[b - 1].key, key)) --b;
            if (b == 0 || KeyLess(key, buckets_[b - 1].key)) {
                if (b == buckets_.size())
                    buckets_.push_back(Bucket{key, n, n});
                else
                    buckets_.insert(buckets_.begin() + static_cast<std::ptrdiff_t>(b), Bucket{key, n, n});
                return;
            }
        }
        Bucket& bucket = buckets_[b - 1];
        if (enterAtFront_) {
            nodes_[n].next = bucket.head;
            nodes_[bucket.head].prev = n;
            bucket.head = n;
        } else {
            nodes_[n].prev = bucket.tail;
            nodes_[bucket.tail].next = n;
            bucket.tail = n;
        }
    }

    std::optional<T> DeleteByAt(const Point&, const typename IQueueStorage<T>::Predicate& pred) override {
        for (std::size_t b = buckets_.size(); b-- > 0;)
            for (std::int32_t n = buckets_[b].head; n >= 0; n = nodes_[n].next)
                if (pred(*nodes_[n].item)) return Take(b, n);
        return std::nullopt;
    }

    void Teardown() noexcept override {
        // Items may release objects whose destructors run arbitrary code: leave the storage empty first.
        std::vector<Node> nodes = std::move(nodes_);
        nodes_.clear();
        free_.clear();
        buckets_.clear();
    }

private:
    struct Node {
        std::optional<T> item;
        std::int32_t prev = -1;
        std::int32_t next = -1;
    };
    struct Bucket {
        double key;
        std::int32_t head;
        std::int32_t tail;
    };

    // A total order on keys: numbers ascending, NaN after them all, so that no priority can
    // disturb the order of the buckets.
    static bool KeyLess(double a, double b) {
        if (std::isnan(b)) return !std::isnan(a);
        if (std::isnan(a)) return false;
        return a < b;
    }

    template <typename... A>
    std::int32_t NewNode(A&&... args) {
        std::int32_t n;
        if (!free_.empty()) {
            n = free_.back();
            free_.pop_back();
        } else {
            n = static_cast<std::int32_t>(nodes_.size());
            nodes_.emplace_back();
        }
        Node& node = nodes_[static_cast<std::size_t>(n)];
        node.item.emplace(std::forward<A>(args)...);
        node.prev = -1;
        node.next = -1;
        return n;
    }

    // Unlinks node n of bucket b, drops the bucket when it empties, and gives the item.
    [[gnu::always_inline]] T Take(std::size_t b, std::int32_t n) {
        Node& node = nodes_[static_cast<std::size_t>(n)];
        Bucket& bucket = buckets_[b];
        if (node.prev >= 0) nodes_[node.prev].next = node.next; else bucket.head = node.next;
        if (node.next >= 0) nodes_[node.next].prev = node.prev; else bucket.tail = node.prev;
        if (bucket.head < 0) {
            if (b + 1 == buckets_.size())
                buckets_.pop_back();
            else
                buckets_.erase(buckets_.begin() + static_cast<std::ptrdiff_t>(b));
        }
        T item = std::move(*node.item);
        node.item.reset();
        free_.push_back(n);
        return item;
    }

    bool enterAtFront_;
    std::vector<Node> nodes_;
    std::vector<std::int32_t> free_;
    std::vector<Bucket> buckets_;
};

}  // namespace Simulation::Quendel::Blocks
