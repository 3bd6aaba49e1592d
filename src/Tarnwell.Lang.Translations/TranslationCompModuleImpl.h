/*
 * Moves translated values between the constant, parameter, simulation, dynamics and transact
 * levels, and builds arrays, indexing, shape queries and result sources on top of those moves. The
 * five toX conversions do the element work through TranslationValueModule::map; toLevel, arr and
 * nths settle on one level at run time, have Detail::WithLevel turn it into a compile-time
 * constant, and call toLevelValue with it. The macros at the end fix which element types get
 * compiled bodies: the extern declarations must be seen first, and a unit then expands the
 * instantiating macro for its own type.
 */
#pragma once
// The definitions of the level operations declared in TranslationCompModule.h. Included only by
// the units under Instances/ that instantiate them, one value element type each.
#include <cstdint>
#include <span>
#include <vector>

#include "Simulation.Quendel.Results/ResultSourceModule.h"
#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/ParameterModule.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "TranslationCompModule.h"

namespace Tarnwell::Lang::Translations {

namespace Detail {
// Being noreturn, it can end the default branch of a conversion switch, so those functions need no
// return statement after the switch.
[[noreturn]] void CannotConvert(CompCase from, CompCase to);
}  // namespace Detail

namespace TranslationCompModule {

// The lowest level, so nothing can be lifted to it: the value either is constant already or is
// refused. The case is tested before ConstValue() is read.
template <typename T>
TranslationValue<T> toConst(const TranslationComp<T>& x) {
    if (x.Case() != CompCase::ConstTranslation) Detail::CannotConvert(x.Case(), CompCase::ConstTranslation);
    return x.ConstValue();
}

// Switches on the level held. The shape survives because map replaces elements one for one: an
// array of three constants becomes an array of three parameters, each returning its own constant.
template <typename T>
TranslationValue<Parameter<T>> toParameter(const TranslationComp<T>& x) {
    switch (x.Case()) {
    case CompCase::ConstTranslation:
        return TranslationValueModule::map(
            [](const T& c) { return ::Simulation::Quendel::ParameterBuilder::Return(c); }, x.ConstValue());
    case CompCase::ParameterTranslation: return x.ParameterValue();
    // Simulation, dynamics and transact values end here, since a parameter cannot stand for a
    // computation of a higher level.
    default: Detail::CannotConvert(x.Case(), CompCase::ParameterTranslation);
    }
}

// Follows the pattern of toParameter with one more source level. Each source level has its own
// direct lift, so a constant is not taken through a parameter first.
template <typename T>
TranslationValue<SimulationOf<T>> toSimulation(const TranslationComp<T>& x) {
    using S = SimulationOf<T>;
    switch (x.Case()) {
    case CompCase::ConstTranslation:
        return TranslationValueModule::map(
            [](const T& c) { return ::Simulation::Quendel::SimulationBuilder::Return(c); }, x.ConstValue());
    // From wraps the parameter itself; the parameter is not run during translation.
    case CompCase::ParameterTranslation:
        return TranslationValueModule::map([](const Parameter<T>& p) { return S::From(p); }, x.ParameterValue());
    case CompCase::SimulationTranslation: return x.SimulationValue();
    default: Detail::CannotConvert(x.Case(), CompCase::SimulationTranslation);
    }
}

// Accepts everything below the transact level. resultSource relies on this to bring its argument
// to one element type, and must therefore keep transact values away from it.
template <typename T>
TranslationValue<Dynamics<T>> toDynamics(const TranslationComp<T>& x) {
    using D = Dynamics<T>;
    switch (x.Case()) {
    case CompCase::ConstTranslation:
        return TranslationValueModule::map([](const T& c) { return ::Simulation::Quendel::DynamicsBuilder::Return(c); },
                                           x.ConstValue());
    // Parameters and simulations go straight to the dynamics in one From step each, which adds a
    // single wrapper per element.
    case CompCase::ParameterTranslation:
        return TranslationValueModule::map([](const Parameter<T>& p) { return D::From(p); }, x.ParameterValue());
    case CompCase::SimulationTranslation:
        return TranslationValueModule::map([](const SimulationOf<T>& s) { return D::From(s); }, x.SimulationValue());
    case CompCase::DynamicsTranslation: return x.DynamicsValue();
    default: Detail::CannotConvert(x.Case(), CompCase::DynamicsTranslation);
    }
}

// The top level, so no source level is refused and the switch has no default branch. The lifts
// come from TransactLevel, one for each lower level.
template <typename T>
TranslationValue<TransactElement<T>> toTransact(const TranslationComp<T>& x) {
    using TranslationValueModule::map;
    switch (x.Case()) {
    case CompCase::ConstTranslation: return map([](const T& c) { return TransactLevel::FromConst(c); }, x.ConstValue());
    case CompCase::ParameterTranslation:
        return map([](const Parameter<T>& p) { return TransactLevel::FromParameter(p); }, x.ParameterValue());
    case CompCase::SimulationTranslation:
        return map([](const SimulationOf<T>& s) { return TransactLevel::FromSimulation(s); }, x.SimulationValue());
    case CompCase::DynamicsTranslation:
        return map([](const Dynamics<T>& d) { return TransactLevel::FromDynamics(d); }, x.DynamicsValue());
    case CompCase::TransactTranslation: return x.TransactValue();
    }
    // Reached only if Case() gives something outside the five levels; it also closes the function
    // without a return value.
    Detail::WrongCase();
}

// Chooses the conversion from a level known only at run time. For a parameter x and the dynamics
// level, WithLevel runs the lambda with L as DynamicsTranslation, toLevelValue picks toDynamics,
// and Make wraps the result in that case. A level below that of x ends in the conversion's
// refusal.
template <typename T>
TranslationComp<T> toLevel(CompCase level, const TranslationComp<T>& x) {
    // A value already at the level is returned as it stands, without going through the dispatch
    // and rebuilding the wrapper.
    if (level == x.Case()) return x;
    return Detail::WithLevel(level, [&](auto l) {
        constexpr CompCase L = decltype(l)::value;
        return TranslationComp<T>::template Make<L>(toLevelValue<L>(x));
    });
}

// The result may sit at another level than x: a dynamics comes back one level lower, as a
// simulation. A caller that combines the result must read its Case() again and not reuse that of
// x.
template <typename T>
TranslationComp<T> init(const TranslationComp<T>& x) {
    using TranslationValueModule::map;
    switch (x.Case()) {
    case CompCase::DynamicsTranslation:
        // RunInStartTime turns each Dynamics<T> into a SimulationOf<T>, so the mapped value has to
        // be wrapped in the simulation case.
        return SimulationTranslation(
            map([](const Dynamics<T>& d) { return ::Simulation::Quendel::DynamicsModule::RunInStartTime(d); },
                x.DynamicsValue()));
    case CompCase::TransactTranslation:
        // The old element is ignored and map serves only to copy the shape. T is spelled out
        // because Never takes no argument to deduce it from.
        return TransactTranslation(
            map([](const TransactElement<T>&) { return TransactLevel::Never<T>(); }, x.TransactValue()));
    default: return x;
    }
}

// Wraps each dynamics element separately and keeps both level and shape, so unlike init it never
// changes the case.
template <typename T>
TranslationComp<T> discrete(const TranslationComp<T>& x) {
    if (x.Case() != CompCase::DynamicsTranslation) return x;
    return DynamicsTranslation(TranslationValueModule::map(
        [](const Dynamics<T>& d) { return ::Simulation::Quendel::DynamicsModule::Discrete(d); }, x.DynamicsValue()));
}

// Works in two passes: the first finds the common level from the cases alone, the second converts
// every value to it and stacks them. A constant, a parameter and a constant give the parameter
// level, with both constants lifted.
template <typename T>
TranslationComp<T> arr(std::int32_t startIndex, std::span<const TranslationComp<T>> values) {
    // Must come first, because front() and subspan(1) below need at least one value.
    if (values.empty()) throw TranslationException(Messages::ZeroLength);
    // Only the level of the sift fold is used further, so the fold runs on levels; it fails where
    // the fold of values would.
    CompCase level = values.front().Case();
    // The order of the values decides where a mix with the transact level fails. Transact then
    // constant throws in this loop; constant then transact leaves the level at constant, and the
    // conversion of the second value refuses it below.
    for (const TranslationComp<T>& value : values.subspan(1)) level = Detail::SiftLevel(level, value.Case());
    return Detail::WithLevel(level, [&](auto l) {
        constexpr CompCase L = decltype(l)::value;
        std::vector<TranslationValue<LevelElement<L, T>>> converted;
        converted.reserve(values.size());
        // Every value is converted before the stacking, since arr of TranslationValueModule takes
        // a vector of one element type.
        for (const TranslationComp<T>& value : values) converted.push_back(toLevelValue<L>(value));
        return TranslationComp<T>::template Make<L>(TranslationValueModule::arr(startIndex, converted));
    });
}

// The level starts from the value and is raised by the indices. A constant array indexed by a
// dynamics gives a dynamics, with every element of the array lifted; a dynamics array indexed by
// constants stays a dynamics and its indices are lifted instead.
template <typename T>
TranslationComp<T> nths(const TranslationComp<T>& value, std::span<const TranslationComp<std::int32_t>> indices) {
    CompCase level = value.Case();
    // A transact-level index does not raise the level of a lower value. The level stays put and
    // the index is refused when it is converted below. With no indices the level is simply that of
    // the value.
    for (const TranslationComp<std::int32_t>& index : indices) level = Detail::SiftLevel(level, index.Case());
    return Detail::WithLevel(level, [&](auto l) {
        constexpr CompCase L = decltype(l)::value;
        // The value is at or below the common level here: a transact-level value meeting a lower
        // index has failed in the fold.
        TranslationValue<LevelElement<L, T>> converted = toLevelValue<L>(value);
        // The indices need the same level as the value: dynamicsNths, for instance, takes a
        // Dynamics<std::int32_t> for each index. toItem then reduces each converted index to its
        // single element.
        std::vector<LevelElement<L, std::int32_t>> items;
        items.reserve(indices.size());
        for (const TranslationComp<std::int32_t>& index : indices)
            items.push_back(TranslationValueModule::toItem(toLevelValue<L>(index)));
        // Selected at compile time, so each instantiation of the lambda contains just the call
        // that fits its element type. The item vector is moved into the four upper forms and only
        // read by the constant one.
        if constexpr (L == CompCase::ConstTranslation)
            return ConstTranslation(TranslationValueModule::nths(converted, items));
        else if constexpr (L == CompCase::ParameterTranslation)
            return ParameterTranslation(TranslationValueModule::parameterNths(converted, std::move(items)));
        else if constexpr (L == CompCase::SimulationTranslation)
            return SimulationTranslation(TranslationValueModule::simulationNths(converted, std::move(items)));
        else if constexpr (L == CompCase::DynamicsTranslation)
            return DynamicsTranslation(TranslationValueModule::dynamicsNths(converted, std::move(items)));
        else
            return TransactTranslation(TranslationValueModule::transactNths(converted, std::move(items)));
    });
}

namespace {
// Shared by the six shape queries. Visit hands over the value at whatever level it holds, so the
// query has to be a generic lambda that accepts every element type.
template <typename T, typename Query>
TranslationComp<std::int32_t> ConstQuery(const TranslationComp<T>& x, const Query& query) {
    // The answer is wrapped as a constant whatever the level of x. The length of a dynamics array
    // can thus be combined with a parameter by lift2 and give a parameter, not a dynamics.
    return ConstTranslation(x.Visit([&](const auto& value) { return query(value); }));
}
}  // namespace

template <typename T>
TranslationComp<std::int32_t> length(const TranslationComp<T>& x) {
    return ConstQuery(x, [](const auto& v) { return TranslationValueModule::length(v); });
}
template <typename T>
TranslationComp<std::int32_t> low(const TranslationComp<T>& x) {
    return ConstQuery(x, [](const auto& v) { return TranslationValueModule::low(v); });
}
template <typename T>
TranslationComp<std::int32_t> high(const TranslationComp<T>& x) {
    return ConstQuery(x, [](const auto& v) { return TranslationValueModule::high(v); });
}
// dim is handed on unchanged; this layer adds no range check or renumbering of its own. The same
// goes for lowByDim and highByDim.
template <typename T>
TranslationComp<std::int32_t> lengthByDim(const TranslationComp<T>& x, std::int32_t dim) {
    return ConstQuery(x, [dim](const auto& v) { return TranslationValueModule::lengthByDim(v, dim); });
}
template <typename T>
TranslationComp<std::int32_t> lowByDim(const TranslationComp<T>& x, std::int32_t dim) {
    return ConstQuery(x, [dim](const auto& v) { return TranslationValueModule::lowByDim(v, dim); });
}
template <typename T>
TranslationComp<std::int32_t> highByDim(const TranslationComp<T>& x, std::int32_t dim) {
    return ConstQuery(x, [dim](const auto& v) { return TranslationValueModule::highByDim(v, dim); });
}
// Calls Visit directly instead of using ConstQuery, because it returns a plain integer and not a
// translated constant.
template <typename T>
std::int32_t card(const TranslationComp<T>& x) {
    return x.Visit([](const auto& value) { return TranslationValueModule::card(value); });
}

// T is deduced from x alone: the type_identity_t around the type of f keeps f out of deduction, so
// a caller can pass a lambda that converts to the maker type.
template <typename T>
ResultSource resultSource(const ResultName& name, const TranslationComp<T>& x, const ResultId& id,
                          std::type_identity_t<DynamicsSourceMaker<T>> f) {
    // Has to precede the conversion, as toDynamics refuses a transact-level value.
    if (x.Case() == CompCase::TransactTranslation)
        return ::Simulation::Quendel::Results::ResultSourceModule::Empty(name, id);
    return TranslationValueModule::resultSource<Dynamics<T>>(name, toDynamics(x), id, f);
}

}  // namespace TranslationCompModule

}  // namespace Tarnwell::Lang::Translations

