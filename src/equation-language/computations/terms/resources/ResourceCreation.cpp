// The creation of queues, facilities, match chains and storages: terms and expressions.
#include "CreateEntityTerm.h"
#include "CreateStorageTerm.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/TranslationOption.h"
#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/exprs/resources/CreateEntityExpr.h"
#include "equation-language/computations/exprs/resources/CreateStorageExpr.h"
#include "equation-language/computations/spaces/CompSubSpace.h"
#include "model/events/NotSupportedException.h"
#include "equation-language/computations/terms/base/ReferenceTerm.h"
#include "equation-language/computations/units/CompUnit.h"

namespace Tarnwell::Lang::Computations {

namespace {

using ::Simulation::Quendel::SimulationBuilder;
using Translations::TranslationOption;

// PENDING: the entity options of the translation layer; until they land, a run that creates an
// entity fails plainly.
[[noreturn]] void MissingEntities() {
    throw NotSupportedException("The translation of entities is not available yet.");
}
namespace PendingEntity {
CompTranslation CreateQueue() { MissingEntities(); }
CompTranslation CreateFacility() { MissingEntities(); }
CompTranslation CreateMatchChain() { MissingEntities(); }
TranslationOption CreateStorageOption(const TranslationOption&) { MissingEntities(); }
CompTranslation CreateStorage(const TranslationOption& c) {
    return SimulationBuilder::Return(CreateStorageOption(c));
}
}  // namespace PendingEntity

// What tells the three entities apart.
template <typename Kind>
struct Entity;

template <>
struct Entity<QueueEntity> {
    static constexpr const char* Prefix = "(create-queue-";
    static constexpr const char* Text = "Queue.create()";
    static const CompTypePtr& Type() { return CompType::Queue(); }
    static CompTranslation Create() { return PendingEntity::CreateQueue(); }
};

template <>
struct Entity<FacilityEntity> {
    static constexpr const char* Prefix = "(create-facility-";
    static constexpr const char* Text = "Facility.create()";
    static const CompTypePtr& Type() { return CompType::DictionaryFacility(); }
    static CompTranslation Create() { return PendingEntity::CreateFacility(); }
};

template <>
struct Entity<MatchChainEntity> {
    static constexpr const char* Prefix = "(create-match-chain-";
    static constexpr const char* Text = "MatchChain.create()";
    static const CompTypePtr& Type() { return CompType::MatchChain(); }
    static CompTranslation Create() { return PendingEntity::CreateMatchChain(); }
};

}  // namespace

namespace Exprs {

template <typename Kind>
CompSignal CreateEntityExpr<Kind>::GetSignal() const {
    return CompSignal{Entity<Kind>::Type(), CompDimension::Undefined()};
}

template <typename Kind>
CompTranslation CreateEntityExpr<Kind>::GetTranslation(const CompTranslationMap&) const {
    return Entity<Kind>::Create();
}

template <typename Kind>
CompTermPtr CreateEntityExpr<Kind>::ToTerm() const {
    return Terms::CreateEntityTerm<Kind>::Make();
}

template <typename Kind>
std::string CreateEntityExpr<Kind>::ToString() const {
    return Entity<Kind>::Text;
}

template class CreateEntityExpr<QueueEntity>;
template class CreateEntityExpr<FacilityEntity>;
template class CreateEntityExpr<MatchChainEntity>;

CompTypePtr CreateStorageExpr::GetType(const CompTypePtr& capacity) {
    return CompType::IsScalar(capacity.get()) ? CompType::Storage() : Types::InstructionType::Error();
}

CompExprPtr CreateStorageExpr::GetResolvent(CompUnit& u) const {
    u.Inputs().Add(*capacity_);
    return Make(&u, *capacity_);
}

CompSignal CreateStorageExpr::GetSignal() const {
    return CompSignal{GetType(capacity_->Signal().Type), CompDimension::Undefined()};
}

CompTranslation CreateStorageExpr::GetTranslation(const CompTranslationMap& env) const {
    return SimulationBuilder::Bind(UnitEntry(env, *capacity_),
                                   [](const TranslationOption& c) { return PendingEntity::CreateStorage(c); });
}

CompTermPtr CreateStorageExpr::ToTerm() const {
    return Terms::CreateStorageTerm::Make(Terms::ReferenceTerm::Make(*capacity_));
}

std::string CreateStorageExpr::ToString() const { return "Storage.create(" + capacity_->ToString() + ")"; }

}  // namespace Exprs

namespace Terms {

template <typename Kind>
ExpansionClass& CreateEntityTerm<Kind>::Expansion() {
    static ExpansionClass c(HiddenSpaceKind::Dependent, Entity<Kind>::Prefix);
    return c;
}

template <typename Kind>
CompTermPtr CreateEntityTerm<Kind>::GetFixedTerm(CompUnit& u) {
    return Expand(u, Expansion(), ExpansionMode::Initial, Exprs::CreateEntityExpr<Kind>::Make());
}

template <typename Kind>
std::string CreateEntityTerm<Kind>::ToString() const {
    return Entity<Kind>::Text;
}

template class CreateEntityTerm<QueueEntity>;
template class CreateEntityTerm<FacilityEntity>;
template class CreateEntityTerm<MatchChainEntity>;

ExpansionClass& CreateStorageTerm::Expansion() {
    static ExpansionClass c(HiddenSpaceKind::Dependent, "(create-storage-");
    return c;
}

CompTermPtr CreateStorageTerm::GetFixedTerm(CompUnit& u) const {
    return ExpandWith(u, Expansion(), ExpansionMode::Initial, [this](CompSubSpace& space, CompUnit&) -> CompExprPtr {
        CompUnit& capacity = *space.HiddenUnits().Allocate("(capacity)");
        if (capacity_) capacity.SetRawExpr(Exprs::TermExpr::Make(nullptr, capacity_));
        return Exprs::CreateStorageExpr::Make(nullptr, capacity);
    });
}

}  // namespace Terms

}  // namespace Tarnwell::Lang::Computations
