#pragma once
#include <cstdint>
#include <span>

#include "Tarnwell.Lang.Translations/ElementTypes.h"
#include "Tarnwell.Lang.Translations/Translation.h"

// Arrival streams whose arrivals carry attribute maps.
namespace Tarnwell::Lang::Translations::StreamTranslationModule {

StreamTranslation arr(std::int32_t startIndex, std::span<const StreamTranslation> items);
StreamTranslation nths(const StreamTranslation& x, std::span<const std::int32_t> indices);

// The first count arrivals of a scalar stream. Nothing is read when it is built: the count is read
// for the current run when the first arrival is asked for; a count of 0 or less gives none.
StreamTranslation take(const StreamTranslation& stream, const Parameter<std::int32_t>& count);

// The stream that ends at once; one shared value.
const StreamElement& empty();

}  // namespace Tarnwell::Lang::Translations::StreamTranslationModule
