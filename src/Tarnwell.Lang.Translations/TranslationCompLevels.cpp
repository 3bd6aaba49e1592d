/*
 * Moves translated values between computation levels, which rise from constant through parameter,
 * simulation and dynamics to transact. Each conversion returns a value already at its target level
 * as it is, lifts a lower one by mapping a function over its elements, and refuses a higher one
 * with a TranslationException that names both levels. The lifts are direct, not chained through
 * the levels between. The last two functions act on the meaning of a value instead: init takes it
 * at the start of the run, and discrete changes dynamics values alone.
 */
#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/ParameterModule.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "TranslationCompModule.h"

namespace Tarnwell::Lang::Translations::TranslationCompModule {

namespace Q = ::Simulation::Quendel;
using Level = CompCase;

namespace {

// Marked noreturn because the conversions below end their default branch with this call and have
// no return after it.
[[noreturn]] void CannotConvert(CompCase from, CompCase to) { throw TranslationException(ConversionMessage(from, to)); }

}  // namespace

template <typename T>
TranslationValue<T> toConst(const TranslationComp<T>& x) {
    // Constants are the lowest level, so nothing can be lifted to them and any other level is
    // refused.
    if (x.Case() != Level::ConstTranslation) CannotConvert(x.Case(), Level::ConstTranslation);
    return x.ConstValue();
}

template <typename T>
TranslationValue<Parameter<T>> toParameter(const TranslationComp<T>& x) {
    // Two levels are accepted here. A simulation value, for example, stops with "Cannot convert
    // Simulation to Parameter."
    switch (x.Case()) {
    case Level::ConstTranslation:
        return TranslationValueModule::map([](const T& c) { return Q::ParameterBuilder::Return(c); }, x.ConstValue());
    case Level::ParameterTranslation: return x.ParameterValue();
    default: CannotConvert(x.Case(), Level::ParameterTranslation);
    }
}

template <typename T>
TranslationValue<SimulationOf<T>> toSimulation(const TranslationComp<T>& x) {
    using S = SimulationOf<T>;
    switch (x.Case()) {
    case Level::ConstTranslation:
        return TranslationValueModule::map([](const T& c) { return Q::SimulationBuilder::Return(c); }, x.ConstValue());
    case Level::ParameterTranslation:
        return TranslationValueModule::map([](const Parameter<T>& p) { return S::From(p); }, x.ParameterValue());
    case Level::SimulationTranslation: return x.SimulationValue();
    // Dynamics and transact values end here: their level is above simulation. Only init turns a
    // dynamics value into a simulation one.
    default: CannotConvert(x.Case(), Level::SimulationTranslation);
    }
}

template <typename T>
TranslationValue<Dynamics<T>> toDynamics(const TranslationComp<T>& x) {
    using D = Dynamics<T>;
    // Four of the five levels are accepted, so the transact level is the only one to reach the
    // default branch.
    switch (x.Case()) {
    case Level::ConstTranslation:
        return TranslationValueModule::map([](const T& c) { return Q::DynamicsBuilder::Return(c); }, x.ConstValue());
    case Level::ParameterTranslation:
        return TranslationValueModule::map([](const Parameter<T>& p) { return D::From(p); }, x.ParameterValue());
    case Level::SimulationTranslation:
        return TranslationValueModule::map([](const SimulationOf<T>& s) { return D::From(s); }, x.SimulationValue());
    case Level::DynamicsTranslation: return x.DynamicsValue();
    default: CannotConvert(x.Case(), Level::DynamicsTranslation);
    }
}

template <typename T>
TranslationValue<TransactElement<T>> toTransact(const TranslationComp<T>& x) {
    using TranslationValueModule::map;
    // Transact is the highest level, so each of the five cases has a branch and no conversion is
    // refused.
    switch (x.Case()) {
    case Level::ConstTranslation: return map([](const T& c) { return TransactLevel::FromConst(c); }, x.ConstValue());
    case Level::ParameterTranslation:
        return map([](const Parameter<T>& p) { return TransactLevel::FromParameter(p); }, x.ParameterValue());
    case Level::SimulationTranslation:
        return map([](const SimulationOf<T>& s) { return TransactLevel::FromSimulation(s); }, x.SimulationValue());
    case Level::DynamicsTranslation:
        return map([](const Dynamics<T>& d) { return TransactLevel::FromDynamics(d); }, x.DynamicsValue());
    case Level::TransactTranslation: return x.TransactValue();
    }
    // Reached only when the tag matches none of the five cases; it throws, so the function never
    // ends without a value.
    Detail::WrongCase();
}

// For callers that learn the target level at run time. Equal levels return a copy at once, without
// going through the dispatch.
template <typename T>
TranslationComp<T> toLevel(CompCase level, const TranslationComp<T>& x) {
    if (level == x.Case()) return x;
    return Detail::WithLevel(level, [&](auto l) {
        constexpr CompCase L = decltype(l)::value;
        return TranslationComp<T>::template Make<L>(toLevelValue<L>(x));
    });
}

template <typename T>
TranslationComp<T> init(const TranslationComp<T>& x) {
    using TranslationValueModule::map;
    switch (x.Case()) {
    // The result drops one level: running the dynamics in the start time leaves a computation that
    // no longer depends on the current time point, so callers must not expect the level of x back.
    case Level::DynamicsTranslation:
        return SimulationTranslation(map([](const Dynamics<T>& d) { return Q::DynamicsModule::RunInStartTime(d); }, x.DynamicsValue()));
    case Level::TransactTranslation:
        // The element held is ignored and replaced by Never, while the level stays transact.
        return TransactTranslation(map([](const TransactElement<T>&) { return TransactLevel::Never<T>(); }, x.TransactValue()));
    // Constants, parameters and simulation values do not vary with the time point, so their
    // initial value is the value itself.
    default: return x;
    }
}

template <typename T>
TranslationComp<T> discrete(const TranslationComp<T>& x) {
    // Transact values pass through unchanged too, not only the levels below dynamics.
    if (x.Case() != Level::DynamicsTranslation) return x;
    return DynamicsTranslation(
        TranslationValueModule::map([](const Dynamics<T>& d) { return Q::DynamicsModule::Discrete(d); }, x.DynamicsValue()));
}

#define TARNWELL_INSTANTIATE(T)                                                                  \
    template TranslationValue<T> toConst<T>(const TranslationComp<T>&);                          \
    template TranslationValue<Parameter<T>> toParameter<T>(const TranslationComp<T>&);           \
    template TranslationValue<SimulationOf<T>> toSimulation<T>(const TranslationComp<T>&);       \
    template TranslationValue<Dynamics<T>> toDynamics<T>(const TranslationComp<T>&);             \
    template TranslationValue<TransactElement<T>> toTransact<T>(const TranslationComp<T>&);      \
    template TranslationComp<T> toLevel<T>(CompCase, const TranslationComp<T>&);                 \
    template TranslationComp<T> init<T>(const TranslationComp<T>&);                              \
    template TranslationComp<T> discrete<T>(const TranslationComp<T>&);
// A new member template in this file needs its own line in the macro above, or its uses in other
// units will not link.
TARNWELL_TRANSLATION_VALUE_TYPES(TARNWELL_INSTANTIATE)
#undef TARNWELL_INSTANTIATE

}  // namespace Tarnwell::Lang::Translations::TranslationCompModule
