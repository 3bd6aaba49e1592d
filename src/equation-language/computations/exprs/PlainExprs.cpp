// The plain unit expressions: formulas, constants, results, do-actions, references and
// instances, time, run index and run count.
#include <stdexcept>

#include "ConstantExpr.h"
#include "DiscreteExpr.h"
#include "DoActionExpr.h"
#include "InitExpr.h"
#include "InstanceExpr.h"
#include "ResultExpr.h"
#include "RunIndexExpr.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "TermExpr.h"
#include "TimeExpr.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "equation-language/computations/CompUnitNames.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/spaces/ResultSpaces.h"
#include "equation-language/computations/terms/base/ReferenceTerm.h"
#include "equation-language/computations/terms/base/ResultTerm.h"
#include "equation-language/computations/terms/blocks/DoActionTerm.h"
#include "equation-language/computations/terms/levels/ConstantTerm.h"
#include "equation-language/computations/terms/levels/DiscreteTerm.h"
#include "equation-language/computations/terms/levels/InitTerm.h"
#include "equation-language/computations/terms/levels/IterantTerm.h"
#include "equation-language/computations/terms/variables/InstanceTerm.h"
#include "equation-language/computations/terms/variables/RunIndexTerm.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/computations/units/UnitInternals.h"

namespace Tarnwell::Lang::Computations::Exprs {

namespace TOM = Translations::TranslationOptionModule;
using ::Simulation::Quendel::SimulationBuilder;
using Translations::TranslationOption;

// A null unit, as in a raw expression, counts as not initial, so callers can pass their unit
// unchecked.
bool IsInitialUnit(const CompUnit* unit) { return unit && unit->IsInitialUnit(); }

// ---- TermExpr

CompExprPtr TermExpr::GetResolvent(CompUnit& u) const {
    CompTermPtr r = term_->GetResolvent(u);
    // The unit's level, not the term, picks the class: a unit at the Constant level gets a
    // ConstantExpr, while one at another level keeps a TermExpr.
    if (u.Level() == CompLevel::Constant) return ConstantExpr::Make(&u, std::move(r));
    return Make(&u, std::move(r));
}

// The level is not asked here: a start value does not change during a run, so the result is a
// ConstantExpr for a unit of any level.
CompExprPtr TermExpr::GetInitial(CompUnit& u) const { return ConstantExpr::Make(&u, term_->GetInitial(u)); }

std::optional<CompParameter> TermExpr::GetParameter() const { return term_->GetParameter(); }

CompSignal TermExpr::GetSignal() const { return term_->GetSignal(); }

CompTranslation TermExpr::GetTranslation(const CompTranslationMap& env) const { return term_->GetTranslation(env); }

std::string TermExpr::ToString() const { return term_->ToString(); }

// ---- ConstantExpr

CompExprPtr ConstantExpr::GetResolvent(CompUnit& u) const { return Make(&u, Term()->GetResolvent(u)); }

// The constant wrapper goes on for any unit, with no test for an initial one, so the term keeps
// what the expression's class says.
CompTermPtr ConstantExpr::ToTerm() const { return Terms::ConstantTerm::Make(Term()); }

std::string ConstantExpr::ToString() const { return "const (" + Term()->ToString() + ")"; }

// ---- DiscreteExpr

CompExprPtr DiscreteExpr::GetResolvent(CompUnit& u) const {
    CompTermPtr r = Term()->GetResolvent(u);
    // A constant has the same value at every grid point, so the discrete form is dropped for a
    // unit at the Constant level.
    if (u.Level() == CompLevel::Constant) return ConstantExpr::Make(&u, std::move(r));
    return Make(&u, std::move(r));
}

CompSignal DiscreteExpr::GetSignal() const {
    CompSignal s = Term()->GetSignal();
    // The array test comes first so that an array never reaches Discrete(). A missing type passes
    // through as missing, and the dimension is kept in all three cases.
    if (CompType::IsArray(s.Type.get())) s.Type = Types::InstructionType::Error();
    else if (s.Type) s.Type = s.Type->Discrete();
    return s;
}

CompTranslation DiscreteExpr::GetTranslation(const CompTranslationMap& env) const {
    // Discrete is applied to the option that the term's simulation gives in a run, not to the term
    // itself.
    return ::Simulation::Quendel::SimulationModule::Map(
        [](const TranslationOption& x) { return Translations::TranslationOptionModule::Discrete(x); }, Term()->GetTranslation(env));
}

CompTermPtr DiscreteExpr::ToTerm() const { return Terms::DiscreteTerm::Make(Term()); }

std::string DiscreteExpr::ToString() const { return "discrete (" + Term()->ToString() + ")"; }

// ---- ResultExpr

CompExprPtr ResultExpr::GetResolvent(CompUnit& u) const {
    // The result space is looked up again from the space of u, so an expression resolved for
    // another unit does not bring its old one along.
    return Make(&u, term_->GetResolvent(u), Spaces::ResultSpaces::Find(u.Space()));
}

// Unlike the resolved form, the initial form is made without passing a result space.
CompExprPtr ResultExpr::GetInitial(CompUnit& u) const { return Make(&u, term_->GetInitial(u)); }

CompSignal ResultExpr::GetSignal() const { return term_->GetSignal(); }

CompTranslation ResultExpr::GetTranslation(const CompTranslationMap& env) const { return term_->GetTranslation(env); }

CompTermPtr ResultExpr::ToTerm() const {
    // Built from the inside out: a term t becomes init over result over constant t. Without an
    // initial unit it is just result over t.
    if (IsInitialUnit(unit_)) return Terms::InitTerm::Make(Terms::ResultTerm::Make(Terms::ConstantTerm::Make(term_)));
    return Terms::ResultTerm::Make(term_);
}

std::string ResultExpr::ToString() const { return "result(" + term_->ToString() + ")"; }

// ---- DoActionExpr

CompExprPtr DoActionExpr::GetResolvent(CompUnit& u) const { return Make(&u, term_->GetResolvent(u)); }

CompExprPtr DoActionExpr::GetInitial(CompUnit& u) const { return Make(&u, term_->GetInitial(u)); }

CompSignal DoActionExpr::GetSignal() const {
    const CompTypePtr& t = term_->GetSignal().Type;
    // The term's own type serves only as a test: an action gives the do-action type and anything
    // else, a missing type included, depends on IsAction. The term's dimension is dropped.
    return CompSignal{CompType::IsAction(t.get()) ? CompType::DoAction() : Types::InstructionType::Error(),
                      CompDimension::Undefined()};
}

CompTranslation DoActionExpr::GetTranslation(const CompTranslationMap& env) const {
    // The action is memoised first and DoAction takes the memoised one; this order is what ties
    // the action to a single performance per run.
    return ::Simulation::Quendel::SimulationModule::Map(
        [](const TranslationOption& x) { return Translations::TranslationOptionModule::DoAction(Translations::TranslationOptionModule::MemoAction(x)); }, term_->GetTranslation(env));
}

CompTermPtr DoActionExpr::ToTerm() const {
    if (IsInitialUnit(unit_)) return Terms::InitTerm::Make(Terms::DoActionTerm::Make(Terms::ConstantTerm::Make(term_)));
    return Terms::DoActionTerm::Make(term_);
}

std::string DoActionExpr::ToString() const { return "do! " + term_->ToString(); }

// ---- references and instances

void TargetExpr::Check(CompUnit& u) const {
    // Both checks run before the callers touch the inputs of u, so a refused target leaves no
    // dependency behind.
    if (u.System() != target_->System()) throw std::invalid_argument("The system of equations must be the same");
    // A target whose space has no index can be used from any space; an indexed one needs its index
    // and that of u to pass Derives.
    if (const CompIndex* index = target_->Space()->Index())
        if (!Indices::AbstractIndex::Derives(index, u.Space()->Index())) throw std::invalid_argument(IndexMessage());
}

CompExprPtr TargetExpr::GetResolvent(CompUnit& u) const {
    Check(u);
    // Recording the target as an input makes the dependency of u on it known to the graph. The
    // expression holds no unit of its own, so it can return itself instead of a copy.
    u.Inputs().Add(*target_);
    return Self();
}

CompExprPtr TargetExpr::GetInitial(CompUnit& u) const {
    Check(u);
    // An explicit start expression replaces the target's initial value. It is resolved as an
    // ordinary expression for u, and this method then adds no input for the target.
    if (startExpr_) return startExpr_->GetResolvent(u);
    CompUnit& initial = *target_->Initial();
    u.Inputs().Add(initial);
    // With a target x whose initial unit is x0, u gets x0 as input and the result is the same kind
    // of expression over x0. When x is its own initial unit, this expression already fits and is
    // reused.
    return &initial == target_ ? Self() : Over(initial);
}

CompSignal TargetExpr::GetSignal() const { return target_->Signal(); }

// The value comes from the target's entry in the map, so the target's own equation is not
// translated again here.
CompTranslation TargetExpr::GetTranslation(const CompTranslationMap& env) const { return UnitEntry(env, *target_); }

std::string TargetExpr::ToString() const {
    // For a target named x this gives "instance (x)", or "instance (x, const (a))" with a constant
    // start expression whose term reads a.
    std::string text = std::string(Keyword()) + " (" + target_->GetFullName();
    if (startExpr_) text += ", " + startExpr_->ToString();
    return text + ")";
}

CompTermPtr ReferenceExpr::ToTerm() const { return Terms::ReferenceTerm::Make(Target()); }

// Only the target goes into the term; a start expression is left out.
CompTermPtr InstanceExpr::ToTerm() const { return Terms::InstanceTerm::Make(Target()); }

// ---- time, run index, run count

CompExprPtr TimeExpr::GetInitial(CompUnit& u) const {
    // Time at the start of a run is the value of the start time unit, found by name in the root
    // space; a system without that unit is an invalid state.
    CompUnit* start = u.System()->RootDomain().RootSpace().Units().Item(CompUnitNames::StartTime());
    if (!start) ThrowInvalidState();
    // Going through an instance term, resolved for u, treats the start time like any other
    // variable that u refers to.
    return TermExpr::Make(&u, Terms::InstanceTerm::Make(*start)->GetResolvent(u));
}

CompSignal TimeExpr::GetSignal() const { return CompSignal{CompType::Scalar(), CompDimension::Time()}; }

// The map is not read: time depends on no unit.
CompTranslation TimeExpr::GetTranslation(const CompTranslationMap&) const { return SimulationBuilder::Return(TOM::Time()); }

CompTermPtr TimeExpr::ToTerm() const { return Terms::IterantTerm::Make(Make()); }

}  // namespace Tarnwell::Lang::Computations::Exprs

namespace Tarnwell::Lang::Computations {

CompSignal RunIndexKind::Signal() { return CompSignal{CompType::DiscreteInteger(), CompDimension::Undefined()}; }
// The two short names are declared in the Exprs namespace above, so they need its prefix here.
CompTranslation RunIndexKind::Translation() { return Exprs::SimulationBuilder::Return(Exprs::TOM::RunIndex()); }
CompTermPtr RunIndexKind::Term() { return Terms::RunQuantityTerm<RunIndexKind>::Make(); }

// Shared with the run index, so changing that signal changes the run count's as well.
CompSignal RunCountKind::Signal() { return RunIndexKind::Signal(); }
CompTranslation RunCountKind::Translation() { return Exprs::SimulationBuilder::Return(Exprs::TOM::RunCount()); }
CompTermPtr RunCountKind::Term() { return Terms::RunQuantityTerm<RunCountKind>::Make(); }

}  // namespace Tarnwell::Lang::Computations

namespace Tarnwell::Lang::Computations::Exprs {

// ---- InitExpr

CompTermPtr InitExpr::ToTerm() const { return Terms::InitTerm::Make(expr_->ToTerm()); }

}  // namespace Tarnwell::Lang::Computations::Exprs
