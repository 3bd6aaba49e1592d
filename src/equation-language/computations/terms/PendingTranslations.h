#pragma once
#include <span>
#include <string>

#include "Tarnwell.Lang.Translations/TranslationOption.h"

// Translation operations that the terms and expressions call but the translation layer does not
// offer yet. Each raises NotSupportedException until it is wired to the layer's own function.
namespace Tarnwell::Lang::Computations::Pending {

using Translations::TranslationOption;

TranslationOption Discrete(const TranslationOption& x);
TranslationOption Init(const TranslationOption& x);
TranslationOption DoAction(const TranslationOption& x);
TranslationOption MemoAction(const TranslationOption& x);
TranslationOption Min(std::span<const TranslationOption> xs);
TranslationOption Max(std::span<const TranslationOption> xs);
TranslationOption Mean(std::span<const TranslationOption> xs);
TranslationOption Sum(std::span<const TranslationOption> xs);
TranslationOption Prod(std::span<const TranslationOption> xs);
TranslationOption TransactAttribute(const std::string& name);

}  // namespace Tarnwell::Lang::Computations::Pending
