#pragma once
#include <cstdint>

#include "Simulation.Quendel/PredefinedSignalSet.h"
#include "Simulation.Quendel/Signal.h"
#include "Simulation.Quendel/Unit.h"

namespace Simulation::Quendel::Results {

enum class ResultSignalCase : std::int32_t {
    EmptyResultSignal = 0,    // the result never changes
    UnknownResultSignal = 1,  // it may change at any time, unannounced
    ResultSignal = 2,         // it changes exactly when the payload fires
    ResultSignalMix = 3,      // it changes when the payload fires and at unannounced times
};

// When a result changes.
class ResultSignal {
public:
    static ResultSignal Empty() { return ResultSignal(ResultSignalCase::EmptyResultSignal, {}); }
    static ResultSignal Unknown() { return ResultSignal(ResultSignalCase::UnknownResultSignal, {}); }
    static ResultSignal Of(::Simulation::Quendel::Signal<Unit> signal) {
        return ResultSignal(ResultSignalCase::ResultSignal, std::move(signal));
    }
    static ResultSignal Mix(::Simulation::Quendel::Signal<Unit> signal) {
        return ResultSignal(ResultSignalCase::ResultSignalMix, std::move(signal));
    }

    ResultSignalCase Case() const noexcept { return case_; }
    // The announcing signal of the ResultSignal and ResultSignalMix cases.
    const ::Simulation::Quendel::Signal<Unit>& Payload() const noexcept { return payload_; }

private:
    ResultSignal(ResultSignalCase c, ::Simulation::Quendel::Signal<Unit> payload) : case_(c), payload_(std::move(payload)) {}

    ResultSignalCase case_;
    ::Simulation::Quendel::Signal<Unit> payload_;
};

namespace ResultSignalModule {

// Empty is neutral; any unannounced part makes a mix; announced parts merge their signals, a's first.
ResultSignal Merge(const ResultSignal& a, const ResultSignal& b);

// The signal a recorder samples a result on: every phase-0 grid time of the run, merged with the
// result's own announcements.
::Simulation::Quendel::Signal<Unit> Purify(const PredefinedSignalSet& predefined, const ResultSignal& r);

}  // namespace ResultSignalModule

}  // namespace Simulation::Quendel::Results
