// Names, instances, substitutes, time, run index and run count.
#include <stdexcept>

#include "InstanceTerm.h"
#include "Simulation.Quendel/Computation.h"
#include "Tarnwell.Lang.Translations/TranslationOption.h"
#include "RunIndexTerm.h"
#include "SubstituteTerm.h"
#include "TimeTerm.h"
#include "VariableTerm.h"
#include "equation-language/computations/CompUnitNames.h"
#include "equation-language/computations/exprs/RunIndexExpr.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/spaces/SubstituteSpace.h"
#include "equation-language/computations/terms/base/ErrorMessageTerm.h"
#include "equation-language/computations/terms/blocks/TimeBlockTerm.h"
#include "equation-language/computations/terms/levels/InitTerm.h"
#include "equation-language/computations/units/UnitInternals.h"

namespace Tarnwell::Lang::Computations::Terms {

namespace {

// Each resolution of an instance or substitute term runs this before comparing domains, so a unit
// of another system is refused before any partial unit or name is looked up for it.
void CheckSystem(const CompUnit& u, const CompUnit& r) {
    if (u.System() != r.System()) throw std::invalid_argument("The system of equations must be the same");
}

// r's space index, when it has one, must contain the index of u's space.
void CheckIndex(CompUnit& u, CompUnit& r, const char* message) {
    if (const CompIndex* index = r.Space()->Index())
        if (!Indices::AbstractIndex::Derives(index, u.Space()->Index())) throw std::invalid_argument(message);
}

// Falls back to the unit itself when it has no principal, so callers need not test for one.
CompUnit& PrincipalOf(CompUnit& r) { return r.Principal() ? *r.Principal() : r; }

}  // namespace

// ---- VariableTerm

CompUnit* VariableTerm::Target(CompUnit& u, CompTermPtr& error) const {
    // Both the space and the path come from virtual calls, so a derived term can redirect the
    // lookup; they are asked for again at each resolution because either may have changed.
    CompUnitMap& map = GetSpace(*u.Space()).Units();
    CompUnit* t = nullptr;
    const Names::NamePathPtr& path = CurrentPath();
    try {
        // A path takes precedence; name_ counts only when the path is null.
        t = path ? map.Resolve(*path) : map.Resolve(name_);
    } catch (const InvalidOperationException& e) {
        // A name the space refuses (such as an attribute of more than one level) makes the unit
        // ill-typed instead of failing its resolution.
        error = ErrorMessageTerm::Make(e.what());
        // Null is returned only together with a filled error, which is why callers test the
        // pointer and then return the error as their result.
        return nullptr;
    }
    // A null unit without an exception is not turned into an error term: it throws, so callers
    // never see null with an empty error.
    if (!t) ThrowInvalidState();
    return t;
}

CompTermPtr VariableTerm::GetResolvent(CompUnit& u) const {
    CompTermPtr error;
    CompUnit* t = Target(u, error);
    if (!t) return error;
    // The input is recorded only after a successful lookup; an error term leaves u's inputs as
    // they were.
    u.Inputs().Add(*t);
    return GetInstance(*t, *t);
}

CompTermPtr VariableTerm::GetInitial(CompUnit& u) const {
    CompTermPtr error;
    CompUnit* t = Target(u, error);
    if (!t) return error;
    // The initial unit is what gets read, so it is recorded as the input in place of the named
    // unit.
    CompUnit& i = *t->Initial();
    u.Inputs().Add(i);
    return GetInstance(*t, i);
}

CompTermPtr VariableTerm::GetInstance(CompUnit& target, CompUnit& chosen) const {
    // The named unit's space decides the kind of term, even when the unit read is its initial one.
    // A unit without a space gives an instance term.
    if (const CompSpace* space = target.Space(); space && space->IsSubstituteSpace())
        return SubstituteTerm::Make(chosen);
    return InstanceTerm::Make(chosen);
}

std::string VariableTerm::ToString() const { return path_ ? path_->ToString() : name_; }

// ---- InstanceTerm

CompTermPtr InstanceTerm::GetResolvent(CompUnit& u) const {
    CheckSystem(u, *unit_);
    if (u.Domain() == unit_->Domain()) {
        CheckIndex(u, *unit_, "The instance index is invalid");
        u.Inputs().Add(*unit_);
        return Self();
    }
    CompDomain& domain = *u.Domain();
    // An ordinary unit maps straight to its partial unit in u's domain. An initial unit takes a
    // detour: its principal is resolved there first, and the initial unit of that result is read.
    if (!unit_->IsInitialUnit()) {
        CompUnit& q = *unit_->Partials().Resolve(domain);
        u.Inputs().Add(q);
        return Make(q);
    }
    CompUnit& q = *PrincipalOf(*unit_).Partials().Resolve(domain);
    CompUnit& i = *q.Initial();
    u.Inputs().Add(i);
    return Make(i);
}

CompTermPtr InstanceTerm::GetInitial(CompUnit& u) const {
    CheckSystem(u, *unit_);
    if (u.Domain() == unit_->Domain()) {
        CheckIndex(u, *unit_, "The instance index is invalid");
        CompUnit& i = *unit_->Initial();
        u.Inputs().Add(i);
        // A unit that is its own initial unit keeps this term instead of getting an equal new one.
        return &i == unit_ ? Self() : Make(i);
    }
    // No test for an initial unit is needed here, since both cases end at the initial unit of the
    // principal's partial unit.
    CompUnit& q = *PrincipalOf(*unit_).Partials().Resolve(*u.Domain());
    CompUnit& i = *q.Initial();
    u.Inputs().Add(i);
    return Make(i);
}

// ---- SubstituteTerm

CompTermPtr SubstituteTerm::Resolve(CompUnit& u, bool initial) const {
    CheckSystem(u, *unit_);
    if (u.Domain() == unit_->Domain()) {
        CheckIndex(u, *unit_, "The substitute index is invalid");
        if (!initial) {
            u.Inputs().Add(*unit_);
            return Self();
        }
        CompUnit& i = *unit_->Initial();
        u.Inputs().Add(i);
        return &i == unit_ ? Self() : Make(i);
    }
    // The name is looked up from u's space through an ordinary name term, which also records the
    // input, so this branch adds none itself.
    CompTermPtr t = VariableTerm::Make(Spaces::SubstituteSpace::EncodeName(PrincipalOf(*unit_)));
    // The encoded name is the principal's, so the wrapper is what keeps the reference to the
    // initial unit.
    if (unit_->IsInitialUnit()) t = InitTerm::Make(std::move(t));
    CompTermPtr r = initial ? t->GetInitial(u) : t->GetResolvent(u);
    // An instance term or an error-message term from the lookup ends up here too, and the
    // exception replaces the latter's text.
    if (!dynamic_cast<const SubstituteTerm*>(r.get()))
        throw InvalidOperationException("The substitute term can be converted to itself only!");
    return r;
}

CompTermPtr SubstituteTerm::GetResolvent(CompUnit& u) const { return Resolve(u, false); }

CompTermPtr SubstituteTerm::GetInitial(CompUnit& u) const { return Resolve(u, true); }

// ---- TimeTerm

CompTermPtr TimeTerm::Resolve(CompUnit& u, bool initial) {
    CompSpace& space = *u.Space();
    CompTermPtr t;
    // The transact test comes first, so a space that answers yes to both tests still gets the
    // block time.
    if (space.IsTransactSpace()) t = TimeBlockTerm::Make();
    else if (space.IsNestedTransactSubSpace())
        return ErrorMessageTerm::Make("The time variable cannot be nested within block computation");
    else t = VariableTerm::Make(CompUnitNames::Time());
    return initial ? t->GetInitial(u) : t->GetResolvent(u);
}

// ---- run index and run count

template <typename Kind>
ExpansionClass& RunQuantityTerm<Kind>::Expansion() {
    // Each Kind has its own static, built on first use, so all terms of one Kind share a single
    // expansion class.
    static ExpansionClass c(HiddenSpaceKind::Dependent, Kind::Prefix);
    return c;
}

template <typename Kind>
CompTermPtr RunQuantityTerm<Kind>::GetResolvent(CompUnit& u) const {
    return Expand(u, Expansion(), ExpansionMode::Dynamic, Exprs::RunQuantityExpr<Kind>::Make(),
                  {CompLevel::None, CompLevel::Parameter});
}

// The member definitions live in this file and the header declares these instantiations extern, so
// another Kind needs its own line here to link.
template class RunQuantityTerm<RunIndexKind>;
template class RunQuantityTerm<RunCountKind>;

}  // namespace Tarnwell::Lang::Computations::Terms
