/*
 * Writes a number into a named unit of a computation system's root space by giving that unit an
 * expression made of a single term. The overloads taking a variable system cast it and forward to
 * those taking a computation system, and all of them end in Set. The number's type is kept on the
 * way and decides between a double and an integer term.
 */
#include "model/variables/models/VariableBuiltIns.h"

#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/units/CompUnit.h"
#include "model/variables/whole/Computable.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Names::Variables::VariableBuiltIns {

namespace C = Lang::Computations;

namespace {

void Set(C::CompSystem& system, const std::string& name, const C::CompTermPtr& term) {
    C::CompUnit* unit = system.RootDomain().RootSpace().Units().Item(name);
    // The system makes the built-in units when it is initialised; a missing one is a caller's fault.
    if (!unit) throw InvalidOperationException("There is no built-in unit " + name + ".");
    unit->SetRawExpr(C::Exprs::TermExpr::Make(nullptr, term));
}

}  // namespace

void SetBuiltIn(VariableSystem& system, const std::string& name, double value) {
    // The reference form of dynamic_cast throws std::bad_cast for a system that is no
    // ComputableSystem, so nothing is written then.
    SetBuiltIn(dynamic_cast<ComputableSystem&>(system).CompSystem(), name, value);
}

void SetBuiltIn(VariableSystem& system, const std::string& name, std::int32_t value) {
    SetBuiltIn(dynamic_cast<ComputableSystem&>(system).CompSystem(), name, value);
}

void SetBuiltIn(C::CompSystem& system, const std::string& name, double value) {
    Set(system, name, C::Terms::DoubleTerm::Make(value));
}

void SetBuiltIn(C::CompSystem& system, const std::string& name, std::int32_t value) {
    Set(system, name, C::Terms::IntegerTerm::Make(value));
}

}  // namespace Tarnwell::Names::Variables::VariableBuiltIns