// Defines every operation for one element type. The names are unqualified, so it must be expanded
// inside namespace TranslationCompModule. An operation added to the header without a body needs a
// line here and in the extern macro below, or code that sees only its declaration fails to link.
// The vector overloads of arr and nths are absent because the header defines them in place.
#define TARNWELL_TRANSLATION_COMP_INSTANTIATE(T)                                            \
    template TranslationValue<T> toConst<T>(const TranslationComp<T>&);                     \
    template TranslationValue<Parameter<T>> toParameter<T>(const TranslationComp<T>&);      \
    template TranslationValue<SimulationOf<T>> toSimulation<T>(const TranslationComp<T>&);  \
    template TranslationValue<Dynamics<T>> toDynamics<T>(const TranslationComp<T>&);        \
    template TranslationValue<TransactElement<T>> toTransact<T>(const TranslationComp<T>&); \
    template TranslationComp<T> toLevel<T>(CompCase, const TranslationComp<T>&);            \
    template TranslationComp<T> init<T>(const TranslationComp<T>&);                         \
    template TranslationComp<T> discrete<T>(const TranslationComp<T>&);                     \
    template TranslationComp<T> arr<T>(std::int32_t, std::span<const TranslationComp<T>>);  \
    template TranslationComp<T> nths<T>(const TranslationComp<T>&, std::span<const TranslationComp<std::int32_t>>); \
    template TranslationComp<std::int32_t> length<T>(const TranslationComp<T>&);                                   \
    template TranslationComp<std::int32_t> low<T>(const TranslationComp<T>&);                                      \
    template TranslationComp<std::int32_t> high<T>(const TranslationComp<T>&);                                     \
    template TranslationComp<std::int32_t> lengthByDim<T>(const TranslationComp<T>&, std::int32_t);               \
    template TranslationComp<std::int32_t> lowByDim<T>(const TranslationComp<T>&, std::int32_t);                  \
    template TranslationComp<std::int32_t> highByDim<T>(const TranslationComp<T>&, std::int32_t);                 \
    template std::int32_t card<T>(const TranslationComp<T>&);                                                      \
    template ResultSource resultSource<T>(const ResultName&, const TranslationComp<T>&, const ResultId&,           \
                                          DynamicsSourceMaker<T>);

