#pragma once
#include <cstdint>
#include <span>

#include "Arrays/ArrayOptions.h"
#include "Discrete/DiscreteOptions.h"
#include "ElementTypes.h"
#include "TranslationModule.h"
#include "TranslationOption.h"

// The one entry through which the equation language asks for the translation of each construct.
// Operands and results are options. An eager operand that is absent (NoneTranslation, or an
// IndexTranslation where a value is expected) makes the result NoneTranslation, silently, and
// nothing else is looked at; otherwise each function unwraps its operands in order, calls the
// working function of the same name of TranslationModule and wraps the result. A lazy operand
// (a simulation that yields the operand's option when run in a run) is never run here; an absent
// one stands for its default when it is run (the constant double 0.0 for the numeric built-ins).
namespace Tarnwell::Lang::Translations::TranslationOptionModule {

using LazyOption = SimulationOf<TranslationOption>;

// Option basics.
bool IsSome(const TranslationOption& x);
// The translation of a SomeTranslation; anything else raises a general error (not a
// TranslationException): "Expected some translation.".
const Translation& Get(const TranslationOption& x);
// The translation of an IndexTranslation; anything else: "Expected to see index." (general error).
const Translation& ToIndex(const TranslationOption& x);
// SomeTranslation t gives IndexTranslation t; anything else gives NoneTranslation.
TranslationOption FromIndex(const TranslationOption& x);
TranslationOption FromBoolean(bool x);
TranslationOption FromInt(std::int32_t x);
TranslationOption FromDouble(double x);
TranslationOption FromDoubleSamplingStats(const ::Simulation::Quendel::DoubleSamplingStats& x);
TranslationOption FromIntTimingStats(const ::Simulation::Quendel::IntTimingStats& x);
TranslationOption FromRange(const TranslationOption& low, const TranslationOption& high);
// An interpolated lookup table, a scalar item without computation level.
TranslationOption Table(const ::Simulation::Quendel::Table& table);

// The system values: SomeTranslation of the TranslationModule value of the same name, built once
// per process together with it.
const TranslationOption& Time();
const TranslationOption& StartTime();
const TranslationOption& StopTime();
const TranslationOption& DT();
const TranslationOption& RunIndex();
const TranslationOption& RunCount();

// Arithmetic and mathematical functions.
TranslationOption Neg(const TranslationOption& x);
TranslationOption Truncate(const TranslationOption& x);
TranslationOption Round(const TranslationOption& x);
TranslationOption Add(const TranslationOption& x, const TranslationOption& y);
TranslationOption Sub(const TranslationOption& x, const TranslationOption& y);
TranslationOption Mult(const TranslationOption& x, const TranslationOption& y);
TranslationOption Div(const TranslationOption& x, const TranslationOption& y);
TranslationOption Modulo(const TranslationOption& x, const TranslationOption& y);
TranslationOption Abs(const TranslationOption& x);
TranslationOption Acos(const TranslationOption& x);
TranslationOption Asin(const TranslationOption& x);
TranslationOption Atan(const TranslationOption& x);
TranslationOption Exp(const TranslationOption& x);
TranslationOption Log(const TranslationOption& x);
TranslationOption Sqrt(const TranslationOption& x);
TranslationOption Cos(const TranslationOption& x);
TranslationOption Cosh(const TranslationOption& x);
TranslationOption Sin(const TranslationOption& x);
TranslationOption Sinh(const TranslationOption& x);
TranslationOption Tan(const TranslationOption& x);
TranslationOption Tanh(const TranslationOption& x);
TranslationOption Atan2(const TranslationOption& x, const TranslationOption& y);
TranslationOption Pow(const TranslationOption& x, const TranslationOption& y);
TranslationOption IntTimingStatsAdd(const TranslationOption& stats, const TranslationOption& value);

// Conditionals, system dynamics and lookup tables. An absent condition gives a simulation that
// yields NoneTranslation in every run, and neither part is used.
LazyOption IfThenElse(const TranslationOption& condition, LazyOption thenPart, LazyOption elsePart);
TranslationOption Integ(LazyOption derivative, const TranslationOption& initial);
TranslationOption SmoothN(LazyOption input, LazyOption delayTime, std::int32_t order, const TranslationOption& initial);
TranslationOption DelayN(LazyOption input, const TranslationOption& delayTime, std::int32_t order,
                         const TranslationOption& initial);
TranslationOption StepwiseTable(const TranslationOption& table);
// The table first, then the arguments as a whole: one absent argument makes the result absent.
TranslationOption Apply(const TranslationOption& table, std::span<const TranslationOption> arguments);

// The random values in four forms (TranslationModule), every operand eager.
#define TARNWELL_RANDOM_OPTION_MEMBERS(Base, Draw, N, Names) \
    TARNWELL_RANDOM_DECLARE_MEMBERS(TranslationOption, const TranslationOption&, Base, Draw, N, Names)
TARNWELL_RANDOM_DISTRIBUTIONS(TARNWELL_RANDOM_OPTION_MEMBERS)
#undef TARNWELL_RANDOM_OPTION_MEMBERS

}  // namespace Tarnwell::Lang::Translations::TranslationOptionModule
