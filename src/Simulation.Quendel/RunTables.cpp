/*
 * Recycles table storage between runs, keyed by its exact size in bytes. Take hands out kept
 * storage of that size or allocates it anew, and Give puts it back; both adjust the byte counts
 * under the mutex, and Take uses them to decide how much kept storage to drop.
 */
#include "RunTables.h"

#include <algorithm>
#include <utility>

namespace Simulation::Quendel {

std::unique_ptr<std::byte[]> RunTables::Take(std::size_t bytes) {
    std::vector<std::unique_ptr<std::byte[]>> dropped;
    {
        std::lock_guard lock(mutex_);
        auto it = kept_.find(bytes);
        // A size whose last table was taken leaves an empty vector behind, so finding the key is
        // not enough.
        if (it != kept_.end() && !it->second.empty()) {
            std::unique_ptr<std::byte[]> storage = std::move(it->second.back());
            it->second.pop_back();
            keptBytes_ -= bytes;
            takenBytes_ += bytes;
            ++reused_;
            return storage;
        }
        // Kept storage of other sizes goes first, as far as the new one would pass the peak.
        const std::size_t peak = std::max(peakBytes_, takenBytes_ + bytes);
        // With a peak of 100, 40 taken and 60 kept, a request for 30 drops kept storage until at
        // most 30 is left.
        for (auto k = kept_.begin(); k != kept_.end() && keptBytes_ + takenBytes_ + bytes > peak;) {
            while (!k->second.empty() && keptBytes_ + takenBytes_ + bytes > peak) {
                dropped.push_back(std::move(k->second.back()));
                k->second.pop_back();
                keptBytes_ -= k->first;
            }
            k = k->second.empty() ? kept_.erase(k) : std::next(k);
        }
    }
    // Freeing and allocating happen without the lock, so other runs need not wait for them.
    dropped.clear();
    std::unique_ptr<std::byte[]> storage(new std::byte[bytes]);
    std::lock_guard lock(mutex_);
    takenBytes_ += bytes;
    peakBytes_ = std::max(peakBytes_, takenBytes_);
    return storage;
}

void RunTables::Give(std::unique_ptr<std::byte[]> storage, std::size_t bytes) noexcept {
    try {
        std::lock_guard lock(mutex_);
        takenBytes_ -= bytes;
        if (!keeping_) return;  // freed outside the lock
        kept_[bytes].push_back(std::move(storage));
        // Counted only once the push has succeeded, so a failed one leaves the kept total right.
        keptBytes_ += bytes;
    } catch (...) {
        // Without room to keep it, it goes now.
    }
}

void RunTables::KeepNoMore() noexcept {
    std::lock_guard lock(mutex_);
    keeping_ = false;
}

std::size_t RunTables::KeptBytes() const {
    std::lock_guard lock(mutex_);
    return keptBytes_;
}

std::size_t RunTables::Reused() const {
    std::lock_guard lock(mutex_);
    return reused_;
}

}  // namespace Simulation::Quendel
