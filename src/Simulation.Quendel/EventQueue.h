#pragma once
#include <cmath>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "Point.h"
#include "PriorityQueue2.h"
#include "SmallFunction.h"
#include "Trampoline.h"

namespace Simulation::Quendel {

class Run;

// Which events to process before a point is evaluated.
enum class EventProcessing : std::int32_t {
    CurrentEvents = 0,            // events before and at the point's time; the point may not lie in the past
    EarlierEvents = 1,            // events before the point's time; the point may not lie in the past
    CurrentEventsOrFromPast = 2,  // as CurrentEvents, without the time check
    EarlierEventsOrFromPast = 3,  // as EarlierEvents, without the time check
};

using EventAction = SmallFunction<void(const Point&), 64>;

namespace Detail {

// An event's action in its slot of the queue's slab: made there, run there once and destroyed by
// that run, so that running an event is one indirect call. Bounced calls are run before the action
// is destroyed, as they may rely on what it holds. An empty cell keeps the next free slot's number.
class EventCell {
public:
    // Captures up to this size live in the cell; larger ones (an EventAction handed over as such
    // among them) on the heap.
    static constexpr std::size_t Capacity = 64;

    EventCell() noexcept = default;
    EventCell(const EventCell&) = delete;
    EventCell& operator=(const EventCell&) = delete;
    ~EventCell() {
        if (ops_ && ops_->destroy) ops_->destroy(storage_);
    }

    // Makes f the action of an empty cell.
    template <typename F, typename D = std::decay_t<F>>
    void Emplace(F&& f) {
        if constexpr (Inline<D>) {
            ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
            ops_ = &InlineOps<D>;
        } else {
            D* heap = new D(std::forward<F>(f));
            ::new (static_cast<void*>(storage_)) D*(heap);
            ops_ = &HeapOps<D>;
        }
    }

    // Runs the action at e, then the calls bounced since mark, then destroys the action and leaves
    // the cell empty. An error leaves the action in the cell.
    void Run(const Point& e, std::size_t mark) {
        ops_->run(storage_, e, mark);
        ops_ = nullptr;
    }

    // The next free cell of the chain an empty cell is in, with its slot number.
    struct FreeLink {
        EventCell* Cell;
        std::int32_t Slot;
    };
    void SetLink(FreeLink link) noexcept { ::new (static_cast<void*>(storage_)) FreeLink(link); }
    FreeLink Link() const noexcept { return *std::launder(reinterpret_cast<const FreeLink*>(storage_)); }

private:
    struct Ops {
        void (*run)(void*, const Point&, std::size_t mark);
        void (*destroy)(void*) noexcept;  // null when destroying does nothing
    };

    template <typename D>
    static constexpr bool Inline = sizeof(D) <= Capacity && alignof(D) <= alignof(std::max_align_t);

    template <typename D>
    static constexpr Ops InlineOps{
        [](void* s, const Point& e, std::size_t mark) {
            D& d = *static_cast<D*>(s);
            d(e);
            Trampoline::Settle(mark);
            d.~D();
        },
        std::is_trivially_destructible_v<D> ? nullptr : +[](void* s) noexcept { static_cast<D*>(s)->~D(); },
    };

    template <typename D>
    static constexpr Ops HeapOps{
        [](void* s, const Point& e, std::size_t mark) {
            D* d = *static_cast<D**>(s);
            (*d)(e);
            Trampoline::Settle(mark);
            delete d;
        },
        [](void* s) noexcept { delete *static_cast<D**>(s); },
    };

