/*
 * Evaluates the aggregates over 32-bit integers, by folding one array or by combining separate
 * operands pairwise. Sums and products wrap on overflow, as IntOperation does.
 */
#include "AggregateFolds.h"

#include "Tarnwell.Lang.Translations/TranslationCompModule.h"

namespace Tarnwell::Lang::Translations::Detail {

TranslationComp<std::int32_t> FoldInts(Aggregate a, const TranslationComp<std::int32_t>& x) {
    return TranslationCompModule::fold(IntOperation{a}, IntStart(a), x);
}

TranslationComp<std::int32_t> CombineInts(Aggregate a, std::span<const TranslationComp<std::int32_t>> xs) {
    // An empty span returns this constant, which for Min is 2147483647.
    TranslationComp<std::int32_t> state = ConstTranslation(TranslationItem(IntStart(a)));
    for (const auto& x : xs) state = TranslationCompModule::lift2(IntOperation{a}, state, x);
    return state;
}

}  // namespace Tarnwell::Lang::Translations::Detail
