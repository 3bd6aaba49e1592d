// The expressions of integrals, delays and smoothings and of their auxiliary units.
#include "DelayNExpr.h"
#include "IntegExpr.h"
#include "SmoothNExpr.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "equation-language/computations/exprs/ConstantExpr.h"
#include "equation-language/computations/terms/sd/DelayNTerm.h"
#include "equation-language/computations/terms/sd/IntegTerm.h"
#include "equation-language/computations/terms/sd/SmoothNTerm.h"
#include "equation-language/computations/units/UnitInternals.h"
#include "model/events/NotSupportedException.h"

namespace Tarnwell::Lang::Computations::Exprs {

namespace TOM = Translations::TranslationOptionModule;
using ::Simulation::Quendel::SimulationBuilder;
using Translations::TranslationOption;

namespace {

CompSignal ScalarOr(bool scalar) {
    return scalar ? CompSignal{CompType::Scalar(), CompDimension::Undefined()} : CompSignal::Error();
}

bool IsScalarUnit(const CompUnit& u) { return CompType::IsScalar(u.Signal().Type.get()); }

void Check(bool holds) {
    if (!holds) ThrowInvalidState();
}

// The dependencies of a delay's or smoothing's "(synch)" unit, and its signal.
CompExprPtr ResolveDelayedSynch(const DelayedValueExpr& owner, CompUnit& u, const CompExprPtr& self) {
    Check(&u == &owner.SynchUnit());
    u.Inputs().Add(owner.Value());
    u.Inputs().Add(owner.Input());
    u.Inputs().Add(owner.Delay());
    u.Inputs().Add(owner.EntityUnit());
    return self;
}

CompSignal DelayedSynchSignal(const DelayedValueExpr& owner) {
    return ScalarOr(IsScalarUnit(owner.Input()) && IsScalarUnit(owner.Delay()));
}

CompSignal EntitySignal() { return CompSignal{CompType::Entity(), CompDimension::Undefined()}; }

}  // namespace

CompTermPtr ResolvedTermOf(const CompUnit& u) { return u.Resolvent() ? u.Resolvent()->ToTerm() : nullptr; }

// ---- UnevaluableExpr

CompExprPtr UnevaluableExpr::GetInitial(CompUnit&) const { ThrowInvalidState(); }

CompTranslation UnevaluableExpr::GetTranslation(const CompTranslationMap&) const {
    return SimulationBuilder::Return(TranslationOption::None());
}

CompTermPtr UnevaluableExpr::ToTerm() const { throw NotSupportedException(); }

// ---- SdValueExpr

SdValueExpr::SdValueExpr(CompUnit& value, CompUnit& synch, CompUnit& entity, CompTermPtr initialTerm)
    : value_(&value), synch_(&synch), entity_(&entity), valueInitial_(value.InitialField()),
      initialTerm_(std::move(initialTerm)) {
    Check(valueInitial_ && valueInitial_ != value_);
}

void SdValueExpr::CheckValue(const CompUnit& u) const {
    Check(&u == value_ && u.InitialField() == valueInitial_);
}

CompExprPtr SdValueExpr::GetInitial(CompUnit& u) const {
    Check(&u == valueInitial_);
    if (!initialTerm_) return nullptr;
    return ConstantExpr::Make(&u, initialTerm_->GetInitial(u));
}

std::string SdValueExpr::ToString() const {
    return value_->Counter() != 0 ? value_->GetFullName() : std::string(Keyword()) + "..";
}

CompTermPtr SdValueExpr::InitialValueTerm() const { return ResolvedTermOf(*valueInitial_); }

CompExprPtr DelayedValueExpr::GetResolvent(CompUnit& u) const {
    CheckValue(u);
    u.Children().Add(*input_);
    u.Children().Add(*delay_);
    u.Children().Add(*synch_);
    u.Children().Add(*entity_);
    u.Inputs().Add(*entity_);
    return Self();
}

// ---- integ

CompExprPtr IntegExpr::GetResolvent(CompUnit& u) const {
    CheckValue(u);
    u.Children().Add(*diff_);
    u.Children().Add(*synch_);
    u.Children().Add(*entity_);
    u.Inputs().Add(*entity_);
    return Self();
}

CompSignal IntegExpr::GetSignal() const { return ScalarOr(IsScalarUnit(*valueInitial_)); }

CompTranslation IntegExpr::GetTranslation(const CompTranslationMap& env) const {
    return SimulationBuilder::Bind(UnitEntry(env, *valueInitial_),
                                   [derivative = LazyEntry(env, *diff_)](const TranslationOption& init) {
                                       return SimulationBuilder::Return(TOM::Integ(derivative, init));
                                   });
}

CompTermPtr IntegExpr::ToTerm() const { return Terms::IntegTerm::Make(ResolvedTermOf(*diff_), InitialValueTerm()); }

CompExprPtr IntegExpr::Synch::GetResolvent(CompUnit& u) const {
    Check(&u == &owner_->SynchUnit());
    u.Inputs().Add(owner_->Diff());
    u.Inputs().Add(owner_->Value());
    u.Inputs().Add(owner_->EntityUnit());
    return Self();
}

CompSignal IntegExpr::Synch::GetSignal() const { return ScalarOr(IsScalarUnit(owner_->Diff())); }

CompExprPtr IntegExpr::Entity::GetResolvent(CompUnit& u) const {
    Check(&u == &owner_->EntityUnit());
    u.Inputs().Add(owner_->ValueInitial());
    return Self();
}

CompSignal IntegExpr::Entity::GetSignal() const { return EntitySignal(); }

// ---- delayN

CompSignal DelayNExpr::GetSignal() const { return ScalarOr(IsScalarUnit(*valueInitial_) && IsScalarUnit(*delay_)); }

CompTranslation DelayNExpr::GetTranslation(const CompTranslationMap& env) const {
    return SimulationBuilder::Bind(
        UnitEntry(env, *valueInitial_),
        [delay = UnitEntry(env, *delay_), input = LazyEntry(env, *input_), order = order_](const TranslationOption& init) {
            return SimulationBuilder::Bind(delay, [input, order, init](const TranslationOption& time) {
                return SimulationBuilder::Return(TOM::DelayN(input, time, order, init));
            });
        });
}

CompTermPtr DelayNExpr::ToTerm() const {
    return Terms::DelayNTerm::Make(ResolvedTermOf(*input_), ResolvedTermOf(*delay_), InitialValueTerm(), order_);
}

CompExprPtr DelayNExpr::Synch::GetResolvent(CompUnit& u) const { return ResolveDelayedSynch(*owner_, u, Self()); }

CompSignal DelayNExpr::Synch::GetSignal() const { return DelayedSynchSignal(*owner_); }

CompExprPtr DelayNExpr::Entity::GetResolvent(CompUnit& u) const {
    Check(&u == &owner_->EntityUnit());
    u.Inputs().Add(owner_->ValueInitial());
    u.Inputs().Add(owner_->Delay());
    return Self();
}

CompSignal DelayNExpr::Entity::GetSignal() const { return EntitySignal(); }

// ---- smoothN

CompSignal SmoothNExpr::GetSignal() const { return ScalarOr(IsScalarUnit(*valueInitial_)); }

CompTranslation SmoothNExpr::GetTranslation(const CompTranslationMap& env) const {
    return SimulationBuilder::Bind(UnitEntry(env, *valueInitial_),
                                   [input = LazyEntry(env, *input_), delay = LazyEntry(env, *delay_),
                                    order = order_](const TranslationOption& init) {
                                       return SimulationBuilder::Return(TOM::SmoothN(input, delay, order, init));
                                   });
}

CompTermPtr SmoothNExpr::ToTerm() const {
    return Terms::SmoothNTerm::Make(ResolvedTermOf(*input_), ResolvedTermOf(*delay_), InitialValueTerm(), order_);
}

CompExprPtr SmoothNExpr::Synch::GetResolvent(CompUnit& u) const { return ResolveDelayedSynch(*owner_, u, Self()); }

CompSignal SmoothNExpr::Synch::GetSignal() const { return DelayedSynchSignal(*owner_); }

CompExprPtr SmoothNExpr::Entity::GetResolvent(CompUnit& u) const {
    Check(&u == &owner_->EntityUnit());
    u.Inputs().Add(owner_->ValueInitial());
    return Self();
}

CompSignal SmoothNExpr::Entity::GetSignal() const { return EntitySignal(); }

}  // namespace Tarnwell::Lang::Computations::Exprs
