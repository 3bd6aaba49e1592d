#pragma once
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <vector>

#include "Computation.h"
#include "MemoCells.h"
#include "Specs.h"

namespace Simulation::Quendel {

namespace Detail {
// Makes the run of a series (validated specs, queue, id, generator, stop token, the tables it
// shares with the other runs of its experiment, if any).
std::unique_ptr<Run> MakeRun(std::int32_t count, std::int32_t index, const Specs& specs, std::stop_token stop = {},
                             std::shared_ptr<RunTables> tables = {});
// Runs body as the outermost driver of the run's thread.
void DriveRun(const Run& run, const std::function<void()>& body);
}  // namespace Detail

namespace SimulationModule {

template <typename F, typename T>
auto Map(F f, Simulation<T> m) {
    return ::Simulation::Quendel::Detail::MapKind(std::move(f), std::move(m));
}

template <typename F, typename A, typename B>
auto Lift2(F f, Simulation<A> m1, Simulation<B> m2) {
    return ::Simulation::Quendel::Detail::Lift2Kind(std::move(f), std::move(m1), std::move(m2));
}

template <typename T>
Simulation<std::vector<T>> OfArray(std::vector<Simulation<T>> ms) {
    return ::Simulation::Quendel::Detail::OfArrayKind(std::move(ms));
}

template <typename T>
Simulation<std::vector<T>> OfList(std::vector<Simulation<T>> ms) {
    return OfArray(std::move(ms));
}

inline constexpr const char* MemoMisuseMessage =
    "Detected a logical error when the Simulation.memo computation was not created safely within the "
    "Simulation computation.";

// The value of m for the first run that asks; any other run is refused. Memoised parts of a model
// are therefore made anew inside each run's own simulation.
template <typename T>
Simulation<T> Memo(Simulation<T> m) {
    auto slot = std::make_shared<Detail::RunSlot<T>>();
    return Simulation<T>([m = std::move(m), slot](const Run& r) -> T {
        return slot->Get(r, [&](const Run& run) { return m.Invoke(run); }, MemoMisuseMessage);
    });
}

// Enters a run: builds it and invokes the model's simulation with it. Nothing else happens; the
// simulation itself drives the queue. When it returns, the run is torn down, so the result must
// not refer to state of the run.
// A stop requested through the token ends the run with RunCancelledException before its next event,
// or within a few thousand grid points.
// A run of a series of runs of the same model may take its grid tables from those the runs before
// it gave back to tables, and gives its own back there.
template <typename T>
T RunBySeriesIndex(std::int32_t count, std::int32_t index, const Specs& specs, const Simulation<T>& model,
                   std::stop_token stop = {}, std::shared_ptr<RunTables> tables = {}) {
    std::unique_ptr<Run> run = Detail::MakeRun(count, index, specs, std::move(stop), std::move(tables));
    RunScope scope(*run);
    std::optional<T> result;
    Detail::DriveRun(*run, [&] { result.emplace(model.Invoke(*run)); });
    return std::move(*result);
}

// The same, telling stopped (with the error it ends on, or null) once the model's simulation has
// returned or thrown, before the run is torn down: from then on the run only drops what it made,
// which for a large model takes long.
template <typename T, typename Stopped>
T RunBySeriesIndex(std::int32_t count, std::int32_t index, const Specs& specs, const Simulation<T>& model,
                   std::stop_token stop, std::shared_ptr<RunTables> tables, Stopped&& stopped) {
    std::unique_ptr<Run> run = Detail::MakeRun(count, index, specs, std::move(stop), std::move(tables));
    RunScope scope(*run);
    std::optional<T> result;
    try {
        Detail::DriveRun(*run, [&] { result.emplace(model.Invoke(*run)); });
    } catch (...) {
        stopped(std::current_exception());
        throw;
    }
    stopped(std::exception_ptr());
    return std::move(*result);
}

}  // namespace SimulationModule

struct SimulationBuilder {
    template <typename T>
    static Simulation<T> Return(T value) {
        return Simulation<T>([value = std::move(value)](const Run&) { return value; });
    }

    // m, then the simulation that k makes of its value, at the same run.
    template <typename T, typename K, typename S = std::decay_t<std::invoke_result_t<const K&, T>>>
    static S Bind(Simulation<T> m, K k) {
        using U = typename S::ValueType;
        return Simulation<U>([m = std::move(m), k = std::move(k)](const Run& r) { return k(m.Invoke(r)).Invoke(r); });
    }

    // The simulation that f makes, made anew at each invocation.
    template <typename F, typename S = std::decay_t<std::invoke_result_t<const F&>>>
    static S Delay(F f) {
        using U = typename S::ValueType;
        return Simulation<U>([f = std::move(f)](const Run& r) { return f().Invoke(r); });
    }

    static Simulation<Unit> Zero() {
        return Simulation<Unit>([](const Run&) { return Unit{}; });
    }
};

}  // namespace Simulation::Quendel
