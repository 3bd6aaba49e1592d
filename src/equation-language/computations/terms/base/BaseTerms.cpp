// The term bases, the reference term, the result term and the error-message term.
#include <stdexcept>

#include "ErrorMessageTerm.h"
#include "PrecompiledTerm.h"
#include "ReferenceTerm.h"
#include "ResultTerm.h"
#include "UnitTerm.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/TranslationOption.h"
#include "equation-language/computations/exprs/ReferenceExpr.h"
#include "equation-language/computations/exprs/ResultExpr.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/terms/levels/InitTerm.h"
#include "equation-language/computations/units/UnitInternals.h"

namespace Tarnwell::Lang::Computations {

std::optional<CompParameter> ComputationTerm::GetParameter() const { return std::nullopt; }

std::optional<CompParameter> PrecompiledTerm::GetParameter() const { ThrowInvalidState(); }

CompSignal PrecompiledTerm::GetSignal() const { ThrowInvalidState(); }

CompTranslation PrecompiledTerm::GetTranslation(const CompTranslationMap&) const { ThrowInvalidState(); }

// The unit's stored signal is passed on as it is, so a reference takes its type and dimension from
// the unit and never works them out again here.
CompSignal UnitTerm::GetSignal() const { return unit_->Signal(); }

CompTranslation UnitTerm::GetTranslation(const CompTranslationMap& map) const { return UnitEntry(map, *unit_); }

std::string UnitTerm::ToString() const { return unit_->GetFullName(); }

// The type of an absent operand is a null pointer, not the Error type, so a caller has to allow
// for both.
CompTypePtr TypeOf(const CompTermPtr& t) { return t ? t->GetSignal().Type : nullptr; }

CompTranslation TranslationOf(const CompTermPtr& t, const CompTranslationMap& map) {
    return t ? t->GetTranslation(map)
             : ::Simulation::Quendel::SimulationBuilder::Return(Translations::TranslationOption::None());
}

}  // namespace Tarnwell::Lang::Computations

namespace Tarnwell::Lang::Computations::Terms {

// ---- ReferenceTerm

namespace {
// Same system, else an argument error.
void CheckSystem(const CompUnit& u, const CompUnit& r) {
    if (u.System() != r.System()) throw std::invalid_argument("The system of equations must be the same");
}
}  // namespace

// The term is taken from the unit's resolvent on the first call and kept, so a resolvent set later
// is not seen by this term. When the unit has no resolvent, or the resolvent gives no term,
// nothing is kept and the call throws; a later call then tries again.
const CompTerm& ReferenceTerm::Foreign() const {
    if (!foreign_) {
        const CompExprPtr& resolvent = unit_->Resolvent();
        if (resolvent) foreign_ = resolvent->ToTerm();
        if (!foreign_) throw InvalidOperationException("The unit " + unit_->ToString() + " has no expression to read.");
    }
    return *foreign_;
}

CompTermPtr ReferenceTerm::GetResolvent(CompUnit& u) const {
    CheckSystem(u, *unit_);
    // Across domains the foreign term is resolved inside u instead. This path returns before the
    // index check, and it does not itself add the referenced unit to u's inputs.
    if (u.Domain() != unit_->Domain()) return Foreign().GetResolvent(u);
    // A unit in a space without an index can be read from any space of the domain. One with an
    // index needs the reader's index to pass Derives, and the throw comes before the input is
    // added, so a refused reference leaves u's inputs as they were.
    if (const CompIndex* index = unit_->Space()->Index())
        if (!Indices::AbstractIndex::Derives(index, u.Space()->Index()))
            throw std::invalid_argument("The reference index is invalid");
    u.Inputs().Add(*unit_);
    return Self();
}

CompTermPtr ReferenceTerm::GetInitial(CompUnit& u) const {
    CheckSystem(u, *unit_);
    if (u.Domain() != unit_->Domain()) return Foreign().GetInitial(u);
    if (const CompIndex* index = unit_->Space()->Index())
        if (!Indices::AbstractIndex::Derives(index, u.Space()->Index()))
            throw std::invalid_argument("The reference index is invalid");
    // The dependency goes to the initial unit and not to the referenced one. A unit may be its own
    // initial unit, in which case this same term serves again and no second reference is made.
    CompUnit& initial = *unit_->Initial();
    u.Inputs().Add(initial);
    return &initial == unit_ ? Self() : Make(initial);
}

// ---- ResultTerm

ExpansionClass& ResultTerm::Expansion() {
    // Initial and dynamic expansions draw on this one counter: if a dynamic one takes (result-0),
    // an initial one right after it takes (result-1).
    static ExpansionClass c(HiddenSpaceKind::Appendant, "(result-");
    return c;
}

CompTermPtr ResultTerm::GetResolvent(CompUnit& u) const {
    return Expand(u, Expansion(), ExpansionMode::Dynamic, Exprs::ResultExpr::Make(nullptr, term_));
}

CompTermPtr ResultTerm::GetInitial(CompUnit& u) const {
    return Expand(u, Expansion(), ExpansionMode::Initial, Exprs::ResultExpr::Make(nullptr, InitTerm::Make(term_)));
}

// ---- ErrorMessageTerm

CompSignal ErrorMessageTerm::GetSignal() const { return CompSignal::Error(); }

// A unit holding this term has to be stopped by its Error signal, because asking for a translation
// throws.
CompTranslation ErrorMessageTerm::GetTranslation(const CompTranslationMap&) const { ThrowInvalidState(); }

}  // namespace Tarnwell::Lang::Computations::Terms
