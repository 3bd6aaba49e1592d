// The creation of queues, facilities, match chains and storages: terms and expressions.
#include "CreateEntityTerm.h"
#include "CreateStorageTerm.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/Discrete/DiscreteOptions.h"
#include "Tarnwell.Lang.Translations/TranslationOption.h"
#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/exprs/resources/CreateEntityExpr.h"
#include "equation-language/computations/exprs/resources/CreateStorageExpr.h"
#include "equation-language/computations/spaces/CompSubSpace.h"
#include "equation-language/computations/terms/base/ReferenceTerm.h"
#include "equation-language/computations/units/CompUnit.h"

namespace Tarnwell::Lang::Computations {

namespace {

using ::Simulation::Quendel::SimulationBuilder;
using Translations::TranslationOption;

namespace TOM = Translations::TranslationOptionModule;

}  // namespace

// Each entity kind supplies a signal, a translation and a term through static functions, so the
// templates over Kind need no branches. A new kind also needs its Prefix and Text, which
// CreateEntityTerm reads.
CompSignal QueueEntity::Signal() { return CompSignal{CompType::Queue(), CompDimension::Undefined()}; }
CompTranslation QueueEntity::Translation() { return TOM::CreateQueue(); }
CompTermPtr QueueEntity::Term() { return Terms::CreateQueueTerm::Make(); }

CompSignal FacilityEntity::Signal() { return CompSignal{CompType::DictionaryFacility(), CompDimension::Undefined()}; }
CompTranslation FacilityEntity::Translation() { return TOM::CreateFacility(); }
CompTermPtr FacilityEntity::Term() { return Terms::CreateFacilityTerm::Make(); }

CompSignal MatchChainEntity::Signal() { return CompSignal{CompType::MatchChain(), CompDimension::Undefined()}; }
CompTranslation MatchChainEntity::Translation() { return TOM::CreateMatchChain(); }
CompTermPtr MatchChainEntity::Term() { return Terms::CreateMatchChainTerm::Make(); }

namespace Exprs {

// A capacity that is not scalar gives the error type instead of throwing, so the mistake travels
// on in the signal.
CompTypePtr CreateStorageExpr::GetType(const CompTypePtr& capacity) {
    return CompType::IsScalar(capacity.get()) ? CompType::Storage() : Types::InstructionType::Error();
}

// Registers the capacity unit as an input of u and returns a copy bound to u, replacing the null
// unit that GetFixedTerm passed. The pointer is dereferenced, so a capacity unit is required.
CompExprPtr CreateStorageExpr::GetResolvent(CompUnit& u) const {
    u.Inputs().Add(*capacity_);
    return Make(&u, *capacity_);
}

// Worked out again at each call from the capacity unit's present signal, so a retyped capacity is
// noticed.
CompSignal CreateStorageExpr::GetSignal() const {
    return CompSignal{GetType(capacity_->Signal().Type), CompDimension::Undefined()};
}

// Bind passes the capacity's translated value on to CreateStorage, so the capacity is computed
// before the storage is made.
CompTranslation CreateStorageExpr::GetTranslation(const CompTranslationMap& env) const {
    return SimulationBuilder::Bind(UnitEntry(env, *capacity_),
                                   [](const TranslationOption& c) { return TOM::CreateStorage(c); });
}

// The expression knows only the unit, so the term it gives back holds a reference to that unit,
// not the capacity term first written.
CompTermPtr CreateStorageExpr::ToTerm() const {
    return Terms::CreateStorageTerm::Make(Terms::ReferenceTerm::Make(*capacity_));
}

std::string CreateStorageExpr::ToString() const { return "Storage.create(" + capacity_->ToString() + ")"; }

}  // namespace Exprs

namespace Terms {

// The static belongs to one instantiation, so queues, facilities and match chains are numbered
// separately.
template <typename Kind>
ExpansionClass& CreateEntityTerm<Kind>::Expansion() {
    static ExpansionClass c(HiddenSpaceKind::Dependent, Kind::Prefix);
    return c;
}

template <typename Kind>
CompTermPtr CreateEntityTerm<Kind>::GetFixedTerm(CompUnit& u) {
    // The mode is Initial even when GetResolvent is the caller; passing Dynamic there would lose
    // the tie to the entity made at the start.
    return Expand(u, Expansion(), ExpansionMode::Initial, Exprs::CreateEntityExpr<Kind>::Make());
}

template <typename Kind>
std::string CreateEntityTerm<Kind>::ToString() const {
    return Kind::Text;
}

template class CreateEntityTerm<QueueEntity>;
template class CreateEntityTerm<FacilityEntity>;
template class CreateEntityTerm<MatchChainEntity>;

ExpansionClass& CreateStorageTerm::Expansion() {
    static ExpansionClass c(HiddenSpaceKind::Dependent, "(create-storage-");
    return c;
}

// The callback fills the new space and returns the expression for its value unit. It captures the
// raw this pointer, so it must not be kept beyond the term's life.
CompTermPtr CreateStorageTerm::GetFixedTerm(CompUnit& u) const {
    return ExpandWith(u, Expansion(), ExpansionMode::Initial, [this](CompSubSpace& space, CompUnit&) -> CompExprPtr {
        // Allocated in the space just created, so each expansion has its own capacity unit.
        CompUnit& capacity = *space.HiddenUnits().Allocate("(capacity)");
        if (capacity_) capacity.SetRawExpr(Exprs::TermExpr::Make(nullptr, capacity_));
        // The storage expression gets the unit and not the term, which lets its GetResolvent list
        // the capacity among the inputs.
        return Exprs::CreateStorageExpr::Make(nullptr, capacity);
    });
}

}  // namespace Terms

}  // namespace Tarnwell::Lang::Computations
