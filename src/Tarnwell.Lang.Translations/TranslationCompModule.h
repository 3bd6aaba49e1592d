#pragma once
#include <algorithm>
#include <cstdint>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "CompiledFormulas.h"
#include "ElementTypes.h"
#include "Messages.h"
#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/ParameterModule.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "TransactLevel.h"
#include "TranslationComp.h"
#include "TranslationException.h"
#include "TranslationValueModule.h"

namespace Tarnwell::Lang::Translations {

// Operations on translated values that carry a computation level. The functions declared without
// a body here are compiled for the nine value element types of ElementTypes.h.
namespace TranslationCompModule {

// Conversions to one level: keep a value at that level, lift a lower one element by element, and
// refuse a higher one with "Cannot convert <level> to <level>.". Each lifted element evaluates its
// source afresh at every evaluation.
template <typename T>
TranslationValue<T> toConst(const TranslationComp<T>& x);
template <typename T>
TranslationValue<Parameter<T>> toParameter(const TranslationComp<T>& x);
template <typename T>
TranslationValue<SimulationOf<T>> toSimulation(const TranslationComp<T>& x);
template <typename T>
TranslationValue<Dynamics<T>> toDynamics(const TranslationComp<T>& x);
template <typename T>
TranslationValue<TransactElement<T>> toTransact(const TranslationComp<T>& x);

// The conversion to level L.
template <CompCase L, typename T>
TranslationValue<LevelElement<L, T>> toLevelValue(const TranslationComp<T>& x) {
    if constexpr (L == CompCase::ConstTranslation)
        return toConst(x);
    else if constexpr (L == CompCase::ParameterTranslation)
        return toParameter(x);
    else if constexpr (L == CompCase::SimulationTranslation)
        return toSimulation(x);
    else if constexpr (L == CompCase::DynamicsTranslation)
        return toDynamics(x);
    else
        return toTransact(x);
}

// The conversion to the given level, wrapped in that level's case.
template <typename T>
TranslationComp<T> toLevel(CompCase level, const TranslationComp<T>& x);

// The value at the start of the run: a dynamics becomes a simulation run at the start point; a
// transact-level value keeps its shape with every block replaced by one that never passes its
// transact on; the other levels are returned as they are.
template <typename T>
TranslationComp<T> init(const TranslationComp<T>& x);

// A dynamics sampled on the integration grid (DynamicsModule::Discrete); other levels unchanged.
template <typename T>
TranslationComp<T> discrete(const TranslationComp<T>& x);

// An array one rank higher at the values' common level: the highest of constant, parameter,
// simulation and dynamics; the transact level only when every value is of it.
template <typename T>
TranslationComp<T> arr(std::int32_t startIndex, std::span<const TranslationComp<T>> values);
template <typename T>
TranslationComp<T> arr(std::int32_t startIndex, const std::vector<TranslationComp<T>>& values) {
    return arr<T>(startIndex, std::span<const TranslationComp<T>>(values));
}

// Indexing at the common level of the value and the indices: constants select at once (fewer
// indices than the rank give a sub-array); above, an item that evaluates the indices and then
// only the selected element at each evaluation.
template <typename T>
TranslationComp<T> nths(const TranslationComp<T>& value, std::span<const TranslationComp<std::int32_t>> indices);
template <typename T>
TranslationComp<T> nths(const TranslationComp<T>& value, const std::vector<TranslationComp<std::int32_t>>& indices) {
    return nths<T>(value, std::span<const TranslationComp<std::int32_t>>(indices));
}

// The shape queries of the value held, whatever its level, answered while the model is translated
// and without evaluating any element: the bound as a constant integer item, with the messages of
// TranslationValueModule.
template <typename T>
TranslationComp<std::int32_t> length(const TranslationComp<T>& x);
template <typename T>
TranslationComp<std::int32_t> low(const TranslationComp<T>& x);
template <typename T>
TranslationComp<std::int32_t> high(const TranslationComp<T>& x);
template <typename T>
TranslationComp<std::int32_t> lengthByDim(const TranslationComp<T>& x, std::int32_t dim);
template <typename T>
TranslationComp<std::int32_t> lowByDim(const TranslationComp<T>& x, std::int32_t dim);
template <typename T>
TranslationComp<std::int32_t> highByDim(const TranslationComp<T>& x, std::int32_t dim);
// The number of items over all dimensions: 1 for an item.
template <typename T>
std::int32_t card(const TranslationComp<T>& x);

// What makes the result source of one dynamics item: (full name, item, id).
template <typename T>
using DynamicsSourceMaker = ItemSourceMaker<Dynamics<T>>;

// The result source of a definition: the empty object source for a transact-level value (f is
// not called); otherwise the value brought to the dynamics level, each item's source made by f.
template <typename T>
ResultSource resultSource(const ResultName& name, const TranslationComp<T>& x, const ResultId& id,
                          std::type_identity_t<DynamicsSourceMaker<T>> f);

// The level of the result of lift2: the higher of the two.
constexpr CompCase lift2Level(CompCase x, CompCase y) { return std::max(x, y); }

// The logical and / or of a scalar boolean and a right operand that is run only where the left
// one does not decide. The right operand is held through the run's teardown (RunHeld).
SimulationOf<TranslationComp<bool>> liftAnd(const TranslationComp<bool>& x, SimulationOf<TranslationComp<bool>> y);
SimulationOf<TranslationComp<bool>> liftOr(const TranslationComp<bool>& x, SimulationOf<TranslationComp<bool>> y);

}  // namespace TranslationCompModule

namespace Detail {

// The level that TranslationComp.sift gives a first value of level `first` meeting a second of
// level `second`: the higher of the lower four; a transact-level second leaves the first alone,
// and a transact-level first meeting a lower level cannot be brought down to it.
inline CompCase SiftLevel(CompCase first, CompCase second) {
    if (second == CompCase::TransactTranslation) return first;
    if (first == CompCase::TransactTranslation) throw TranslationException(ConversionMessage(first, second));
    return std::max(first, second);
}

// The item of a scalar value of level L at level L (lifted when lower).
template <CompCase L, typename T>
LevelElement<L, T> ItemAt(const TranslationComp<T>& x) {
    if (x.Case() == L) return x.template Value<L>().Item();
    return TranslationCompModule::toLevelValue<L>(x).Item();
}

// toItem(toDynamics(x)) evaluated at the point, without building the lifted dynamics.
template <typename T>
T DynamicsItemAt(const TranslationComp<T>& x, const ::Simulation::Quendel::Point& point) {
    if (x.Case() == CompCase::TransactTranslation)
        throw TranslationException(ConversionMessage(CompCase::TransactTranslation, CompCase::DynamicsTranslation));
    if (x.Rank() != 0) throw TranslationException(Messages::ScalarItemExpected);
    switch (x.Case()) {
    case CompCase::ConstTranslation: return x.ConstValue().Item();
    case CompCase::ParameterTranslation: return x.ParameterValue().Item().Invoke(*point.Run);
    case CompCase::SimulationTranslation: return x.SimulationValue().Item().Invoke(*point.Run);
    default: return x.DynamicsValue().Item().Invoke(point);
    }
}

// The double arithmetic of NumericScalars.h and the functions of doubles, which compile to formulas.
struct DoubleAdd;
struct DoubleSub;
struct DoubleMult;
struct DoubleDiv;
struct DoubleModulo;
struct DoubleNeg;
// Another operation of two doubles compiles where FormulaOf(f) gives its formula operation and
// function.
template <typename F>
constexpr bool IsFormula2 = std::is_same_v<F, DoubleAdd> || std::is_same_v<F, DoubleSub> ||
                            std::is_same_v<F, DoubleMult> || std::is_same_v<F, DoubleDiv> ||
                            std::is_same_v<F, DoubleModulo> || std::is_same_v<F, double (*)(double, double)> ||
                            requires(const F& f) {
    FormulaOf(f);
};
template <typename F>
constexpr bool IsFormula1 = std::is_same_v<F, DoubleNeg> || std::is_same_v<F, double (*)(double)>;

// The element e followed by f at level L above the constant: the engine's Map of that level.
template <CompCase L, typename U, typename F, typename E>
LevelElement<L, U> MapAt(F f, E e) {
    if constexpr (L == CompCase::DynamicsTranslation && IsFormula1<F> && std::is_same_v<U, double> &&
                  std::is_same_v<std::decay_t<E>, Dynamics<double>>) {
        double (*g)(double) = nullptr;
        if constexpr (!std::is_same_v<F, DoubleNeg>) g = f;
        if (auto d = FormulaMap(g, e)) return *std::move(d);
    }
    if constexpr (L == CompCase::ParameterTranslation)
        return ::Simulation::Quendel::ParameterModule::Map(std::move(f), std::move(e));
    else if constexpr (L == CompCase::SimulationTranslation)
        return ::Simulation::Quendel::SimulationModule::Map(std::move(f), std::move(e));
    else if constexpr (L == CompCase::DynamicsTranslation)
        return ::Simulation::Quendel::DynamicsModule::Map(std::move(f), std::move(e));
    else
        return TransactLevel::Map<U>(f, e);
}

// lift2 of two scalars at level L above the constant. A constant operand is captured in the
// combining node instead of being lifted: same values, one computation less per evaluation.
template <CompCase L, typename C, typename F, typename A, typename B>
LevelElement<L, C> Lift2At(const F& f, const TranslationComp<A>& x, const TranslationComp<B>& y) {
    if constexpr (L == CompCase::DynamicsTranslation && IsFormula2<F> && std::is_same_v<C, double> &&
                  std::is_same_v<A, double> && std::is_same_v<B, double>) {
        double (*g)(double, double) = nullptr;
        FormulaOperation op = FormulaOperation::Add;
        if constexpr (requires { FormulaOf(f); })
            std::tie(op, g) = FormulaOf(f);
        else if constexpr (std::is_same_v<F, DoubleModulo>)
            g = &Fmod;
        else if constexpr (std::is_same_v<F, double (*)(double, double)>)
            g = f;
        else if constexpr (std::is_same_v<F, DoubleSub>)
            op = FormulaOperation::Sub;
        else if constexpr (std::is_same_v<F, DoubleMult>)
            op = FormulaOperation::Mult;
        else if constexpr (std::is_same_v<F, DoubleDiv>)
            op = FormulaOperation::Div;
        if (auto d = FormulaLift2(op, g, x, y)) return *std::move(d);
    }
    if (x.Case() == CompCase::ConstTranslation)
        return MapAt<L, C>([f, a = x.ConstValue().Item()](const B& b) { return f(a, b); },
                           y.template Value<L>().Item());
    if (y.Case() == CompCase::ConstTranslation)
        return MapAt<L, C>([f, b = y.ConstValue().Item()](const A& a) { return f(a, b); },
                           x.template Value<L>().Item());
    auto a = ItemAt<L>(x);
    auto b = ItemAt<L>(y);
    if constexpr (L == CompCase::ParameterTranslation)
        return ::Simulation::Quendel::ParameterModule::Lift2(f, std::move(a), std::move(b));
    else if constexpr (L == CompCase::SimulationTranslation)
        return ::Simulation::Quendel::SimulationModule::Lift2(f, std::move(a), std::move(b));
    else if constexpr (L == CompCase::DynamicsTranslation)
        return ::Simulation::Quendel::DynamicsModule::Lift2(f, std::move(a), std::move(b));
    else
        return TransactLevel::Lift2<C>(f, a, b);
}

}  // namespace Detail

namespace TranslationCompModule {

// f applied to every element at the value's own level: at once for constants, inside each new
// computation otherwise. The level and the shape are kept.
template <typename F, typename T, typename U = std::decay_t<std::invoke_result_t<const F&, const T&>>>
TranslationComp<U> map(F f, const TranslationComp<T>& x) {
    return Detail::WithLevel(x.Case(), [&](auto level) {
        constexpr CompCase L = decltype(level)::value;
        const auto& value = x.template Value<L>();
        if constexpr (L == CompCase::ConstTranslation)
            return TranslationComp<U>::template Make<L>(TranslationValueModule::map(f, value));
        else
            return TranslationComp<U>::template Make<L>(TranslationValueModule::map(
                [&](const LevelElement<L, T>& e) { return Detail::MapAt<L, U>(f, e); }, value));
    });
}

// Every element folded into one item at the value's own level: at once for a constant, at every
// evaluation otherwise (a fresh accumulator each time), per transact at the transact level.
template <typename F, typename S, typename T>
TranslationComp<S> fold(F f, S state0, const TranslationComp<T>& x) {
    switch (x.Case()) {
    case CompCase::ConstTranslation: return ConstTranslation(TranslationValueModule::fold(f, std::move(state0), x.ConstValue()));
    case CompCase::ParameterTranslation:
        return ParameterTranslation(TranslationValueModule::foldParameter(std::move(f), std::move(state0), x.ParameterValue()));
    case CompCase::SimulationTranslation:
        return SimulationTranslation(
            TranslationValueModule::foldSimulation(std::move(f), std::move(state0), x.SimulationValue()));
    case CompCase::DynamicsTranslation:
        return DynamicsTranslation(TranslationValueModule::foldDynamics(std::move(f), std::move(state0), x.DynamicsValue()));
    case CompCase::TransactTranslation:
        return TransactTranslation(TranslationValueModule::foldTransact(std::move(f), std::move(state0), x.TransactValue()));
    }
    Detail::WrongCase();
}

// Two scalars combined at the higher of their levels, the lower operand lifted to it; x's element
// is f's first argument. Two constants are combined at once.
template <typename F, typename A, typename B,
          typename C = std::decay_t<std::invoke_result_t<const F&, const A&, const B&>>>
TranslationComp<C> lift2(F f, const TranslationComp<A>& x, const TranslationComp<B>& y) {
    if (x.Rank() != 0 || y.Rank() != 0) throw TranslationException(Messages::TwoScalarArguments);
    return Detail::WithLevel(lift2Level(x.Case(), y.Case()), [&](auto level) {
        constexpr CompCase L = decltype(level)::value;
        if constexpr (L == CompCase::ConstTranslation)
            return ConstTranslation(TranslationItem(f(x.ConstValue().Item(), y.ConstValue().Item())));
        else
            return TranslationComp<C>::template Make<L>(TranslationItem(Detail::Lift2At<L, C>(f, x, y)));
    });
}

}  // namespace TranslationCompModule

}  // namespace Tarnwell::Lang::Translations
