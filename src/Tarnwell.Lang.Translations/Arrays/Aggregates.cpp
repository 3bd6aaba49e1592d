// The aggregates Min, Max, Sum, Prod and Mean, and the result source of a definition.
#include <cmath>
#include <cstdint>
#include <limits>

#include "ArrayMessages.h"
#include "KindDispatch.h"
#include "Simulation.Quendel.Results/ResultSourceExtensions.h"
#include "Simulation.Quendel.Results/ResultSourceModule.h"
#include "Tarnwell.Lang.Translations/Discrete/EntityTranslationModule.h"
#include "Tarnwell.Lang.Translations/ModelMessages.h"
#include "Tarnwell.Lang.Translations/NumericScalars.h"
#include "Tarnwell.Lang.Translations/TranslationCompModule.h"
#include "Tarnwell.Lang.Translations/TranslationException.h"
#include "Tarnwell.Lang.Translations/TranslationModule.h"

namespace Tarnwell::Lang::Translations::TranslationModule {

namespace {

using namespace Detail;

struct IntMin {
    std::int32_t operator()(std::int32_t x, std::int32_t y) const { return y < x ? y : x; }
};
struct IntMax {
    std::int32_t operator()(std::int32_t x, std::int32_t y) const { return y > x ? y : x; }
};
// NaN when either is; of two equal values the negative zero wins.
struct DoubleMin {
    double operator()(double x, double y) const {
        if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
        if (x == y) return std::signbit(x) ? x : y;
        return y < x ? y : x;
    }
};
// NaN when either is; of two equal values the positive zero wins.
struct DoubleMax {
    double operator()(double x, double y) const {
        if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
        if (x == y) return std::signbit(x) ? y : x;
        return y > x ? y : x;
    }
};

// The aggregates: the operation and the start value of the integer and the double form.
struct MinAggregate {
    using Int = IntMin;
    using Double = DoubleMin;
    static constexpr std::int32_t IntStart = std::numeric_limits<std::int32_t>::max();
    static constexpr double DoubleStart = std::numeric_limits<double>::infinity();
};
struct MaxAggregate {
    using Int = IntMax;
    using Double = DoubleMax;
    static constexpr std::int32_t IntStart = std::numeric_limits<std::int32_t>::min();
    static constexpr double DoubleStart = -std::numeric_limits<double>::infinity();
};
struct SumAggregate {
    using Int = IntAdd;
    using Double = DoubleAdd;
    static constexpr std::int32_t IntStart = 0;
    static constexpr double DoubleStart = 0.0;
};
struct ProdAggregate {
    using Int = IntMult;
    using Double = DoubleMult;
    static constexpr std::int32_t IntStart = 1;
    static constexpr double DoubleStart = 1.0;
};

Translation DoubleConstant(double x) { return DoubleTranslation{ConstTranslation(TranslationItem(x))}; }

template <typename A>
Translation Fold(std::span<const Translation> arguments) {
    using IntOp = typename A::Int;
    using DoubleOp = typename A::Double;
    if (arguments.empty()) return DoubleConstant(A::DoubleStart);
    if (arguments.size() == 1) {
        const Translation& x = arguments.front();
        switch (x.index()) {
        case BooleanCase:
        case IntCase: return IntTranslation{TranslationCompModule::fold(IntOp{}, A::IntStart, ToInt(x))};
        case DoubleCase: return DoubleTranslation{TranslationCompModule::fold(DoubleOp{}, A::DoubleStart, ToDouble(x))};
        default: throw TranslationException(Messages::NumericValueOrArrayExpected);
        }
    }
    Translation kind = arguments.front();
    for (const Translation& x : arguments.subspan(1)) kind = Sift(kind, x);
    switch (kind.index()) {
    case BooleanCase:
    case IntCase: {
        TranslationComp<std::int32_t> state = ConstTranslation(TranslationItem(A::IntStart));
        for (const Translation& x : arguments) state = TranslationCompModule::lift2(IntOp{}, state, ToInt(x));
        return IntTranslation{std::move(state)};
    }
    case DoubleCase: {
        TranslationComp<double> state = ConstTranslation(TranslationItem(A::DoubleStart));
        for (const Translation& x : arguments) state = TranslationCompModule::lift2(DoubleOp{}, state, ToDouble(x));
        return DoubleTranslation{std::move(state)};
    }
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

Translation Min(std::span<const Translation> arguments) { return Fold<MinAggregate>(arguments); }
Translation Max(std::span<const Translation> arguments) { return Fold<MaxAggregate>(arguments); }
Translation Sum(std::span<const Translation> arguments) { return Fold<SumAggregate>(arguments); }
Translation Prod(std::span<const Translation> arguments) { return Fold<ProdAggregate>(arguments); }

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
