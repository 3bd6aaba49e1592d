// The aggregates Min, Max, Sum, Prod and Mean.
#include <cstdint>
#include <vector>

#include "AggregateFolds.h"
#include "ArrayMessages.h"
#include "KindDispatch.h"
#include "Tarnwell.Lang.Translations/ModelMessages.h"
#include "Tarnwell.Lang.Translations/TranslationCompModule.h"
#include "Tarnwell.Lang.Translations/TranslationException.h"
#include "Tarnwell.Lang.Translations/TranslationModule.h"

namespace Tarnwell::Lang::Translations::TranslationModule {

namespace {

using namespace Detail;

Translation DoubleConstant(double x) { return DoubleTranslation{ConstTranslation(TranslationItem(x))}; }

// Converts every argument with the same reader and keeps their order, so the combining functions
// see one element type.
template <typename T, typename Read>
std::vector<TranslationComp<T>> ReadAll(std::span<const Translation> xs, Read read) {
    std::vector<TranslationComp<T>> comps;
    comps.reserve(xs.size());
    for (const Translation& x : xs) comps.push_back(read(x));
    return comps;
}

// One argument is folded over its own items; two or more are combined with each other as operands.
Translation Fold(Aggregate a, std::span<const Translation> arguments) {
    // With no argument there is no kind to go by, so the answer is a double: Prod gives 1.0 and
    // Max gives negative infinity.
    if (arguments.empty()) return DoubleConstant(DoubleStart(a));
    if (arguments.size() == 1) {
        const Translation& x = arguments.front();
        switch (x.index()) {
        // Booleans are read through ToInt, so their aggregate is an integer.
        case BooleanCase:
        case IntCase: return IntTranslation{FoldInts(a, ToInt(x))};
        case DoubleCase: return DoubleTranslation{FoldDoubles(a, ToDouble(x))};
        default: throw TranslationException(Messages::NumericValueOrArrayExpected);
        }
    }
    Translation kind = arguments.front();
    for (const Translation& x : arguments.subspan(1)) kind = Sift(kind, x);
    switch (kind.index()) {
    case BooleanCase:
    case IntCase: return IntTranslation{CombineInts(a, ReadAll<std::int32_t>(arguments, &ToInt))};
    case DoubleCase: return DoubleTranslation{CombineDoubles(a, ReadAll<double>(arguments, &ToDouble))};
    default: throw TranslationException(Messages::NumericOperandsExpected);
    }
}

}  // namespace

Translation Min(std::span<const Translation> arguments) { return Fold(Aggregate::Min, arguments); }
Translation Max(std::span<const Translation> arguments) { return Fold(Aggregate::Max, arguments); }
Translation Sum(std::span<const Translation> arguments) { return Fold(Aggregate::Sum, arguments); }
Translation Prod(std::span<const Translation> arguments) { return Fold(Aggregate::Prod, arguments); }

Translation Mean(std::span<const Translation> arguments) {
    if (arguments.empty()) return DoubleConstant(0.0);
    // A single argument is divided by its item count, several by the number of arguments: for one
    // array of 2, 4 and 9 the result is 15 / 3 = 5. The kind is judged by Sum on the next line.
    // The division is done in doubles, so integer items can give a fractional mean.
    const double n = arguments.size() == 1 ? static_cast<double>(Card(arguments.front())) : static_cast<double>(arguments.size());
    TranslationComp<double> sum = ToDouble(Sum(arguments));
    return DoubleTranslation{TranslationCompModule::map([n](double s) { return s / n; }, sum)};
}

}  // namespace Tarnwell::Lang::Translations::TranslationModule
