/*
 * Sets up the built-in units StartTime, StopTime, Time, DT and RunCount of a system and guards
 * them against change. Initialize resolves them in the root space of the root domain, defines them
 * and then attaches a shared handler that throws InvalidUnitException. It has to run before
 * Activate and Deactivate, which look the same units up by name and fail if one is absent.
 */
#include "CompSystems.h"

#include <array>

#include "CompDomain.h"
#include "CompDomains.h"
#include "CompSystem.h"
#include "equation-language/computations/CompUnitNames.h"
#include "equation-language/computations/exceptions/CompException.h"
#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/exprs/TimeExpr.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/terms/levels/IterantTerm.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/units/UnitInternals.h"

namespace Tarnwell::Lang::Computations {

namespace {

// One handler, made on first use, serves the built-ins of every system: it takes the unit from the
// event arguments.
CompUnitHandler& Guard() {
    static CompUnitHandler handler([](CompUnitArgs& a) { CompSystems::InvalidUnitOperator(a.Sender, a.Unit); });
    return handler;
}

CompExprPtr ResultOf(const CompTermPtr& term) { return Exprs::TermExpr::Make(nullptr, term->ToResultTerm()); }

// The built-in units of the root space of the system's root domain, in the order given.
template <std::size_t N>
std::array<CompUnit*, N> BuiltIns(CompSystem& system, const std::array<const std::string*, N>& names) {
    CompUnitMap& units = system.RootDomain().RootSpace().Units();
    std::array<CompUnit*, N> found{};
    for (std::size_t k = 0; k < N; ++k) {
        found[k] = units.Item(*names[k]);
        // Callers use the pointers unchecked, so a missing name has to stop here.
        if (!found[k]) ThrowInvalidState();
    }
    return found;
}

std::array<CompUnit*, 5> DomainBuiltIns(CompDomain& domain) {
    using namespace CompUnitNames;
    return BuiltIns<5>(domain.System(), {&Time(), &StartTime(), &StopTime(), &DT(), &RunCount()});
}

}  // namespace

void CompSystems::InvalidUnitOperator(void*, CompUnit& unit) {
    throw Exceptions::InvalidUnitException(
        unit, "An invalid operation with the built-in variable " + unit.ToString() + " has been found");
}

void CompSystems::Initialize(CompSystem& system) {
    using namespace CompUnitNames;
    CompUnitMap& units = system.RootDomain().RootSpace().Units();
    const std::array<const std::string*, 5> names{&StartTime(), &StopTime(), &Time(), &DT(), &RunCount()};
    // All names are checked before the first Resolve, so a name already taken fails with no unit
    // defined.
    for (const std::string* name : names)
        if (units.Contains(*name)) ThrowInvalidState();
    // Filled in the order of names, which the indices below rely on: Time is u[2] here but comes
    // first in DomainBuiltIns.
    std::array<CompUnit*, 5> u{};
    for (std::size_t k = 0; k < names.size(); ++k) u[k] = units.Resolve(*names[k]);
    CompUnit& start = *u[0];
    CompUnit& stop = *u[1];
    CompUnit& time = *u[2];
    CompUnit& dt = *u[3];
    CompUnit& runCount = *u[4];

    // A defined unit's level cannot change, so the levels come first.
    start.SetLevel(CompLevel::Constant);
    stop.SetLevel(CompLevel::Constant);
    time.SetLevel(CompLevel::Iterant);
    dt.SetLevel(CompLevel::Constant);
    runCount.SetLevel(CompLevel::Constant);

    start.SetRawExpr(ResultOf(Terms::DoubleTerm::Make(0.0)));
    stop.SetRawExpr(ResultOf(Terms::DoubleTerm::Make(10.0)));
    time.SetRawExpr(ResultOf(Terms::IterantTerm::Make(Exprs::TimeExpr::Make())));
    dt.SetRawExpr(ResultOf(Terms::DoubleTerm::Make(0.02)));
    runCount.SetRawExpr(ResultOf(Terms::IntegerTerm::Make(1)));

    // The extra count keeps an unreferenced built-in above zero, where CompSystem would make it a
    // collection candidate.
    for (CompUnit* x : u) x->SetCounter(x->Counter() + 1);

    // The guards go on last, as they refuse the kinds of change made above.
    for (CompUnit* x : u) {
        CompUnitChannel::Add(x->Channel(), CompUnitEvent::LevelChanging, Guard());
        CompUnitChannel::Add(x->Channel(), CompUnitEvent::CounterChanging, Guard());
        CompUnitChannel::Add(x->Channel(), CompUnitEvent::NameChanging, Guard());
    }
    // Only Time has its expression guarded here; StopTime, say, may still be given another value
    // than 10.
    CompUnitChannel::Add(time.Channel(), CompUnitEvent::ExprChanging, Guard());
}

void CompDomains::Activate(CompDomain& domain) {
    // The units are those of the system's root domain, even when domain is a different one.
    for (CompUnit* x : DomainBuiltIns(domain)) x->Partials().Activate(domain);
}

void CompDomains::Deactivate(CompDomain& domain) {
    for (CompUnit* x : DomainBuiltIns(domain)) x->Partials().Deactivate(domain);
}

}  // namespace Tarnwell::Lang::Computations
