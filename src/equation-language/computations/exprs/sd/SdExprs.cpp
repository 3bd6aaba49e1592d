// The expressions of integrals, delays and smoothings and of their auxiliary units.
#include <type_traits>
#include <vector>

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

// Turns the outcome of a type check into a signal: a failed check gives the error signal instead
// of an exception, unlike Check below.
CompSignal ScalarOr(bool scalar) {
    return scalar ? CompSignal{CompType::Scalar(), CompDimension::Undefined()} : CompSignal::Error();
}

bool IsScalarUnit(const CompUnit& u) { return CompType::IsScalar(u.Signal().Type.get()); }

// For broken wiring between the units of a group, which no equation text should be able to cause;
// type errors go through ScalarOr instead.
void Check(bool holds) {
    if (!holds) ThrowInvalidState();
}

}  // namespace

// A unit without a resolved expression yields null, and the ToTerm methods below pass that null on
// as the operand of the term they make.
CompTermPtr ResolvedTermOf(const CompUnit& u) { return u.Resolvent() ? u.Resolvent()->ToTerm() : nullptr; }

// ---- UnevaluableExpr

CompExprPtr UnevaluableExpr::GetInitial(CompUnit&) const { ThrowInvalidState(); }

// The environment is not read: an auxiliary unit is there for its inputs and its signal, so it
// yields None in place of a value.
CompTranslation UnevaluableExpr::GetTranslation(const CompTranslationMap&) const {
    return SimulationBuilder::Return(TranslationOption::None());
}

CompTermPtr UnevaluableExpr::ToTerm() const { throw NotSupportedException(); }

// ---- SdValueExpr

SdValueExpr::SdValueExpr(CompUnit& value, CompUnit& synch, CompUnit& entity, CompTermPtr initialTerm)
    : value_(&value), synch_(&synch), entity_(&entity), valueInitial_(value.InitialField()),
      initialTerm_(std::move(initialTerm)) {
    // The initial unit was copied from the value's field just above, so it has to exist before the
    // group is built. A value that is its own initial unit is refused, because the initial value
    // would then depend on the integral, delay or smoothing that it starts.
    Check(valueInitial_ && valueInitial_ != value_);
}

// The second half catches a value whose initial unit was exchanged after construction:
// valueInitial_ would then point at a unit that the graph no longer uses for this value.
void SdValueExpr::CheckValue(const CompUnit& u) const {
    Check(&u == value_ && u.InitialField() == valueInitial_);
}

// Answers for the value's initial unit only, not for the value itself. Without an initial term the
// result is null; otherwise the term's initial form is built in u and wrapped as a constant.
CompExprPtr SdValueExpr::GetInitial(CompUnit& u) const {
    Check(&u == valueInitial_);
    if (!initialTerm_) return nullptr;
    return ConstantExpr::Make(&u, initialTerm_->GetInitial(u));
}

// An integral whose value has counter 0 prints as "integ..", a smoothing as "smooth..".
std::string SdValueExpr::ToString() const {
    return value_->Counter() != 0 ? value_->GetFullName() : std::string(Keyword()) + "..";
}

// Goes through the initial unit's resolved expression, not initialTerm_, so the result is null
// until that unit is resolved.
CompTermPtr SdValueExpr::InitialValueTerm() const { return ResolvedTermOf(*valueInitial_); }

// Only the entity becomes an input; the input and the delay are mere children, so a loop from the
// value back to its own input does not run through the value's inputs. Whatever must be known
// before the value starts has to be an input of the entity unit, see the Aux specializations
// below.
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
    // The derivative is added as a child and not as an input. With a derivative such as 0.1 *
    // value, an input here would close the loop value, derivative, value; as it stands the value's
    // inputs lead only to the entity and from there to the initial value.
    CheckValue(u);
    u.Children().Add(*diff_);
    u.Children().Add(*synch_);
    u.Children().Add(*entity_);
    u.Inputs().Add(*entity_);
    return Self();
}

// Judges the initial value alone. A derivative of the wrong type shows up in the signal of the
// synchronization unit, so that the value's signal does not depend on a unit that may read the
// value.
CompSignal IntegExpr::GetSignal() const { return ScalarOr(IsScalarUnit(*valueInitial_)); }

// The initial value is bound first, as Integ needs it at once, while the derivative is handed over
// as a lazy entry. Both entries are looked up now, so the lambda keeps no reference to env or to
// this expression.
CompTranslation IntegExpr::GetTranslation(const CompTranslationMap& env) const {
    return SimulationBuilder::Bind(UnitEntry(env, *valueInitial_),
                                   [derivative = LazyEntry(env, *diff_)](const TranslationOption& init) {
                                       return SimulationBuilder::Return(TOM::Integ(derivative, init));
                                   });
}

CompTermPtr IntegExpr::ToTerm() const { return Terms::IntegTerm::Make(ResolvedTermOf(*diff_), InitialValueTerm()); }

// ---- delayN

CompSignal DelayNExpr::GetSignal() const { return ScalarOr(IsScalarUnit(*valueInitial_) && IsScalarUnit(*delay_)); }

