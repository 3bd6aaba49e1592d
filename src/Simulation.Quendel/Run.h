#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <vector>

#include "EventQueue.h"
#include "Point.h"
#include "Ref.h"
#include "Specs.h"

namespace Simulation::Quendel {

class Generator;
class RunTables;
namespace Detail {
class IntegralSweep;
}

// Something of a run that holds references in a cycle and must drop them when the run ends.
class ITeardown {
public:
    virtual ~ITeardown() = default;
    virtual void Teardown() noexcept = 0;
};

// Ends a run whose stop was requested. It unwinds like any failure of the run, so the run tears
// down as usual; the experiment reports it as a cancellation, not as an error.
class RunCancelledException final : public std::runtime_error {
public:
    RunCancelledException() : std::runtime_error("The simulation run was cancelled.") {}
};

// A counted object of a run that holds references in a cycle: the run links it into its own list,
// which costs no allocation, and it leaves the list when it dies.
class LocalTeardown : public Detail::WeakRefCounted, public ITeardown {
public:
    LocalTeardown() = default;
    LocalTeardown(const LocalTeardown&) = delete;
    LocalTeardown& operator=(const LocalTeardown&) = delete;
    ~LocalTeardown() override { Unlink(); }

    bool IsLinked() const noexcept { return prev_ != nullptr; }

private:
    friend class Run;
    void Unlink() noexcept {
        if (!prev_) return;
        *prev_ = next_;
        if (next_) next_->prev_ = prev_;
        next_ = nullptr;
        prev_ = nullptr;
    }
    LocalTeardown* next_ = nullptr;
    LocalTeardown** prev_ = nullptr;
};

// One simulation run: its specs, its place in the series, its own event queue, a process-wide
// unique id and its random generator. Made by RunBySeriesIndex and shared by reference by
// everything the run creates; it lives until the run's simulation returns.
class Run {
public:
    Run(const ::Simulation::Quendel::Specs& specs, std::int32_t index, std::int32_t count, std::int64_t uniqueId,
        std::shared_ptr<::Simulation::Quendel::Generator> generator, std::stop_token stop = {},
        std::shared_ptr<RunTables> tables = {});
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    const ::Simulation::Quendel::Specs Specs;
    const std::int32_t Index;
    const std::int32_t Count;
    const std::unique_ptr<::Simulation::Quendel::EventQueue> EventQueue;
    const std::int64_t UniqueId;
    const std::shared_ptr<::Simulation::Quendel::Generator> Generator;

    // Registers an object whose Teardown breaks its cycles when the run ends. Entries of objects
    // that die earlier are pruned as the list grows, so long runs keep flat memory.
    void AddTeardown(const std::shared_ptr<ITeardown>& item) const;
    // Registers a counted object of this run, once; it leaves the list when it dies. Inline: every
    // transact and process registers.
    void AddTeardown(LocalTeardown& item) const noexcept {
        if (item.prev_) return;
        item.next_ = local_;
        if (local_) local_->prev_ = &item.next_;
        item.prev_ = &local_;
        local_ = &item;
    }

    // Drops pending events and tears down every registered object that is still alive.
    void Teardown() const noexcept;

    // The run whose simulation is being built or run on this thread, if any.
    static const Run* Current() noexcept;

    // How many computed grid points pass between two looks at the stop token: often enough to stop
    // within a fraction of a second, rare enough to cost nothing measurable. Events look every time.
    static constexpr std::int32_t StopCheckInterval = 4096;

    // Called for every grid point computed; every StopCheckInterval calls it looks at the stop
    // token and throws RunCancelledException once a stop was requested. The steps are those of
    // the checks passed and those since the last, with the events counted beside them.
    void CountStep() const {
        if (--untilStopCheck_ == 0) [[unlikely]]
            CheckStop();
    }
    // The same as n calls of CountStep, for a pass that computes n grid points together.
    void CountSteps(std::int32_t n) const {
        while (n >= untilStopCheck_) {
            n -= untilStopCheck_;
            CheckStop();
        }
        untilStopCheck_ -= n;
    }
    // How many steps were counted so far: the grid points and the events.
    std::uint64_t StepCount() const noexcept {
        return stepsChecked_ + static_cast<std::uint64_t>(StopCheckInterval - untilStopCheck_) + events_;
    }
    bool StopRequested() const noexcept { return stop_.stop_requested(); }
    // Counts an event about to run, as a step too. Only events change the discrete state that a
    // value at a grid point may read; computing grid points does not. A stop is looked for before
    // every event: one event of a model may take long, so that a few thousand could take seconds.
    // As each event looks for itself, events stay out of the countdown to the next look.
    void CountEvent() const {
        ++events_;
        if (stop_.stop_requested()) [[unlikely]]
            ThrowCancelled();
    }
    // How many events have run so far: a value kept at a grid point stays valid while this is unchanged.
    std::uint64_t EventCount() const noexcept { return events_; }

    // Whether every value of the run's model is fixed by the point it is read at (the translation
    // finds it so when no unit reads discrete state): values are then kept at event points too, and
    // at grid points read out of order, within the room given, in values.
    bool KeepsPointValues() const noexcept { return keepsPointValues_; }
    void KeepPointValues(std::int64_t room) const noexcept {
        keepsPointValues_ = true;
        keptRoom_ = room;
    }
    std::int64_t KeptRoom() const noexcept { return keptRoom_; }
    // Takes room for n kept values; false when too little is left.
    bool TakeKeptRoom(std::int64_t n) const noexcept {
        if (n > keptRoom_) return false;
        keptRoom_ -= n;
        return true;
    }

    // The run's system-dynamics integrals, stepped together; made on first use, dropped at teardown.
    Detail::IntegralSweep& Integrals() const;

    // Where the run's grid tables come from and go back to, shared with the other runs of its
    // experiment; null when the run has its tables to itself.
    const std::shared_ptr<RunTables>& Tables() const noexcept { return tables_; }

private:
    friend class RunScope;
    [[gnu::noinline]] void CheckStop() const;
    [[noreturn, gnu::noinline]] static void ThrowCancelled();

    std::stop_token stop_;
    std::shared_ptr<RunTables> tables_;
    mutable std::int32_t untilStopCheck_ = StopCheckInterval;
    mutable std::uint64_t stepsChecked_ = 0;  // the steps up to the last look at the stop token
    mutable std::uint64_t events_ = 0;
    mutable bool keepsPointValues_ = false;
    mutable std::int64_t keptRoom_ = 0;
    mutable std::vector<std::weak_ptr<ITeardown>> teardown_;
    mutable LocalTeardown* local_ = nullptr;  // newest first
    mutable std::size_t pruneAt_ = 64;
    mutable std::unique_ptr<Detail::IntegralSweep> integrals_;
};

// Makes run the current one of this thread for its lifetime and tears it down on exit.
class RunScope {
public:
    explicit RunScope(const Run& run) noexcept;
    ~RunScope();
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    const Run& run_;
    const Run* previous_;
};

// Process-wide counter of run ids; the first id is 1. Every transact and queue takes an id too:
// an atomic increment guards the counter without a lock, in line.
namespace UniqueIdGenerator {
namespace Detail {
inline std::atomic<std::int64_t> counter{0};
}
inline std::int64_t Next() { return Detail::counter.fetch_add(1, std::memory_order_relaxed) + 1; }
}  // namespace UniqueIdGenerator

}  // namespace Simulation::Quendel
