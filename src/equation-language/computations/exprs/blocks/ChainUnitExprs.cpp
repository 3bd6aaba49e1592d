// Split and transfer on their value units, and the entity units beside them.
#include "ChainUnitExprs.h"

#include "BlockExprs.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "equation-language/computations/Invariant.h"
#include "equation-language/computations/terms/base/ComputationTerm.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "equation-language/computations/terms/blocks/BlockConstructTerms.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/computations/units/UnitInternals.h"
#include "model/events/NotSupportedException.h"

namespace Tarnwell::Lang::Computations::Exprs {

namespace Ops = Translations::TranslationOptionModule;
using ::Simulation::Quendel::SimulationBuilder;
using Translations::TranslationOption;

// ---- ChainUnitExpr

void ChainUnitExpr::Register(CompUnit& u) const {
    // The expression keeps its unit from construction, while the caller passes in the unit being
    // resolved. The two must be the same object, or the child and input links below would be added
    // to a unit that the expression does not describe.
    Invariant(&u == unit_, "a split or transfer resolved for a unit of its own");
    u.Children().Add(*blockUnit_);
    u.Children().Add(*entityUnit_);
    u.Inputs().Add(*entityUnit_);
}

std::string ChainUnitExpr::NameOr(const char* placeholder) const {
    return unit_->Counter() != 0 ? unit_->GetFullName() : std::string(placeholder);
}

CompTermPtr ChainUnitExpr::ChainTerm() const {
    // Empty until the block unit has been resolved, so the terms built from this result can be
    // given a null chain.
    const CompExprPtr& chain = blockUnit_->Resolvent();
    return chain ? chain->ToTerm() : nullptr;
}

CompTranslation ChainUnitExpr::LazyChain(const CompTranslationMap& env) const {
    return LazyEntry(env, *blockUnit_);
}

// ---- SplitBlockExpr

CompExprPtr SplitBlockExpr::GetResolvent(CompUnit& u) const {
    Register(u);
    // Only the count changes on resolving. The new expression keeps the same three units, and
    // Unit() is known to be u because Register has just checked it.
    return Make(Unit(), ResolventOf(count_, u), BlockUnit(), EntityUnit());
}

// At the start of a run a split is the identity block; ToTerm gives the matching term for an
// initial unit.
CompExprPtr SplitBlockExpr::GetInitial(CompUnit& u) const { return IdentityBlockExpr::Make(&u); }

CompSignal SplitBlockExpr::GetSignal() const { return CompSignal{CompType::DictionaryBlock(), CompDimension::Undefined()}; }

CompTranslation SplitBlockExpr::GetTranslation(const CompTranslationMap& env) const {
    CompTranslation chain = LazyChain(env);
    // The count is computed first and its option handed to the continuation. The chain is captured
    // by value, since the continuation runs after this method has returned, and is passed on as a
    // computation rather than a result.
    return SimulationBuilder::Bind(TranslationOf(count_, env), [chain](const TranslationOption& count) {
        return SimulationBuilder::Return(Ops::SplitBlock(count, chain));
    });
}

CompTermPtr SplitBlockExpr::ToTerm() const {
    if (Unit().IsInitialUnit()) return Terms::IdentityBlockTerm::Make();
    return Terms::SplitBlockTerm::Make(count_, ChainTerm());
}

// ---- TransferBlockExpr

CompExprPtr TransferBlockExpr::GetResolvent(CompUnit& u) const {
    Register(u);
    // There is no operand to replace, unlike the count of a split, so the expression is its own
    // resolvent.
    return Self();
}

// A transfer has a chain type, so its initial form is the terminate chain and not the identity
// block that a split uses.
CompExprPtr TransferBlockExpr::GetInitial(CompUnit& u) const { return TerminateBlockExpr::Make(&u); }

CompSignal TransferBlockExpr::GetSignal() const {
    return CompSignal{CompType::GenericBlockChain(), CompDimension::Undefined()};
}

CompTranslation TransferBlockExpr::GetTranslation(const CompTranslationMap& env) const {
    CompTranslation chain = LazyChain(env);
    // No operand has to be computed first, so there is nothing to bind on; Delay puts off building
    // the transfer option until the result is run.
    return SimulationBuilder::Delay([chain] { return SimulationBuilder::Return(Ops::TransferBlock(chain)); });
}

CompTermPtr TransferBlockExpr::ToTerm() const { return Terms::TransferBlockTerm::Make(ChainTerm()); }

// ---- the entity units

template <typename Owner>
CompExprPtr ChainEntityExpr<Owner>::GetResolvent(CompUnit& u) const {
    Invariant(&u == &owner_->EntityUnit(), "an entity expression resolved for another unit");
    return this->Self();
}

template <typename Owner>
CompExprPtr ChainEntityExpr<Owner>::GetInitial(CompUnit&) const {
    // An entity unit has no value at the start of a run, so asking for one is an error in the
    // caller.
    ThrowInvalidState();
}

template <typename Owner>
CompSignal ChainEntityExpr<Owner>::GetSignal() const {
    return CompSignal{CompType::Entity(), CompDimension::Undefined()};
}

template <typename Owner>
CompTranslation ChainEntityExpr<Owner>::GetTranslation(const CompTranslationMap&) const {
    return SimulationBuilder::Return(TranslationOption::None());
}

template <typename Owner>
CompTermPtr ChainEntityExpr<Owner>::ToTerm() const {
    throw NotSupportedException();
}

template <typename Owner>
std::string ChainEntityExpr<Owner>::ToString() const {
    if constexpr (std::is_same_v<Owner, SplitBlockExpr>) return "(... the split block entity unit ...)";
    else return "(... the transfer block entity unit ...)";
}

// The member definitions are visible only in this source, and the header declares these
// instantiations extern. Another owner type would need a line in both places, or its uses would
// fail to link.
template class ChainEntityExpr<SplitBlockExpr>;
template class ChainEntityExpr<TransferBlockExpr>;

}  // namespace Tarnwell::Lang::Computations::Exprs
