#include "CompUnit.h"
#include "Simulation.Quendel/Computation.h"
#include "Tarnwell.Lang.Translations/TranslationException.h"
#include "Tarnwell.Lang.Translations/TranslationOption.h"
#include "model/events/NotSupportedException.h"

namespace Tarnwell::Lang::Computations {

CompTranslation CompUnit::GetTranslation(const CompTranslationMap& env) const {
    if (!resolvent_) throw Translations::TranslationException("Unit " + ToString() + " has no expression.");
    if (initial_ != this) return resolvent_->GetTranslation(env);
    // The start value of an initial unit reads the owner's entry of the map; it comes with the map.
    throw NotSupportedException();
}

}  // namespace Tarnwell::Lang::Computations
