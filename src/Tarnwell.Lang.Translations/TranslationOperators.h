#pragma once

#include "ElementTypes.h"
#include "Translation.h"
#include "TranslationOption.h"

// The logical and comparison operators of the equation language over translations. Every result is
// a BooleanTranslation; And and Or take their right operand lazily and run it only where the left
// operand does not decide.
namespace Tarnwell::Lang::Translations::TranslationOperators {

using LazyTranslation = SimulationOf<Translation>;

// The negation of every element of the operand read as booleans, at its level and shape.
Translation Not(const Translation& x);

// The left operand, a numeric scalar, decides by its level: a constant now, a parameter or
// simulation once per run, a dynamics at every point, a transact-level value per transact; the
// right operand is converted to booleans when it is run.
SimulationOf<Translation> And(const Translation& x, LazyTranslation y);
SimulationOf<Translation> Or(const Translation& x, LazyTranslation y);

// Two scalars compared at the higher of their levels: as strings when either is a string (equality
// only), as doubles when either is a double, otherwise as integers. A comparison with NaN is false,
// except NotEqual.
Translation Equal(const Translation& x, const Translation& y);
Translation NotEqual(const Translation& x, const Translation& y);
Translation Less(const Translation& x, const Translation& y);
Translation Greater(const Translation& x, const Translation& y);
Translation LessOrEqual(const Translation& x, const Translation& y);
Translation GreaterOrEqual(const Translation& x, const Translation& y);

}  // namespace Tarnwell::Lang::Translations::TranslationOperators

// The option forms of the operators. An absent operand (tested left first) gives NoneTranslation;
// for And and Or an absent left operand gives a simulation that yields NoneTranslation in every
// run and never runs the right one, while an absent right operand counts as the constant false.
namespace Tarnwell::Lang::Translations::TranslationOptionOperators {

using LazyOption = SimulationOf<TranslationOption>;

TranslationOption Not(const TranslationOption& x);
LazyOption And(const TranslationOption& x, LazyOption y);
LazyOption Or(const TranslationOption& x, LazyOption y);
TranslationOption Equal(const TranslationOption& x, const TranslationOption& y);
TranslationOption NotEqual(const TranslationOption& x, const TranslationOption& y);
TranslationOption Less(const TranslationOption& x, const TranslationOption& y);
TranslationOption Greater(const TranslationOption& x, const TranslationOption& y);
TranslationOption LessOrEqual(const TranslationOption& x, const TranslationOption& y);
TranslationOption GreaterOrEqual(const TranslationOption& x, const TranslationOption& y);

}  // namespace Tarnwell::Lang::Translations::TranslationOptionOperators
