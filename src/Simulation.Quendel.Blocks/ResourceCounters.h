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

    [[gnu::noinline]] void Notify(std::int32_t v, const Point& p) const { Source->TriggerAt(v, p); }
};

using Count = ResourceCount<false>;
using TimedCount = ResourceCount<true>;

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
};

}  // namespace Simulation::Quendel::Blocks::Detail