// Binds the initial value, then the delay time, and only then creates the delay; the input alone
// stays lazy. This is why the delay unit must be an input of the entity unit, while a smoothing's
// need not be.
CompTranslation DelayNExpr::GetTranslation(const CompTranslationMap& env) const {
    return SimulationBuilder::Bind(
        UnitEntry(env, *valueInitial_),
        [delay = UnitEntry(env, *delay_), input = LazyEntry(env, *input_), order = order_](const TranslationOption& init) {
            return SimulationBuilder::Bind(delay, [input, order, init](const TranslationOption& time) {
                return SimulationBuilder::Return(TOM::DelayN(input, time, order, init));
            });
        });
}

// The term takes the initial value before the order, whereas TOM::DelayN above takes the order
// first.
CompTermPtr DelayNExpr::ToTerm() const {
    return Terms::DelayNTerm::Make(ResolvedTermOf(*input_), ResolvedTermOf(*delay_), InitialValueTerm(), order_);
}

// ---- smoothN

CompSignal SmoothNExpr::GetSignal() const { return ScalarOr(IsScalarUnit(*valueInitial_)); }

// One Bind is enough, because only the initial value is needed at the start. The smoothing time
// stays lazy like the input, so it may itself depend on the smoothed value.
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

// ---- the auxiliary units

namespace {

// What tells the six auxiliary expressions apart.
template <typename O, typename Role>
struct Aux;

// The synchronization unit has real inputs on both the derivative and the value, which the value
// unit itself must not have.
template <>
struct Aux<IntegExpr, SynchRole> {
    static constexpr const char* Text = "(... integral synchronization unit ...)";
    static std::vector<CompUnit*> Inputs(const IntegExpr& o) { return {&o.Diff(), &o.Value(), &o.EntityUnit()}; }
    static bool Scalar(const IntegExpr& o) { return IsScalarUnit(o.Diff()); }
};
// No Scalar member is needed for an entity role: GetSignal reads it only in the branch for
// SynchRole.
template <>
struct Aux<IntegExpr, EntityRole> {
    static constexpr const char* Text = "(... integral entity unit ...)";
    static std::vector<CompUnit*> Inputs(const IntegExpr& o) { return {&o.ValueInitial()}; }
};

// A delay's and a smoothing's "(synch)" alike.
struct DelayedSynch {
    static std::vector<CompUnit*> Inputs(const DelayedValueExpr& o) {
        return {&o.Value(), &o.Input(), &o.Delay(), &o.EntityUnit()};
    }
    // For a smoothing this is the only check of the smoothing time's type, since
    // SmoothNExpr::GetSignal looks at the initial value alone.
    static bool Scalar(const DelayedValueExpr& o) { return IsScalarUnit(o.Input()) && IsScalarUnit(o.Delay()); }
};
template <>
struct Aux<DelayNExpr, SynchRole> : DelayedSynch {
    static constexpr const char* Text = "(... the delay synchronization unit ...)";
};
// The delay is listed beside the initial value because DelayNExpr::GetTranslation binds both.
// Dropping it would leave the value with no input path to a unit that it reads eagerly.
template <>
struct Aux<DelayNExpr, EntityRole> {
    static constexpr const char* Text = "(... the delay entity unit ...)";
    static std::vector<CompUnit*> Inputs(const DelayNExpr& o) { return {&o.ValueInitial(), &o.Delay()}; }
};
template <>
struct Aux<SmoothNExpr, SynchRole> : DelayedSynch {
    static constexpr const char* Text = "(... the smooth synchronization unit ...)";
};
template <>
struct Aux<SmoothNExpr, EntityRole> {
    static constexpr const char* Text = "(... the smooth entity unit ...)";
    static std::vector<CompUnit*> Inputs(const SmoothNExpr& o) { return {&o.ValueInitial()}; }
};

template <typename Role>
CompUnit& RoleUnit(const SdValueExpr& o) {
    if constexpr (std::is_same_v<Role, SynchRole>) return o.SynchUnit();
    else return o.EntityUnit();
}

}  // namespace

// The auxiliary expression must sit on its owner's own unit for this role; the role's Aux
// specialization then supplies the inputs.
template <typename O, typename Role>
CompExprPtr AuxiliaryExpr<O, Role>::GetResolvent(CompUnit& u) const {
    Check(&u == &RoleUnit<Role>(*owner_));
    for (CompUnit* x : Aux<O, Role>::Inputs(*owner_)) u.Inputs().Add(*x);
    return Self();
}

template <typename O, typename Role>
CompSignal AuxiliaryExpr<O, Role>::GetSignal() const {
    if constexpr (std::is_same_v<Role, SynchRole>) return ScalarOr(Aux<O, Role>::Scalar(*owner_));
    else return CompSignal{CompType::Entity(), CompDimension::Undefined()};
}

template <typename O, typename Role>
std::string AuxiliaryExpr<O, Role>::ToString() const {
    return Aux<O, Role>::Text;
}

// The member templates are defined in this source file, so a new owner or role needs both an Aux
// specialization and an instantiation here, or its users will not link.
template class AuxiliaryExpr<IntegExpr, SynchRole>;
template class AuxiliaryExpr<IntegExpr, EntityRole>;
template class AuxiliaryExpr<DelayNExpr, SynchRole>;
template class AuxiliaryExpr<DelayNExpr, EntityRole>;
template class AuxiliaryExpr<SmoothNExpr, SynchRole>;
template class AuxiliaryExpr<SmoothNExpr, EntityRole>;

}  // namespace Tarnwell::Lang::Computations::Exprs
