#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "Run.h"
#include "platform/InvalidOperationException.h"

namespace Simulation::Quendel::Detail {

inline constexpr const char* RecurrentMemoMessage =
    "Detected a recurrent loop: the memoised computation asks for its own value.";

// Marks the thread that computes a memo's value, so that a re-entry from that thread fails at
// once instead of waiting forever for its own lock.
class ComputingMark {
public:
    bool HeldByThisThread() const noexcept {
        return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }
    class Scope {
    public:
        explicit Scope(ComputingMark& mark) noexcept : mark_(mark) {
            mark_.owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
        }
        ~Scope() { mark_.owner_.store(std::thread::id(), std::memory_order_relaxed); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ComputingMark& mark_;
    };

private:
    std::atomic<std::thread::id> owner_{};
};

// One value for one run: computed once under a lock by the first use in that run; any other run
// is refused with the given message. Reads after the first take no lock.
template <typename V>
class RunSlot {
public:
    // The value of this run when it is already made: the lock-free fast path.
    V* Peek(const Run& run) noexcept {
        if (filled_.load(std::memory_order_acquire) && uniqueId_ == run.UniqueId) return &*value_;
        return nullptr;
    }

    template <typename Compute>
    V& Get(const Run& run, Compute&& compute, const char* misuseMessage) {
        if (V* v = Peek(run)) return *v;
        return GetSlow(run, std::forward<Compute>(compute), misuseMessage);
    }

private:
    template <typename Compute>
    [[gnu::noinline]] V& GetSlow(const Run& run, Compute&& compute, const char* misuseMessage) {
        if (filled_.load(std::memory_order_acquire)) return Check(run, misuseMessage);
        if (mark_.HeldByThisThread()) throw Tarnwell::InvalidOperationException(RecurrentMemoMessage);
        std::lock_guard lock(mutex_);
        if (!filled_.load(std::memory_order_relaxed)) {
            {
                ComputingMark::Scope scope(mark_);
                value_.emplace(compute(run));
            }
            uniqueId_ = run.UniqueId;
            filled_.store(true, std::memory_order_release);
            return *value_;
        }
        return Check(run, misuseMessage);
    }

    V& Check(const Run& run, const char* misuseMessage) {
        if (uniqueId_ != run.UniqueId) throw Tarnwell::InvalidOperationException(misuseMessage);
        return *value_;
    }

    std::atomic<bool> filled_{false};
    std::int64_t uniqueId_ = 0;
    std::optional<V> value_;
    std::mutex mutex_;
    ComputingMark mark_;
};

// One value per run index, each tied to the run that computed it. Dense indices read through an
// array published atomically (two loads and no lock); the rare other indices go through a locked map.
template <typename T>
class RunIndexTable {
public:
    RunIndexTable() = default;
    ~RunIndexTable() = default;
    RunIndexTable(const RunIndexTable&) = delete;
    RunIndexTable& operator=(const RunIndexTable&) = delete;

    template <typename Compute>
    const T& Get(const Run& run, Compute&& compute, const char* misuseMessage) {
        std::int32_t i = run.Index;
        if (const Entry* e = Find(i)) return Check(*e, run, misuseMessage);
        if (mark_.HeldByThisThread()) throw Tarnwell::InvalidOperationException(RecurrentMemoMessage);
        std::lock_guard lock(mutex_);
        if (const Entry* e = FindLocked(i)) return Check(*e, run, misuseMessage);
        std::unique_ptr<Entry> entry;
        {
            ComputingMark::Scope scope(mark_);
            entry.reset(new Entry{run.UniqueId, compute(run)});
        }
        const Entry* published = entry.get();
        Publish(i, std::move(entry));
        return published->value;
    }

private:
    static constexpr std::int32_t DenseLimit = 1 << 20;

    struct Entry {
        std::int64_t uniqueId;
        T value;
    };
    struct Table {
        std::int32_t capacity;
        std::unique_ptr<std::atomic<const Entry*>[]> cells;
    };

    static std::unique_ptr<Table> Allocate(std::int32_t capacity) {
        auto t = std::make_unique<Table>();
        t->capacity = capacity;
        t->cells.reset(new std::atomic<const Entry*>[static_cast<std::size_t>(capacity)]);
        for (std::int32_t k = 0; k < capacity; ++k) t->cells[k].store(nullptr, std::memory_order_relaxed);
        return t;
    }

    const Entry* Find(std::int32_t i) const {
        const Table* t = current_.load(std::memory_order_acquire);
        if (t && i >= 0 && i < t->capacity) return t->cells[i].load(std::memory_order_acquire);
        return nullptr;
    }

    const Entry* FindLocked(std::int32_t i) const {
        if (const Entry* e = Find(i)) return e;
        auto it = sparse_.find(i);
        return it == sparse_.end() ? nullptr : it->second;
    }

    static const T& Check(const Entry& e, const Run& run, const char* misuseMessage) {
        if (e.uniqueId != run.UniqueId) throw Tarnwell::InvalidOperationException(misuseMessage);
        return e.value;
    }

    void Publish(std::int32_t i, std::unique_ptr<Entry> entry) {
        const Entry* e = entry.get();
        entries_.push_back(std::move(entry));
        if (i < 0 || i >= DenseLimit) {
            sparse_.emplace(i, e);
            return;
        }
        const Table* t = current_.load(std::memory_order_relaxed);
        if (!t || i >= t->capacity) {
            std::int32_t capacity = t && t->capacity > 0 ? t->capacity : 4;
            while (capacity <= i) capacity *= 2;
            auto grown = Allocate(capacity);
            if (t)
                for (std::int32_t k = 0; k < t->capacity; ++k)
                    grown->cells[k].store(t->cells[k].load(std::memory_order_relaxed), std::memory_order_relaxed);
            t = grown.get();
            // Readers may still hold an older table, so old tables live as long as the memo;
            // capacities double, which keeps their total within twice the last one.
            tables_.push_back(std::move(grown));
            current_.store(t, std::memory_order_release);
        }
        t->cells[i].store(e, std::memory_order_release);
    }

    std::atomic<const Table*> current_{nullptr};
    std::vector<std::unique_ptr<Table>> tables_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::map<std::int32_t, const Entry*> sparse_;
    std::mutex mutex_;
    ComputingMark mark_;
};

}  // namespace Simulation::Quendel::Detail
