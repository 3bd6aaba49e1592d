#pragma once
#include <cstdint>
#include <span>

#include "Tarnwell.Lang.Translations/ArrayModule.h"
#include "Tarnwell.Lang.Translations/ElementTypes.h"
#include "Tarnwell.Lang.Translations/TranslationOption.h"

// The option forms of the array built-ins, the aggregates and the result source of a definition.
// An array of operands is absent as a whole when any of them is; the items of Arr and the
// arguments of the aggregates may be none at all, which the working function then judges.
namespace Tarnwell::Lang::Translations::TranslationOptionModule {

TranslationOption Arr(std::int32_t startIndex, std::span<const TranslationOption> items);
// The array first, then the indices as a whole.
TranslationOption Nths(const TranslationOption& array, std::span<const TranslationOption> indices);
// An IndexTranslation gives the IndexTranslation of the result for its translation.
TranslationOption Init(const TranslationOption& x);
TranslationOption Discrete(const TranslationOption& x);
TranslationOption Length(const TranslationOption& x);
TranslationOption Low(const TranslationOption& x);
TranslationOption High(const TranslationOption& x);
TranslationOption LengthByDim(const TranslationOption& x, std::int32_t dim);
TranslationOption LowByDim(const TranslationOption& x, std::int32_t dim);
TranslationOption HighByDim(const TranslationOption& x, std::int32_t dim);

TranslationOption Min(std::span<const TranslationOption> operands);
TranslationOption Max(std::span<const TranslationOption> operands);
TranslationOption Sum(std::span<const TranslationOption> operands);
TranslationOption Prod(std::span<const TranslationOption> operands);
TranslationOption Mean(std::span<const TranslationOption> operands);

// The named output of a definition; a definition without a translation is still listed, as an
// empty object source.
::Simulation::Quendel::Results::ResultSource ResultSource(const ResultName& name, const TranslationOption& x,
                                                          const ResultId& id);

}  // namespace Tarnwell::Lang::Translations::TranslationOptionModule
