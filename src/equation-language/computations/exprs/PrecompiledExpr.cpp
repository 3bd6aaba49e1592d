/*
 * Answers none of the three queries for a parameter, signal or translation: each one throws, so a
 * caller has to resolve such an expression first and put its question to the resolvent.
 */
#include "PrecompiledExpr.h"

#include "Simulation.Quendel/Computation.h"
#include "Tarnwell.Lang.Translations/TranslationOption.h"
#include "model/events/NotSupportedException.h"

namespace Tarnwell::Lang::Computations::Exprs {

std::optional<CompParameter> PrecompiledExpr::GetParameter() const { throw NotSupportedException(); }

CompSignal PrecompiledExpr::GetSignal() const { throw NotSupportedException(); }

CompTranslation PrecompiledExpr::GetTranslation(const CompTranslationMap&) const { throw NotSupportedException(); }

}  // namespace Tarnwell::Lang::Computations::Exprs
