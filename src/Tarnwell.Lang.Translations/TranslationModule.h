#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Arrays/ArrayTranslations.h"
#include "Discrete/DiscreteTranslations.h"
#include "ElementTypes.h"
#include "RandomTable.h"
#include "Translation.h"
#include "TranslationComp.h"

// The working functions of the model translation over whole translations: reading an operand as
// the kind a built-in needs, and the numeric built-ins. The language layer reaches them through
// TranslationOptionModule. Errors of kind are TranslationExceptions raised while the translation
// is built; errors of values inside computations arise where those are evaluated.
namespace Tarnwell::Lang::Translations::TranslationModule {

// The six quantities of every run as ready translations, built once per process and shared by
// every run: the time of the evaluating point (dynamics), the start and stop times and the time
// step (parameters of double), the run's index and the number of runs (parameters of integer).
const Translation& Time();
const Translation& StartTime();
const Translation& StopTime();
const Translation& DT();
const Translation& RunIndex();
const Translation& RunCount();

// An operand read as one kind. The numeric kinds (boolean, integer, double) convert into one
// another element by element, keeping level and shape: at once for constants, at every
// evaluation otherwise. Every other kind accepts only itself.
TranslationComp<Unit> ToUnit(const Translation& x);
TranslationComp<bool> ToBoolean(const Translation& x);
TranslationComp<std::string> ToString(const Translation& x);
// A double is rounded to the nearest integer, a tie to the even one; NaN and values outside the
// 32-bit range raise an overflow error (not a translation error).
TranslationComp<std::int32_t> ToInt(const Translation& x);
TranslationComp<double> ToDouble(const Translation& x);
TranslationComp<::Simulation::Quendel::IntSamplingStats> ToIntSamplingStats(const Translation& x);
TranslationComp<::Simulation::Quendel::DoubleSamplingStats> ToDoubleSamplingStats(const Translation& x);
TranslationComp<::Simulation::Quendel::IntTimingStats> ToIntTimingStats(const Translation& x);
TranslationComp<::Simulation::Quendel::DoubleTimingStats> ToDoubleTimingStats(const Translation& x);
LookupTranslation ToLookup(const Translation& x);
EnumTranslation ToEnum(const Translation& x);
BlockTranslation ToBlock(const Translation& x);
BlockChainTranslation ToBlockChain(const Translation& x);
GeneratorBlockTranslation ToGeneratorBlock(const Translation& x);
StreamTranslation ToStream(const Translation& x);
SignalTranslation ToSignal(const Translation& x);
ActionTranslation ToAction(const Translation& x);
EntityTranslation ToEntity(const Translation& x);

// The explicit integer cast: a double is truncated toward zero; NaN and values outside the 32-bit
// range give -2147483648.
TranslationComp<std::int32_t> CastToInt(const Translation& x);

// The index range (low, high) of two constant scalar integers.
Translation FromRange(const Translation& low, const Translation& high);

// A double function applied to every element of a numeric operand, at its level.
using DoubleFunction = double (*)(double);
using DoubleFunction2 = double (*)(double, double);
Translation MapDouble(DoubleFunction f, const Translation& x);
// Two numeric scalars combined as doubles at the higher of their levels.
Translation Lift2Double(DoubleFunction2 f, const Translation& x, const Translation& y);

// Arithmetic. Booleans count as 1 and 0; integers are 32-bit and wrap; Div is always double;
// an integer Modulo takes the sign of x and raises an error for a zero divisor.
Translation Neg(const Translation& x);
Translation Add(const Translation& x, const Translation& y);
Translation Sub(const Translation& x, const Translation& y);
Translation Mult(const Translation& x, const Translation& y);
Translation Div(const Translation& x, const Translation& y);
Translation Modulo(const Translation& x, const Translation& y);
// Integral part toward zero, and nearest integer with ties to even; then cast to an integer.
Translation Truncate(const Translation& x);
Translation Round(const Translation& x);

// The mathematical functions, always double.
Translation Abs(const Translation& x);
Translation Acos(const Translation& x);
Translation Asin(const Translation& x);
Translation Atan(const Translation& x);
Translation Exp(const Translation& x);
Translation Log(const Translation& x);
Translation Sqrt(const Translation& x);
Translation Cos(const Translation& x);
Translation Cosh(const Translation& x);
Translation Sin(const Translation& x);
Translation Sinh(const Translation& x);
Translation Tan(const Translation& x);
Translation Tanh(const Translation& x);
Translation Atan2(const Translation& y, const Translation& x);
Translation Pow(const Translation& x, const Translation& y);

// Integer timing statistics with the value observed at the current time, at the dynamics level.
Translation IntTimingStatsAdd(const Translation& stats, const Translation& value);

// A lazy operand: run within a run, it yields the operand's translation for that run.
using LazyTranslation = SimulationOf<Translation>;

// The conditional. A constant condition picks a part now (the part itself is returned); a
// parameter or simulation one picks per run; a dynamics one gives a double dynamics that picks at
// every point; a transact one, a double per transact. The part not picked is not run.
SimulationOf<Translation> IfThenElse(const Translation& condition, LazyTranslation thenPart, LazyTranslation elsePart);

// System dynamics over doubles at the dynamics level. The lazy operands are translated at their
// first evaluation in the run, once per run, so they may refer to the result itself.
Translation Integ(LazyTranslation derivative, const Translation& initial);
Translation SmoothN(LazyTranslation input, LazyTranslation delayTime, std::int32_t order, const Translation& initial);
Translation DelayN(LazyTranslation input, const Translation& delayTime, std::int32_t order, const Translation& initial);

// The same interpolated table read stepwise.
Translation StepwiseTable(const Translation& table);
// A lookup table applied to its one argument, at the argument's level.
Translation Apply(const Translation& function, std::span<const Translation> arguments);

// The random values: eight distributions (RandomTable.h) in four forms, their arguments read as
// the distribution takes them (ToDouble or ToInt), one after the other, each as a scalar of the
// form's level; the values go to the run's generator unchecked.
// - <Base>: a dynamics value with one number per integration iteration, read alike at every point
//   of the iteration; iterations are drawn in order up to the latest asked for.
// - <Base>Param: a parameter with one number per run, drawn when the value is first read.
// - <Base>BlockExpression: per transact, the arguments in order, then a new number at every
//   evaluation.
// - <Base>Stream: an arrival stream of constant arguments whose delays follow the distribution;
//   every arrival carries the empty attribute map.
#define TARNWELL_RANDOM_TRANSLATION_MEMBERS(Base, Draw, N, Names) \
    TARNWELL_RANDOM_DECLARE_MEMBERS(Translation, const Translation&, Base, Draw, N, Names)
TARNWELL_RANDOM_DISTRIBUTIONS(TARNWELL_RANDOM_TRANSLATION_MEMBERS)
#undef TARNWELL_RANDOM_TRANSLATION_MEMBERS

}  // namespace Tarnwell::Lang::Translations::TranslationModule
