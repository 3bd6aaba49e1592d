#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/TranslationOption.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/translation/CompSnapshot.h"
#include "equation-language/computations/translation/CompTranslator.h"

namespace Tarnwell::Lang::Computations::Testing {

// Runs the snapshot's translation (run index of count) and hands the run's table to read, with a
// lookup of units in it: read (run, at), where at (unit) is the unit's translation in the run's
// table, valid while read runs.
template <typename F>
auto RunSnapshot(const std::shared_ptr<const CompSnapshot>& snapshot, const ::Simulation::Quendel::Specs& specs,
                 F read, std::int32_t index = 0, std::int32_t count = 1) {
    namespace Q = ::Simulation::Quendel;
    using Option = Translations::TranslationOption;
    auto units = CompTranslator::TranslateUnits(snapshot);
    using At = std::function<const Option&(CompUnit&)>;
    using R = decltype(read(std::declval<const Q::Run&>(), std::declval<At>()));
    return Q::SimulationModule::RunBySeriesIndex(count, index, specs, Q::Simulation<R>([&](const Q::Run& r) {
        auto table = units.Invoke(r);
        At at = [&](CompUnit& u) -> const Option& { return table.at(*snapshot->Find(u)); };
        return read(r, at);
    }));
}

// The same over a snapshot of the domain as it is now.
template <typename F>
auto RunDomain(CompDomain& domain, const ::Simulation::Quendel::Specs& specs, F read, std::int32_t index = 0,
               std::int32_t count = 1) {
    return RunSnapshot(CompSnapshot::Freeze(domain), specs, std::move(read), index, count);
}

}  // namespace Tarnwell::Lang::Computations::Testing
