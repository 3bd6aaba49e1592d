// init, const, discrete, finite, iterant and param.
#include <typeinfo>

#include "ConstantTerm.h"
#include "DiscreteTerm.h"
#include "FiniteTerm.h"
#include "InitTerm.h"
#include "IterantTerm.h"
#include "LetTerm.h"
#include "ParamTerm.h"
#include "equation-language/computations/exprs/ConstantExpr.h"
#include "equation-language/computations/exprs/DiscreteExpr.h"
#include "equation-language/computations/exprs/InitExpr.h"
#include "equation-language/computations/spaces/AppendantSpace.h"
#include "equation-language/computations/terms/base/ComputationTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// ---- init

CompTermPtr InitTerm::GetInitial(CompUnit& u) const { return InitialOf(operand_, u); }

// Both forms are the operand's initial form, so this term adds no hidden unit of its own.
CompTermPtr InitTerm::GetResolvent(CompUnit& u) const { return InitialOf(operand_, u); }

// ---- const

ExpansionClass& ConstantTerm::Expansion() {
    // One function-local object, built on the first call, serves all const terms, so its state is
    // shared between the units they expand in.
    static ExpansionClass c(HiddenSpaceKind::Dependent, "(const-");
    return c;
}

CompTermPtr ConstantTerm::GetResolvent(CompUnit& u) const {
    // A unit already at constant level reads the operand directly; at other levels the operand
    // moves to a hidden unit. A null operand is passed on as a null expression.
    if (u.Level() == CompLevel::Constant) return ResolventOf(operand_, u);
    return Expand(u, Expansion(), ExpansionMode::Initial,
                  operand_ ? Exprs::ConstantExpr::Make(nullptr, operand_) : nullptr);
}

// This is the resolvent on purpose of level: in a constant unit the operand is resolved, not
// replaced by its initial form.
CompTermPtr ConstantTerm::GetInitial(CompUnit& u) const { return GetResolvent(u); }

// ---- discrete

ExpansionClass& DiscreteTerm::Expansion() {
    static ExpansionClass c(HiddenSpaceKind::Discrete, "(discrete-");
    return c;
}

CompTermPtr DiscreteTerm::GetResolvent(CompUnit& u) const {
    // typeid compares the exact dynamic type, so a space of a class derived from DiscreteSpace
    // does not match and still gets a hidden discrete unit.
    if (typeid(*u.Space()) == typeid(Spaces::DiscreteSpace)) return ResolventOf(operand_, u);
    return Expand(u, Expansion(), ExpansionMode::Dynamic,
                  operand_ ? Exprs::DiscreteExpr::Make(nullptr, operand_) : nullptr);
}

CompTermPtr DiscreteTerm::GetInitial(CompUnit& u) const { return InitialOf(operand_, u); }

// ---- let

ExpansionClass& LetTerm::Expansion() {
    static ExpansionClass c(HiddenSpaceKind::Discrete, "(let-");
    return c;
}

// Only a discrete space evaluates the body at grid points alone, where a discrete unit of the value
// gives what the value in place gives.
CompTermPtr LetTerm::GetResolvent(CompUnit& u) const {
    // The null test comes first because the expansion below wraps value_ without a further check.
    if (!value_ || typeid(*u.Space()) != typeid(Spaces::DiscreteSpace)) return ResolventOf(inPlace_, u);
    CompTermPtr shared = Expand(u, Expansion(), ExpansionMode::Dynamic, Exprs::DiscreteExpr::Make(nullptr, value_));
    // The body runs again here, after its first run in the constructor, so it must be repeatable.
    // Its result names the shared unit but is still unresolved, hence the final call.
    return ResolventOf(body_(shared), u);
}

CompTermPtr LetTerm::GetInitial(CompUnit& u) const { return InitialOf(inPlace_, u); }

// ---- finite

ExpansionClass& FiniteTerm::Expansion() {
    static ExpansionClass c(HiddenSpaceKind::Dependent, "(finite-");
    return c;
}

// IterantTerm::GetInitial also calls this, so its hidden units belong to the finite class, not the
// iterant one.
CompTermPtr FiniteTerm::GetFinite(CompUnit& u, const CompExprPtr& expr) {
    return Expand(u, Expansion(), ExpansionMode::Initial, expr);
}

CompTermPtr FiniteTerm::GetInitial(CompUnit& u) const { return GetFinite(u, expr_); }

CompTermPtr FiniteTerm::GetResolvent(CompUnit& u) const { return GetFinite(u, expr_); }

// ---- iterant

ExpansionClass& IterantTerm::Expansion() {
    static ExpansionClass c(HiddenSpaceKind::Appendant, "(iterant-");
    return c;
}

CompTermPtr IterantTerm::GetIterant(CompUnit& u, const CompExprPtr& expr) {
    // The level pair sets the first slot, where GetParam sets the second.
    return Expand(u, Expansion(), ExpansionMode::Dynamic, expr, {CompLevel::Iterant, CompLevel::None});
}

CompTermPtr IterantTerm::GetResolvent(CompUnit& u) const { return GetIterant(u, expr_); }

CompTermPtr IterantTerm::GetInitial(CompUnit& u) const {
    // The expression is wrapped to take its initial value; a null one stays null.
    return FiniteTerm::GetFinite(u, expr_ ? std::make_shared<const Exprs::InitExpr>(expr_) : nullptr);
}

// ---- param

ExpansionClass& ParamTerm::Expansion() {
    static ExpansionClass c(HiddenSpaceKind::Appendant, "(param-");
    return c;
}

CompTermPtr ParamTerm::GetParam(CompUnit& u, const CompExprPtr& expr) {
    return Expand(u, Expansion(), ExpansionMode::Dynamic, expr, {CompLevel::None, CompLevel::Parameter});
}

CompTermPtr ParamTerm::GetInitial(CompUnit& u) const { return GetParam(u, expr_); }

CompTermPtr ParamTerm::GetResolvent(CompUnit& u) const { return GetParam(u, expr_); }

}  // namespace Tarnwell::Lang::Computations::Terms
