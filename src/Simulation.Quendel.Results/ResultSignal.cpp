/*
 * Combines change signals case by case and turns a combined one into a plain signal for sampling.
 * Both functions use a payload only in the two cases that announce changes.
 */
#include "ResultSignal.h"

namespace Simulation::Quendel::Results::ResultSignalModule {

using C = ResultSignalCase;

// For example, an unknown part merged with an announced s gives a mix on s, and merging that with
// an announced t gives a mix on s and t merged. Once a mix, the result stays a mix whatever is
// merged in later.
ResultSignal Merge(const ResultSignal& a, const ResultSignal& b) {
    switch (a.Case()) {
        case C::EmptyResultSignal:
            return b;
        case C::UnknownResultSignal:
            switch (b.Case()) {
                case C::EmptyResultSignal:
                case C::UnknownResultSignal:
                    return a;
                case C::ResultSignal:
                    return ResultSignal::Mix(b.Payload());
                case C::ResultSignalMix:
                    return b;
            }
            break;
        case C::ResultSignal:
            switch (b.Case()) {
                case C::EmptyResultSignal:
                    return a;
                case C::UnknownResultSignal:
                    return ResultSignal::Mix(a.Payload());
                case C::ResultSignal:
                    return ResultSignal::Of(SignalModule::Merge(a.Payload(), b.Payload()));
                case C::ResultSignalMix:
                    return ResultSignal::Mix(SignalModule::Merge(a.Payload(), b.Payload()));
            }
            break;
        case C::ResultSignalMix:
            switch (b.Case()) {
                case C::EmptyResultSignal:
                case C::UnknownResultSignal:
                    return a;
                case C::ResultSignal:
                case C::ResultSignalMix:
                    return ResultSignal::Mix(SignalModule::Merge(a.Payload(), b.Payload()));
            }
            break;
    }
    // Reached only for a case value outside the four enumerators.
    return a;
}

::Simulation::Quendel::Signal<Unit> Purify(const PredefinedSignalSet& predefined, const ResultSignal& r) {
    auto grid = SignalModule::Map([](const double&) { return Unit{}; }, predefined.SignalInIntegTimes);
    // These two cases carry a default-made payload, so the grid alone is returned; for an unknown
    // result the grid is what still gets its unannounced changes sampled.
    if (r.Case() == C::EmptyResultSignal || r.Case() == C::UnknownResultSignal) return grid;
    return SignalModule::Merge(std::move(grid), r.Payload());
}

}  // namespace Simulation::Quendel::Results::ResultSignalModule
