#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Simulation.Quendel.Results/ResultId.h"
#include "Simulation.Quendel.Results/ResultSet.h"
#include "TranslatorModule.h"

namespace Tarnwell::Lang::Translations {

namespace Detail::Translator {
// The result source of one unit: its translation's, or an empty source when it has none.
::Simulation::Quendel::Results::ResultSource SourceOf(const std::string& name, const TranslationOption& option,
                                                      const ::Simulation::Quendel::Results::ResultId& id);
::Simulation::Quendel::Results::ResultSetPtr SetOf(std::vector<::Simulation::Quendel::Results::ResultSource> sources);
}  // namespace Detail::Translator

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
        sources.push_back(Detail::Translator::SourceOf(n, option, d));
    }
    return Detail::Translator::SetOf(std::move(sources));
}

}  // namespace TranslationOptionModule

}  // namespace Tarnwell::Lang::Translations
