#include "CompUnit.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/TranslationException.h"
#include "Tarnwell.Lang.Translations/TranslationOption.h"
#include "Tarnwell.Lang.Translations/Translator/TranslationMap.h"
#include "equation-language/computations/exprs/ReferenceExpr.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"

namespace Tarnwell::Lang::Computations {

CompTranslation UnitEntry(const CompTranslationMap& env, const CompUnit& unit) { return env.Item(unit); }

// An initial unit is the start value of a translation: of its owner's entry, when its own
// expression is no re-translation of it, else of its own expression.
CompTranslation CompUnit::GetTranslation(const CompTranslationMap& env) const {
    if (!resolvent_) throw Translations::TranslationException("Unit " + ToString() + " has no expression.");
    if (initial_ != this) return resolvent_->GetTranslation(env);
    bool fromOwner = !resolvent_->HasInitialReTranslation(env) && initialOwner_ &&
                     !dynamic_cast<const Exprs::ReferenceExpr*>(initialOwner_->resolvent_.get());
    CompTranslation source = fromOwner ? UnitEntry(env, *initialOwner_) : resolvent_->GetTranslation(env);
    return ::Simulation::Quendel::SimulationModule::Map(&Translations::TranslationOptionModule::Init, std::move(source));
}

}  // namespace Tarnwell::Lang::Computations