// The matching declarations, which stop a unit from instantiating these functions implicitly. C++
// allows the definition of the same instantiation later in the unit, but not before the
// declaration, so this list is expanded in the header and the other one after it.
#define TARNWELL_TRANSLATION_COMP_EXTERN(T)                                               \
    extern template TranslationValue<T> toConst<T>(const TranslationComp<T>&);                     \
    extern template TranslationValue<Parameter<T>> toParameter<T>(const TranslationComp<T>&);      \
    extern template TranslationValue<SimulationOf<T>> toSimulation<T>(const TranslationComp<T>&);  \
    extern template TranslationValue<Dynamics<T>> toDynamics<T>(const TranslationComp<T>&);        \
    extern template TranslationValue<TransactElement<T>> toTransact<T>(const TranslationComp<T>&); \
    extern template TranslationComp<T> toLevel<T>(CompCase, const TranslationComp<T>&);            \
    extern template TranslationComp<T> init<T>(const TranslationComp<T>&);                         \
    extern template TranslationComp<T> discrete<T>(const TranslationComp<T>&);                     \
    extern template TranslationComp<T> arr<T>(std::int32_t, std::span<const TranslationComp<T>>);  \
    extern template TranslationComp<T> nths<T>(const TranslationComp<T>&, std::span<const TranslationComp<std::int32_t>>); \
    extern template TranslationComp<std::int32_t> length<T>(const TranslationComp<T>&);                                   \
    extern template TranslationComp<std::int32_t> low<T>(const TranslationComp<T>&);                                      \
    extern template TranslationComp<std::int32_t> high<T>(const TranslationComp<T>&);                                     \
    extern template TranslationComp<std::int32_t> lengthByDim<T>(const TranslationComp<T>&, std::int32_t);               \
    extern template TranslationComp<std::int32_t> lowByDim<T>(const TranslationComp<T>&, std::int32_t);                  \
    extern template TranslationComp<std::int32_t> highByDim<T>(const TranslationComp<T>&, std::int32_t);                 \
    extern template std::int32_t card<T>(const TranslationComp<T>&);                                                      \
    extern template ResultSource resultSource<T>(const ResultName&, const TranslationComp<T>&, const ResultId&,           \
                                          DynamicsSourceMaker<T>);

