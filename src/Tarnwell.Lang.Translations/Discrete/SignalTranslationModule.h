#pragma once
#include <cstdint>
#include <span>

#include "Tarnwell.Lang.Translations/ElementTypes.h"
#include "Tarnwell.Lang.Translations/Translation.h"

// Signals of attribute maps: no built-in makes one; they only pass through the array operations.
namespace Tarnwell::Lang::Translations::SignalTranslationModule {

SignalTranslation arr(std::int32_t startIndex, std::span<const SignalTranslation> items);
SignalTranslation nths(const SignalTranslation& x, std::span<const std::int32_t> indices);

}  // namespace Tarnwell::Lang::Translations::SignalTranslationModule