    alignas(std::max_align_t) unsigned char storage_[Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace Detail

// The run's pending actions, ordered by time and priority. The heap moves slot indices; the
// actions themselves stay put in a slab of fixed chunks, made in their slot and run there, so an
// event's closure is never moved.
class EventQueue {
public:
    explicit EventQueue(double startTime);
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Inserts the action at (time, priority). Times in the past are reported when the loop meets
    // them; a NaN time is refused at once, since it would freeze the heap.
    void Enqueue(double time, std::int32_t priority, EventAction action);
    // The same for a callable, made directly in its slot.
    template <typename F>
        requires(!std::is_same_v<std::decay_t<F>, EventAction> && std::is_invocable_v<std::decay_t<F>&, const Point&>)
    void Enqueue(double time, std::int32_t priority, F&& action) {
        if (std::isnan(time)) ThrowNaNTime();
        Detail::EventCell* cell;
        const std::int32_t slot = NewSlot(cell);
        cell->Emplace(std::forward<F>(action));
        Schedule(time, priority, slot);
    }

    // Processes the due events unless the queue is already processing.
    void Run(const Point& p, bool includingCurrentEvents);
    // As Run, but fails when the point lies before the queue time.
    void RunSync(const Point& p, bool includingCurrentEvents);

    // The point of the run at the queue's current time, phase -1.
    ::Simulation::Quendel::Point Point(const ::Simulation::Quendel::Run& run) const;

    std::int32_t Count() const { return heap_.Count(); }
    double Time() const { return time_; }
    bool Busy() const { return busy_; }
    std::int32_t Capacity() const { return heap_.Capacity(); }

    // Drops every pending action; the run's teardown calls it.
    void Clear();

private:
    static constexpr std::int32_t ChunkBits = 8;
    static constexpr std::int32_t ChunkSize = 1 << ChunkBits;

    [[noreturn]] static void ThrowNaNTime();
    Detail::EventCell& Slot(std::int32_t slot) { return chunks_[static_cast<std::size_t>(slot >> ChunkBits)][slot & (ChunkSize - 1)]; }
    // An empty slot and its cell: the last freed, else a new one.
    [[gnu::always_inline]] std::int32_t NewSlot(Detail::EventCell*& cell) {
        std::int32_t slot = freeHead_.Slot;
        if (slot >= 0) {
            cell = freeHead_.Cell;
            freeHead_ = cell->Link();
            return slot;
        }
        if (slots_ == static_cast<std::int32_t>(chunks_.size()) * ChunkSize) AddChunk();
        slot = slots_++;
        cell = &Slot(slot);
        return slot;
    }
    // Returns an emptied slot: it heads the free chain, linked through its own storage.
    [[gnu::always_inline]] void FreeSlot(Detail::EventCell& cell, std::int32_t slot) {
        cell.SetLink(freeHead_);
        freeHead_ = {&cell, slot};
    }
    void AddChunk();
    void Schedule(double time, std::int32_t priority, std::int32_t slot) {
        heap_.Enqueue(Collections::PriorityKey2{time, static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(priority))}, slot);
    }
    // The iteration of the grid cell of an event at t, which is not before any time asked before.
    void FindCell(const ::Simulation::Quendel::Run& run, double t);

    Collections::PriorityQueue2<std::int32_t> heap_;
    // Chunks never move, so an action runs in its slot while others are added.
    std::vector<std::unique_ptr<Detail::EventCell[]>> chunks_;
    std::int32_t slots_ = 0;
    // The free slots, last freed first, each holding the next one's cell and number; -1 ends the chain.
    Detail::EventCell::FreeLink freeHead_{nullptr, -1};
    double time_;
    bool busy_ = false;
    // The grid cell of the last event: events up to cellEnd_ lie in it. The bound is only worked
    // out once a second event falls in the cell, so that events in cells of their own pay nothing
    // for it; until then it is the time of the first (NaN when there is none).
    const ::Simulation::Quendel::Run* cellRun_ = nullptr;
    double cellEnd_;
    std::int32_t cellIteration_ = 0;
    std::uint32_t cellSlot_ = 0;
};

// The event point of a run at time t with the given priority: phase -1 and the iteration of the
// grid cell that holds t.
Point MakeEventPoint(const Run& run, double t, std::int32_t priority);

}  // namespace Simulation::Quendel
