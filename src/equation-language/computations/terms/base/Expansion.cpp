/*
 * Turns a precompiled term into hidden units of the equation system and hands back a reference
 * that takes the term's place. An expansion class supplies the kind and the numbered name of a new
 * space, a "(value)" unit is allocated there and linked to the reading unit, and only then is its
 * expression made and set. The fixed-expression form is a thin layer over the one that takes a
 * maker, so both keep the same order of steps. Each class's counter is shared state that only
 * moves forward, so names of one class do not repeat within a program run.
 */
#include "Expansion.h"

#include "ReferenceTerm.h"
#include "equation-language/computations/exprs/ReferenceExpr.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "equation-language/computations/spaces/AppendantSpace.h"
#include "equation-language/computations/spaces/TransactSpace.h"
#include "equation-language/computations/units/UnitInternals.h"
#include "platform/NumberText.h"

namespace Tarnwell::Lang::Computations::Terms {

namespace {

CompSubSpace& MakeHiddenSpaceOfKind(HiddenSpaceKind kind, CompSpace& parent, std::string name) {
    CompSystem& system = *parent.System();
    switch (kind) {
    case HiddenSpaceKind::Appendant: return *system.MakeSpace<Spaces::AppendantSpace>(parent, std::move(name));
    case HiddenSpaceKind::Dependent: return *system.MakeSpace<Spaces::DependentSpace>(parent, std::move(name));
    case HiddenSpaceKind::Calculable: return *system.MakeSpace<Spaces::CalculableSpace>(parent, std::move(name));
    case HiddenSpaceKind::Delayed: return *system.MakeSpace<Spaces::DelayedSpace>(parent, std::move(name));
    case HiddenSpaceKind::Discrete: return *system.MakeSpace<Spaces::DiscreteSpace>(parent, std::move(name));
    case HiddenSpaceKind::Singular: return *system.MakeSpace<Spaces::SingularSpace>(parent, std::move(name));
    case HiddenSpaceKind::Transact: return *system.MakeSpace<Spaces::TransactSpace>(parent, std::move(name));
    case HiddenSpaceKind::DelayedTransact:
        return *system.MakeSpace<Spaces::DelayedTransactSpace>(parent, std::move(name));
    }
    // Each enumerator returns from its own case, so this is reached only by a value outside the
    // enumeration.
    ThrowInvalidState();
}

}  // namespace

// A hidden space serves the one expansion that made it: it may go once its units have gone.
CompSubSpace& MakeHiddenSpace(HiddenSpaceKind kind, CompSpace& parent, std::string name) {
    CompSubSpace& space = MakeHiddenSpaceOfKind(kind, parent, std::move(name));
    space.MarkReclaimable();
    return space;
}

// With the prefix "(result-" and the counter at 4, the name is "(result-4)" and the counter
// becomes 5.
std::string ExpansionClass::TakeName() { return prefix_ + NumberText::ToString(counter_++) + ")"; }

CompSubSpace& ExpansionClass::OpenSpace(CompUnit& u) { return MakeHiddenSpace(kind_, *u.Space(), TakeName()); }

CompTermPtr Expand(CompUnit& u, ExpansionClass& cls, ExpansionMode mode, const CompExprPtr& e, ExpansionLevels levels) {
    // The lambda may hold e by reference because ExpandWith calls it before returning and does not
    // keep it.
    return ExpandWith(u, cls, mode, [&e](CompSubSpace&, CompUnit&) { return e; }, levels);
}

CompTermPtr ExpandWith(CompUnit& u, ExpansionClass& cls, ExpansionMode mode, const ExpansionMaker& make,
                       ExpansionLevels levels) {
    CompSubSpace& space = cls.OpenSpace(u);
    CompUnit& hidden = *space.HiddenUnits().Allocate("(value)");
    u.Inputs().Add(hidden);
    if (levels.Hidden != CompLevel::None) hidden.SetLevel(levels.Hidden);
    if (levels.Initial != CompLevel::None) hidden.Initial()->SetLevel(levels.Initial);
    // When the maker gives no expression the unit stays without one, yet it is already an input of
    // u and the reference to it is still returned.
    if (CompExprPtr e = make(space, hidden)) {
        if (mode == ExpansionMode::Initial) hidden.SetRawExpr(Exprs::ReferenceExpr::Make(*hidden.Initial(), e));
        else hidden.SetRawExpr(e);
    }
    return ReferenceTerm::Make(hidden);
}

}  // namespace Tarnwell::Lang::Computations::Terms
