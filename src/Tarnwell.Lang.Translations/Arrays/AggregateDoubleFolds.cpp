/*
 * Evaluates the aggregates over doubles, as a fold over one array's elements or as a chain of
 * lift2 over separate operands. DoubleMin and DoubleMax exist as plain functions because FormulaOf
 * hands out their addresses.
 */
#include "AggregateFolds.h"

#include "Tarnwell.Lang.Translations/TranslationCompModule.h"

namespace Tarnwell::Lang::Translations::Detail {

double DoubleMin(double x, double y) { return DoubleOperation{Aggregate::Min}(x, y); }
double DoubleMax(double x, double y) { return DoubleOperation{Aggregate::Max}(x, y); }

TranslationComp<double> FoldDoubles(Aggregate a, const TranslationComp<double>& x) {
    return TranslationCompModule::fold(DoubleOperation{a}, DoubleStart(a), x);
}

TranslationComp<double> CombineDoubles(Aggregate a, std::span<const TranslationComp<double>> xs) {
    // An empty span returns this constant unchanged, so Min of nothing is positive infinity.
    TranslationComp<double> state = ConstTranslation(TranslationItem(DoubleStart(a)));
    for (const auto& x : xs) state = TranslationCompModule::lift2(DoubleOperation{a}, state, x);
    return state;
}

}  // namespace Tarnwell::Lang::Translations::Detail
