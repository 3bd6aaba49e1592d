#pragma once
#include "Tarnwell.Lang.Translations/TranslationOption.h"

namespace Tarnwell::Lang::Translations::Detail::Translator {

// A unit's translation as its readers get it: a scalar double dynamics keeps its value at the
// last grid point it was asked for, so that a chain of auxiliaries read point by point costs one
// evaluation per unit and point instead of one per reader. Anything else is returned as it is.
TranslationOption KeptAtGridPoints(TranslationOption option);

// The compiled formula a unit's kept value is computed by, when it is one; else empty.
::Simulation::Quendel::Dynamics<double> KeptFormula(const ::Simulation::Quendel::Dynamics<double>& value);

}  // namespace Tarnwell::Lang::Translations::Detail::Translator
