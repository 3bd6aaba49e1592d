#pragma once
#include <cstdint>
#include <memory>

#include "Simulation.Quendel/SamplingStats.h"
#include "Simulation.Quendel/Signal.h"
#include "Simulation.Quendel/TimingStats.h"
#include "platform/Checked.h"

// The counters of facilities and storages: each change updates the value (and its statistics),
// then triggers the counter's source with the new value, inside the changing event.
namespace Simulation::Quendel::Blocks::Detail {

// A count, with time-weighted statistics when Timed.
template <bool Timed>
struct ResourceCount {
    std::int32_t Value = 0;
    IntTimingStats Stats;
    std::shared_ptr<SignalSource<std::int32_t>> Source;

    void Start(std::int32_t value, const Point& p) {
        Value = value;
        if constexpr (Timed) Stats = TimingStatsModule::EmptyInt32s.Add(p.Time, value);
        Source = SignalSource<std::int32_t>::New(p.Run);
    }

    [[gnu::always_inline]] void Update(std::int32_t d, const Point& p) {
        std::int32_t v = Tarnwell::Checked::WrapAdd(Value, d);
        Value = v;
        if constexpr (Timed) Stats.AddInPlace(p.Time, v);
        // The new value goes by value to the rare subscriber, so that the common path keeps it in
        // a register.
        if (Source->HasHandlers()) [[unlikely]]
            Notify(v, p);
    }

    // A change by one (up, or down), for counts that stay far from the int32 limits, such as the
    // number of transacts waiting: only the extreme it moves towards is compared.
    template <bool Up>
    [[gnu::always_inline]] void Step(const Point& p) {
        std::int32_t v = Tarnwell::Checked::WrapAdd(Value, Up ? 1 : -1);
        Value = v;
        if constexpr (Timed) Stats.template AddStepInPlace<Up>(p.Time, v);
        if (Source->HasHandlers()) [[unlikely]]
            Notify(v, p);
    }

    [[gnu::noinline]] void Notify(std::int32_t v, const Point& p) const { Source->TriggerAt(v, p); }
};

using Count = ResourceCount<false>;
using TimedCount = ResourceCount<true>;

// Two timed counts that change together by one in opposite directions, always at the same times (a
// facility's used and free counts), updated in one pass. Only for counts nobody can subscribe to:
// a handler of one would otherwise see the other already changed.
[[gnu::always_inline]] inline void StepTogether(TimedCount& rising, TimedCount& falling, const Point& p) {
    std::int32_t up = Tarnwell::Checked::WrapAdd(rising.Value, 1);
    std::int32_t down = Tarnwell::Checked::WrapAdd(falling.Value, -1);
    IntTimingStats::AddStepsInPlace(rising.Stats, up, falling.Stats, down, p.Time);
    rising.Value = up;
    falling.Value = down;
}

// Recorded times (waiting or holding): their total, their statistics and the signal of each record.
struct RecordedTimes {
    double Total = 0.0;
    DoubleSamplingStats Samples;
    std::shared_ptr<SignalSource<Unit>> Source;

    void Start(const Point& p) { Source = SignalSource<Unit>::New(p.Run); }

    [[gnu::always_inline]] void Add(double t, const Point& p) {
        Total += t;
        Samples.AddInPlace(t);
        Source->TriggerAt(unit, p);
    }

    // Add for times nobody subscribes to.
    [[gnu::always_inline]] void AddUnobserved(double t) {
        Total += t;
        Samples.AddInPlace(t);
    }
};

}  // namespace Simulation::Quendel::Blocks::Detail
