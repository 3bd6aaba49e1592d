#pragma once
#include <functional>

#include "Simulation.Quendel/SimulationModule.h"

namespace Simulation::Quendel::Testing {

// Inside a test body `Run` names the fixture's own member, so tests name the run type through this.
using SimRun = ::Simulation::Quendel::Run;
// With the library's namespace in use, plain `Simulation` is ambiguous with the namespace itself.
template <typename T>
using Sim = ::Simulation::Quendel::Simulation<T>;

inline Specs MakeSpecs(double start, double stop, double dt, Method method = Method::Euler) {
    return Specs{start, stop, dt, method, SimpleGeneratorWithSeed{1}};
}

// Runs body inside a run of the given specs, as a model's simulation would.
template <typename F>
auto InRun(const Specs& specs, F body) {
    using T = decltype(body(std::declval<const Run&>()));
    if constexpr (std::is_void_v<T>) {
        SimulationModule::RunBySeriesIndex(1, 0, specs, Sim<Unit>([&](const Run& r) {
            body(r);
            return Unit{};
        }));
    } else {
        return SimulationModule::RunBySeriesIndex(1, 0, specs, Sim<T>([&](const Run& r) { return body(r); }));
    }
}

}  // namespace Simulation::Quendel::Testing