// Each unit under Instances/ compiles one element type; the others, the integer indices of nths
// among them, are compiled in their own units and only declared here.
namespace Tarnwell::Lang::Translations::TranslationCompModule {
// Applies the macro to each value element type. No semicolon follows, as every line of the macro
// body brings its own.
TARNWELL_TRANSLATION_VALUE_TYPES(TARNWELL_TRANSLATION_COMP_EXTERN)
}  // namespace Tarnwell::Lang::Translations::TranslationCompModule

// The computations that nths builds above the constant level select and evaluate an element at
// every evaluation of the run: they are compiled once, in LevelIndexing*.cpp at the library's full
// optimisation, and only declared to the units under Instances/ (which build at -O1).
#define TARNWELL_LEVEL_NTHS(T)                                                                                 \
    template TranslationValue<Parameter<T>> parameterNths<T>(const TranslationValue<Parameter<T>>&,            \
                                                             std::vector<Parameter<std::int32_t>>);            \
    template TranslationValue<SimulationOf<T>> simulationNths<T>(const TranslationValue<SimulationOf<T>>&,     \
                                                                 std::vector<SimulationOf<std::int32_t>>);     \
    template TranslationValue<Dynamics<T>> dynamicsNths<T>(const TranslationValue<Dynamics<T>>&,               \
                                                           std::vector<Dynamics<std::int32_t>>);               \
    template TranslationValue<TransactElement<T>> transactNths<T>(const TranslationValue<TransactElement<T>>&, \
                                                                  std::vector<TransactElement<std::int32_t>>);

