#include "PendingTranslations.h"

#include "equation-language/computations/CompTerm.h"
#include "model/events/NotSupportedException.h"

namespace Tarnwell::Lang::Computations::Pending {

namespace {
[[noreturn]] void Missing(const char* name) {
    throw NotSupportedException(std::string("The translation ") + name + " is not available yet.");
}
}  // namespace

TranslationOption Discrete(const TranslationOption&) { Missing("Discrete"); }
TranslationOption Init(const TranslationOption&) { Missing("Init"); }
TranslationOption DoAction(const TranslationOption&) { Missing("DoAction"); }
TranslationOption MemoAction(const TranslationOption&) { Missing("MemoAction"); }
TranslationOption Min(std::span<const TranslationOption>) { Missing("Min"); }
TranslationOption Max(std::span<const TranslationOption>) { Missing("Max"); }
TranslationOption Mean(std::span<const TranslationOption>) { Missing("Mean"); }
TranslationOption Sum(std::span<const TranslationOption>) { Missing("Sum"); }
TranslationOption Prod(std::span<const TranslationOption>) { Missing("Prod"); }
TranslationOption TransactAttribute(const std::string&) { Missing("TransactAttribute"); }

}  // namespace Tarnwell::Lang::Computations::Pending

namespace Tarnwell::Lang::Computations {

CompTranslation UnitEntry(const CompTranslationMap&, const CompUnit&) {
    throw NotSupportedException("The translation map is not available yet.");
}

}  // namespace Tarnwell::Lang::Computations
