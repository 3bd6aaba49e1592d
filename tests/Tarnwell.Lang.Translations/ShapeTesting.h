#pragma once
#include <string>
#include <utility>
#include <vector>

#include "TransactTesting.h"
#include "TranslationTesting.h"

// Values of one shape at every computation level, with elements that count their evaluations.
namespace Tarnwell::Lang::Translations::Testing {

inline constexpr CompCase AllLevels[] = {CompCase::ConstTranslation, CompCase::ParameterTranslation,
                                         CompCase::SimulationTranslation, CompCase::DynamicsTranslation,
                                         CompCase::TransactTranslation};

// Each constant of x as a computation of kind K that counts its evaluations.
template <template <typename> class K, typename Arg>
TranslationValue<K<double>> CountingElements(const TranslationValue<double>& x, int& evaluations) {
    return TranslationValueModule::map(
        [&evaluations](double v) {
            return K<double>([&evaluations, v](const Arg&) {
                ++evaluations;
                return v;
            });
        },
        x);
}

// The constant shape x at the level: each element yields its constant and, above the constant
// level, adds one to evaluations whenever it is evaluated (or entered, for a block).
inline TranslationComp<double> Counting(CompCase level, const TranslationValue<double>& x, int& evaluations) {
    namespace Q = ::Simulation::Quendel;
    switch (level) {
    case CompCase::ConstTranslation: return ConstTranslation(x);
    case CompCase::ParameterTranslation: return ParameterTranslation(CountingElements<Q::Parameter, Q::Run>(x, evaluations));
    case CompCase::SimulationTranslation:
        return SimulationTranslation(CountingElements<Q::Simulation, Q::Run>(x, evaluations));
    case CompCase::DynamicsTranslation: return DynamicsTranslation(CountingElements<Q::Dynamics, Q::Point>(x, evaluations));
    default:
        return TransactTranslation(
            TranslationValueModule::map([&evaluations](double v) { return Counted(evaluations, v); }, x));
    }
}

inline TranslationValue<double> Row(std::int32_t start, std::vector<double> xs) {
    return TranslationArray1(RankedArray<double, 1>(start, std::move(xs)));
}

}  // namespace Tarnwell::Lang::Translations::Testing
