#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Simulation.Quendel.Results/ResultId.h"
#include "Simulation.Quendel.Results/ResultSet.h"
#include "Tarnwell.Lang.Translations/Arrays/ArrayOptions.h"
#include "TranslatorModule.h"

namespace Tarnwell::Lang::Translations {

namespace TranslationOptionModule {

// The result set of a run's table: one source per unit, in ascending unit order, named and
// identified by the given functions (the name asked first).
template <typename Spec>
::Simulation::Quendel::Results::ResultSetPtr Results(
    const TranslationTable<Spec>& map, const std::type_identity_t<std::function<std::string(const Spec&)>>& name,
    const std::type_identity_t<std::function<::Simulation::Quendel::Results::ResultId(const Spec&)>>& id) {
    std::vector<::Simulation::Quendel::Results::ResultSource> sources;
    sources.reserve(map.size());
    for (const auto& [unit, option] : map) {
        std::string n = name(*unit);
        ::Simulation::Quendel::Results::ResultId d = id(*unit);
        sources.push_back(ResultSource(n, option, d));
    }
    return ::Simulation::Quendel::Results::ResultSetModule::Create(std::move(sources));
}

}  // namespace TranslationOptionModule

}  // namespace Tarnwell::Lang::Translations