// Covers only the four forms above the constant level; the constant nths is left out and can still
// be instantiated in the including unit. The signatures must stay the same as in
// TARNWELL_LEVEL_NTHS, or the calls made by nths would find no compiled body.
#define TARNWELL_LEVEL_NTHS_EXTERN(T)                                                                                 \
    extern template TranslationValue<Parameter<T>> parameterNths<T>(const TranslationValue<Parameter<T>>&,            \
                                                                    std::vector<Parameter<std::int32_t>>);            \
    extern template TranslationValue<SimulationOf<T>> simulationNths<T>(const TranslationValue<SimulationOf<T>>&,     \
                                                                        std::vector<SimulationOf<std::int32_t>>);     \
    extern template TranslationValue<Dynamics<T>> dynamicsNths<T>(const TranslationValue<Dynamics<T>>&,               \
                                                                  std::vector<Dynamics<std::int32_t>>);               \
    extern template TranslationValue<TransactElement<T>> transactNths<T>(const TranslationValue<TransactElement<T>>&, \
                                                                         std::vector<TransactElement<std::int32_t>>);

namespace Tarnwell::Lang::Translations::TranslationValueModule {
// Expanded in TranslationValueModule, where these templates live, and ahead of any instantiation
// of nths that a unit writes after its include.
TARNWELL_TRANSLATION_VALUE_TYPES(TARNWELL_LEVEL_NTHS_EXTERN)
}  // namespace Tarnwell::Lang::Translations::TranslationValueModule
