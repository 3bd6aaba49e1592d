#pragma once
#include <cstdint>

#include "ElementTypes.h"
#include "TranslationValue.h"

// The system-dynamics operators on translated double dynamics. Operands given as computations
// (the derivative, the inputs, the smoothing time) are deferred: each is run at the first
// evaluation that needs it in a run, once per run, so it may refer to the result being built.
// Every operand must be a scalar item: the translated ones are checked at the call, the deferred
// ones when they are first run.
namespace Tarnwell::Lang::Translations::TranslationValueModule {

using DeferredDynamics = SimulationOf<TranslationValue<Dynamics<double>>>;

TranslationValue<Dynamics<double>> integ(DeferredDynamics derivative, const TranslationValue<Dynamics<double>>& initial);
TranslationValue<Dynamics<double>> smoothN(DeferredDynamics input, DeferredDynamics delayTime, std::int32_t order,
                                           const TranslationValue<Dynamics<double>>& initial);
TranslationValue<Dynamics<double>> delayN(DeferredDynamics input, const TranslationValue<Dynamics<double>>& delayTime,
                                          std::int32_t order, const TranslationValue<Dynamics<double>>& initial);

}  // namespace Tarnwell::Lang::Translations::TranslationValueModule
