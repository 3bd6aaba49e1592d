// PENDING: temporary stand-ins until the option functions of the other branches land.
#include <variant>

#include "Simulation.Quendel.Results/ResultSourceModule.h"
#include "Tarnwell.Lang.Translations/TranslationCompModule.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "TranslationResults.h"
#include "TranslatorSupport.h"

namespace Tarnwell::Lang::Translations::Detail::Translator {

// One array translation built from the elements' integer translations, in their order, with low
// passed on beside them. The outcome is all or nothing: of three elements with the second absent,
// the first is gathered and then dropped, and the third is never looked at.
TranslationOption ArrayOf(std::int32_t low, std::vector<TranslationOption> elements) {
    // An empty list is an error, not an absent array; without this check it would skip the loop
    // and reach arr with no items.
    if (elements.empty()) throw TranslationException("The array has zero length.");
    std::vector<TranslationComp<std::int32_t>> items;
    for (auto& e : elements) {
        if (!TranslationOptionModule::IsSome(e)) return TranslationOption::None();
        // std::get throws std::bad_variant_access when the element holds another kind than
        // IntTranslation.
        items.push_back(std::get<IntTranslation>(TranslationOptionModule::Get(e)).Value);
    }
    return SomeTranslation{IntTranslation{TranslationCompModule::arr(low, items)}};
}

TranslationOption InitialOf(const TranslationOption& x) { return x; }

::Simulation::Quendel::Results::ResultSource SourceOf(const std::string& name, const TranslationOption&,
                                                      const ::Simulation::Quendel::Results::ResultId& id) {
    return ::Simulation::Quendel::Results::ResultSourceModule::Empty(name, id);
}
::Simulation::Quendel::Results::ResultSetPtr SetOf(std::vector<::Simulation::Quendel::Results::ResultSource> sources) {
    // The list is taken by value, so it can be moved on without copying the sources again.
    return ::Simulation::Quendel::Results::ResultSetModule::Create(std::move(sources));
}

}  // namespace Tarnwell::Lang::Translations::Detail::Translator
