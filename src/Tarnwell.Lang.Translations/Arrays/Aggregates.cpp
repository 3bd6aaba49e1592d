// The aggregates Min, Max, Sum, Prod and Mean, and the result source of a definition.
#include <cstdint>
#include <vector>

#include "AggregateFolds.h"
#include "ArrayMessages.h"
#include "KindDispatch.h"
#include "Simulation.Quendel.Results/ResultSourceExtensions.h"
#include "Simulation.Quendel.Results/ResultSourceModule.h"
#include "Tarnwell.Lang.Translations/Discrete/EntityTranslationModule.h"
#include "Tarnwell.Lang.Translations/ModelMessages.h"
#include "Tarnwell.Lang.Translations/TranslationCompModule.h"
#include "Tarnwell.Lang.Translations/TranslationException.h"
#include "Tarnwell.Lang.Translations/TranslationModule.h"

namespace Tarnwell::Lang::Translations::TranslationModule {

namespace {

using namespace Detail;

Translation DoubleConstant(double x) { return DoubleTranslation{ConstTranslation(TranslationItem(x))}; }

template <typename T, typename Read>
std::vector<TranslationComp<T>> ReadAll(std::span<const Translation> xs, Read read) {
    std::vector<TranslationComp<T>> comps;
    comps.reserve(xs.size());
    for (const Translation& x : xs) comps.push_back(read(x));
    return comps;
}

Translation Fold(Aggregate a, std::span<const Translation> arguments) {
    if (arguments.empty()) return DoubleConstant(DoubleStart(a));
    if (arguments.size() == 1) {
        const Translation& x = arguments.front();
        switch (x.index()) {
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

template <typename T>
::Simulation::Quendel::Results::ResultSource ValueSource(const ResultName& name, const TranslationComp<T>& x,
                                                         const ResultId& id) {
    return TranslationCompModule::resultSource<T>(
        name, x, id, [](const ResultName& n, const Dynamics<T>& d, const ResultId& i) {
            return ::Simulation::Quendel::Results::ResultSource::From(n, d, i);
        });
}

}  // namespace

Translation Min(std::span<const Translation> arguments) { return Fold(Aggregate::Min, arguments); }
Translation Max(std::span<const Translation> arguments) { return Fold(Aggregate::Max, arguments); }
Translation Sum(std::span<const Translation> arguments) { return Fold(Aggregate::Sum, arguments); }
Translation Prod(std::span<const Translation> arguments) { return Fold(Aggregate::Prod, arguments); }

Translation Mean(std::span<const Translation> arguments) {
    if (arguments.empty()) return DoubleConstant(0.0);
    const double n = arguments.size() == 1 ? static_cast<double>(Card(arguments.front())) : static_cast<double>(arguments.size());
    TranslationComp<double> sum = ToDouble(Sum(arguments));
    return DoubleTranslation{TranslationCompModule::map([n](double s) { return s / n; }, sum)};
}

::Simulation::Quendel::Results::ResultSource ResultSource(const ResultName& name, const Translation& x,
                                                          const ResultId& id) {
    switch (x.index()) {
    case BooleanCase:
    case IntCase: return ValueSource(name, ToInt(x), id);
    case DoubleCase: return ValueSource(name, ToDouble(x), id);
    case StringCase: return ValueSource(name, ToString(x), id);
    case 5: return ValueSource(name, ToIntSamplingStats(x), id);
    case 6: return ValueSource(name, ToDoubleSamplingStats(x), id);
    case 7: return ValueSource(name, ToIntTimingStats(x), id);
    case 8: return ValueSource(name, ToDoubleTimingStats(x), id);
    case EntityCase: return EntityTranslationModule::resultSource(name, std::get<EntityTranslation>(x), id);
    default: return ::Simulation::Quendel::Results::ResultSourceModule::Empty(name, id);
    }
}

}  // namespace Tarnwell::Lang::Translations::TranslationModule
