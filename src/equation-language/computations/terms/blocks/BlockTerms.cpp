// The do-action term and the block-level readings of time and transact attributes.
#include "DoActionTerm.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "TimeBlockTerm.h"
#include "TransactAttributeTerm.h"
#include "equation-language/computations/exprs/DoActionExpr.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/terms/levels/InitTerm.h"
#include "equation-language/computations/units/UnitInternals.h"

namespace Tarnwell::Lang::Computations::Terms {

using ::Simulation::Quendel::SimulationBuilder;

// The function-local static is built on the first call and then shared by both forms below, so
// initial and dynamic expansions work on one class object.
ExpansionClass& DoActionTerm::Expansion() {
    static ExpansionClass c(HiddenSpaceKind::Dependent, "(do-action-");
    return c;
}

CompTermPtr DoActionTerm::GetResolvent(CompUnit& u) const {
    return Expand(u, Expansion(), ExpansionMode::Dynamic, Exprs::DoActionExpr::Make(nullptr, action_));
}

// Unlike GetResolvent, this wraps the action in init before putting it in the expression, and
// passes the mode Initial to match. The two must change together, or the hidden unit would pair
// start values with the wrong kind of expansion.
CompTermPtr DoActionTerm::GetInitial(CompUnit& u) const {
    return Expand(u, Expansion(), ExpansionMode::Initial, Exprs::DoActionExpr::Make(nullptr, InitTerm::Make(action_)));
}

// The language builds the block time only for units of transact spaces.
CompTermPtr TimeBlockTerm::GetInitial(CompUnit& u) const {
    // A unit outside a transact space raises an error instead of yielding a term. GetResolvent
    // goes through this method, so both forms keep the same check.
    if (!u.Space()->IsTransactSpace()) ThrowInvalidState();
    return Self();
}

CompTermPtr TimeBlockTerm::GetResolvent(CompUnit& u) const { return GetInitial(u); }

CompSignal TimeBlockTerm::GetSignal() const { return CompSignal{CompType::DiscreteScalar(), CompDimension::Undefined()}; }

// The map goes unused because the term has no operand to translate.
CompTranslation TimeBlockTerm::GetTranslation(const CompTranslationMap&) const {
    return SimulationBuilder::Return(Translations::TranslationOptionModule::Time());
}

CompSignal TransactAttributeTerm::GetSignal() const { return CompSignal{CompType::Scalar(), CompDimension::Undefined()}; }

CompTranslation TransactAttributeTerm::GetTranslation(const CompTranslationMap&) const {
    return SimulationBuilder::Return(Translations::TranslationOptionModule::TransactAttribute(attribute_));
}

}  // namespace Tarnwell::Lang::Computations::Terms
