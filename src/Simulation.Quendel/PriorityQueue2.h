#pragma once
#include <cstdint>
#include <utility>
#include <vector>

namespace Simulation::Quendel::Collections {

// Key of the event heap: earlier time first, then higher priority (smaller negated priority) first.
struct PriorityKey2 {
    double Time = 0.0;
    std::int32_t NegatedPriority = 0;

    friend bool operator==(const PriorityKey2&, const PriorityKey2&) = default;
};

// A binary min-heap in two parallel arrays. Its tie order is observable (events with one key come
// out in an order fixed by the sift rules, not by insertion), so the rules below are exact.
template <typename V>
class PriorityQueue2 {
public:
    static constexpr std::int32_t InitialCapacity = 11;

    PriorityQueue2() : keys_(InitialCapacity), values_(InitialCapacity) {}

    std::int32_t Count() const { return count_; }
    std::int32_t Capacity() const { return static_cast<std::int32_t>(keys_.size()); }
    const PriorityKey2& FrontKey() const { return keys_[0]; }
    V& FrontValue() { return values_[0]; }

    void Enqueue(PriorityKey2 key, V value) {
        if (count_ >= Capacity()) Grow(count_ + 1);
        std::int32_t i = count_;
        ++count_;
        while (i > 0) {
            std::int32_t j = (i - 1) / 2;
            const PriorityKey2& kj = keys_[j];
            bool up = key.Time < kj.Time || !(key.Time == kj.Time || key.Time > kj.Time) ||
                      (key.Time == kj.Time && key.NegatedPriority < kj.NegatedPriority);
            if (!up) break;
            keys_[i] = kj;
            values_[i] = std::move(values_[j]);
            i = j;
        }
        keys_[i] = key;
        values_[i] = std::move(value);
    }

    void Dequeue() {
        --count_;
        PriorityKey2 k = keys_[count_];
        V v = std::move(values_[count_]);
        keys_[count_] = PriorityKey2{};
        values_[count_] = V{};
        if (count_ == 0) return;
        std::int32_t i = 0;
        while (i < count_ / 2) {
            std::int32_t l = 2 * i + 1;
            std::int32_t r = l + 1;
            std::int32_t c = l;
            if (r < count_ && Greater(keys_[l], keys_[r])) c = r;
            const PriorityKey2& kc = keys_[c];
            if (k.Time < kc.Time || (k.Time == kc.Time && k.NegatedPriority <= kc.NegatedPriority)) break;
            keys_[i] = kc;
            values_[i] = std::move(values_[c]);
            i = c;
        }
        keys_[i] = k;
        values_[i] = std::move(v);
    }

    void Clear() {
        keys_.assign(InitialCapacity, PriorityKey2{});
        values_.clear();
        values_.resize(InitialCapacity);
        count_ = 0;
    }

private:
    static bool Greater(const PriorityKey2& a, const PriorityKey2& b) {
        return a.Time > b.Time || (a.Time == b.Time && a.NegatedPriority > b.NegatedPriority);
    }

    void Grow(std::int32_t requested) {
        std::int32_t n = Capacity();
        std::int32_t size = n < 64 ? (n + 1) * 2 : (n / 2) * 3;
        if (requested > size) size = requested;
        keys_.resize(static_cast<std::size_t>(size));
        values_.resize(static_cast<std::size_t>(size));
    }

    std::vector<PriorityKey2> keys_;
    std::vector<V> values_;
    std::int32_t count_ = 0;
};

}  // namespace Simulation::Quendel::Collections
