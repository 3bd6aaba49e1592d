#pragma once
#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace Simulation::Quendel {

// The grid tables that finished runs gave back, for the next runs of the same experiment: their
// runs have the same specs and model, so they ask for the same sizes, and a table taken here has
// its pages in memory already instead of faulting in fresh ones. Shared by the runs of one
// experiment on their threads; a run takes and gives a table once, never per grid point. What is
// kept and what is taken together never pass the most that was taken at once, so that runs whose
// tables differ in size hold no more than they would without it.
class RunTables {
public:
    RunTables() = default;
    RunTables(const RunTables&) = delete;
    RunTables& operator=(const RunTables&) = delete;

    // Storage of exactly bytes, uninitialised: one given back, else a new one.
    std::unique_ptr<std::byte[]> Take(std::size_t bytes);
    // Keeps storage of bytes for a later Take, or frees it once no run is to come.
    void Give(std::unique_ptr<std::byte[]> storage, std::size_t bytes) noexcept;
    // No run is to begin any more: what is given from now on is freed, and what is kept waits
    // only for the runs under way.
    void KeepNoMore() noexcept;

    // What is kept, in bytes, and how many takes found storage kept.
    std::size_t KeptBytes() const;
    std::size_t Reused() const;

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::size_t, std::vector<std::unique_ptr<std::byte[]>>> kept_;
    std::size_t keptBytes_ = 0;
    std::size_t takenBytes_ = 0;  // taken and not given back
    std::size_t peakBytes_ = 0;   // the most taken at once
    std::size_t reused_ = 0;
    bool keeping_ = true;
};

namespace Detail {

// A grid table of count values of T, trivially copyable, uninitialised: from the run's tables
// when it has them, given back there when it goes.
template <typename T>
class TableBuffer {
public:
    TableBuffer() = default;
    TableBuffer(std::size_t count, std::shared_ptr<RunTables> tables)
        : bytes_(count * sizeof(T)),
          tables_(std::move(tables)) {
        storage_ = tables_ ? tables_->Take(bytes_) : std::unique_ptr<std::byte[]>(new std::byte[bytes_]);
    }
    TableBuffer(TableBuffer&&) noexcept = default;
    TableBuffer& operator=(TableBuffer&& other) noexcept {
        if (this != &other) {
            Release();
            storage_ = std::move(other.storage_);
            bytes_ = other.bytes_;
            tables_ = std::move(other.tables_);
        }
        return *this;
    }
    ~TableBuffer() { Release(); }

    T* get() const noexcept { return reinterpret_cast<T*>(storage_.get()); }
    T& operator[](std::size_t i) const noexcept { return get()[i]; }
    explicit operator bool() const noexcept { return storage_ != nullptr; }

private:
    void Release() noexcept {
        if (storage_ && tables_) tables_->Give(std::move(storage_), bytes_);
        storage_.reset();
    }

    std::unique_ptr<std::byte[]> storage_;
    std::size_t bytes_ = 0;
    std::shared_ptr<RunTables> tables_;
};

}  // namespace Detail

}  // namespace Simulation::Quendel
