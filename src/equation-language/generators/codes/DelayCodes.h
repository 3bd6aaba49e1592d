/*
 * Routes code generation of delays and smoothings to the generators that write it. Each of them is
 * split into a value unit, which holds the chained integrals, and a synchronising unit, which
 * works on its owner's data; an entity unit contributes nothing. The two templates hold the shared
 * forwarding, and the specialisations only choose the expression class and its generator.
 * Transforms and the terms listed here are unsupported, and a conveyor's flow ends in an
 * exception.
 */
#pragma once
#include <type_traits>

#include "equation-language/generators/contract/ExprCode.h"
#include "equation-language/computations/exprs/sd/DelayNExpr.h"
#include "equation-language/computations/exprs/sd/SmoothNExpr.h"
#include "equation-language/computations/exprs/sd/TransformExpr.h"
#include "equation-language/computations/terms/sd/FlowTerm.h"
#include "equation-language/computations/terms/sd/TransformTerm.h"
#include "equation-language/computations/terms/sd/DelayNTerm.h"
#include "equation-language/computations/terms/sd/SmoothNTerm.h"
#include "equation-language/computations/terms/sd/NpvTerm.h"
#include "equation-language/generators/sd/DelayGenerators.h"
#include "equation-language/generators/sd/IntegGenerator.h"

// Code generation of delays, smoothings, transforms and conveyor flows.
namespace Tarnwell::Lang::Computations::Generators {

// The value unit of a delay or smoothing: n chained integrals, read as the delay's outflow or the
// smoothing's first stage.
template <class X, class Generator>
struct DelayedValueExprCode {
    // Passes nullopt for a request without index arguments, which keeps it distinct from an
    // indexed request whose list happens to be empty.
    static CompEvaluatorPtr GetEvaluator(CodeContext& c, const X& e) { return DelayValueEvaluator(c, e, std::nullopt); }
    // The argument pointers are copied into a vector of their own; the expression nodes they point
    // to are shared, not copied.
    static CompEvaluatorPtr GetEvaluator(CodeContext& c, const X& e, IndexArguments a) {
        return DelayValueEvaluator(c, e, std::vector<const Code::Expr*>(a.begin(), a.end()));
    }
    // The integrals are set up from the input value and the order alone, so delays and smoothings
    // declare them in the same way.
    static void AddDeclaratorTo(CodeContext& c, const X& e, MemberList& members, CompMethod m) {
        IntegGenerator::AddDeclaratorTo(c, members, m, e.Value(), e.Order());
    }
    // The one hook that goes through Generator: a delay and a smoothing start their integrals
    // differently, while declaring, iterating and validating are common to both.
    static void AddInitiatorTo(CodeContext& c, const X& e, StatementList& statements, CompMethod m) {
        Generator::AddInitiatorTo(c, statements, m, e);
    }
    // The phase p is handed on unchanged, and it comes before the value and the order in the
    // integral generator's parameter list.
    static void AddIteratorTo(CodeContext& c, const X& e, StatementList& statements, CompMethod m, std::int32_t p) {
        IntegGenerator::AddIteratorTo(c, statements, m, p, e.Value(), e.Order());
    }
    // The integrals have no corrector step. As the function is noreturn,
    // IntegGenerator::AddCorrectorTo must not come back either, so a request for this hook is an
    // error and not a silent no-op.
    [[noreturn]] static void AddCorrectorTo(CodeContext&, const X&, StatementList&, CompMethod) {
        IntegGenerator::AddCorrectorTo();
    }
    static void AddValidatorTo(CodeContext& c, const X& e, StatementList& statements, CompMethod m) {
        IntegGenerator::AddValidatorTo(c, statements, m, e.Value(), e.Order());
    }
};
template <>
struct ExprCode<Exprs::DelayNExpr> : DelayedValueExprCode<Exprs::DelayNExpr, DelayNGenerator> {};
template <>
struct ExprCode<Exprs::SmoothNExpr> : DelayedValueExprCode<Exprs::SmoothNExpr, SmoothNGenerator> {};

// The synchronising unit: the stage time and the rates of every stage; it has no value.
template <class Owner, class Synch>
struct DelayedSynchCode : NotSupportedEvaluators {
    using X = Exprs::AuxiliaryExpr<Owner, Exprs::SynchRole>;
    // The unit passes its owner on, since the generator works from the delay or smoothing itself
    // and not from this auxiliary unit. The same holds for the four hooks below.
    static void AddDeclaratorTo(CodeContext& c, const X& e, MemberList& members, CompMethod m) {
        Synch::InnerDeclarator(c, members, m, e.Owner());
    }
    static void AddInitiatorTo(CodeContext& c, const X& e, StatementList& statements, CompMethod m) {
        Synch::AddInitiatorTo(c, statements, m, e.Owner());
    }
    static void AddIteratorTo(CodeContext& c, const X& e, StatementList& statements, CompMethod m, std::int32_t p) {
        Synch::AddIteratorTo(c, statements, m, p, e.Owner());
    }
    // Unlike the value unit, the synchronising unit does take part in the corrector step.
    static void AddCorrectorTo(CodeContext& c, const X& e, StatementList& statements, CompMethod m) {
        Synch::AddCorrectorTo(c, statements, m, e.Owner());
    }
    static void AddValidatorTo(CodeContext& c, const X& e, StatementList& statements, CompMethod m) {
        Synch::InnerValidator(c, statements, m, e.Owner());
    }
};
// The role in the type picks the code: the same owner with SynchRole comes here, and with
// EntityRole it gets the silent version below.
template <>
struct ExprCode<Exprs::AuxiliaryExpr<Exprs::DelayNExpr, Exprs::SynchRole>>
    : DelayedSynchCode<Exprs::DelayNExpr, DelayNGenerator::Synch> {};
template <>
struct ExprCode<Exprs::AuxiliaryExpr<Exprs::SmoothNExpr, Exprs::SynchRole>>
    : DelayedSynchCode<Exprs::SmoothNExpr, SmoothNGenerator::Synch> {};
// The entity units take no part.
template <>
struct ExprCode<Exprs::AuxiliaryExpr<Exprs::DelayNExpr, Exprs::EntityRole>> : NotSupportedEvaluators, SilentHooks {};
template <>
struct ExprCode<Exprs::AuxiliaryExpr<Exprs::SmoothNExpr, Exprs::EntityRole>> : NotSupportedEvaluators, SilentHooks {};
template <>
struct ExprCode<Exprs::TransformExpr> : NotSupportedExprCode {};
template <>
struct TermCode<Terms::TransformTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::DelayNTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::SmoothNTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::NpvTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::NpveTerm> : NotSupportedTermCode {};
// A conveyor's flow: asked of the conveyor's evaluator. No unit offers a conveyor's code, so the
// request always ends in that evaluator's error (an invalid operation or an invalid cast).
template <typename Kind>
struct TermCode<Terms::FlowTerm<Kind>> {
    static CompEvaluatorPtr GetEvaluator(CodeContext& c, const Terms::FlowTerm<Kind>& t) {
        return Flow(Computations::GetEvaluator(c, *t.Argument()));
    }
    static CompEvaluatorPtr GetEvaluator(CodeContext& c, const Terms::FlowTerm<Kind>& t, IndexArguments a) {
        return Flow(Computations::GetEvaluator(c, *t.Argument(), a));
    }

private:
    // The parameter refers to the temporary made in GetEvaluator, which lives until the full
    // return expression is finished, so no copy of the pointer is needed.
    static CompEvaluatorPtr Flow(const CompEvaluatorPtr& conveyer) {
        const auto& e = Evaluators::EvaluatorAs<Evaluators::ConveyerEvaluator>(conveyer);
        // The kind is resolved at compile time, so each instantiation holds just one of these
        // calls, made for the error it raises and not for a result. The last branch takes every
        // kind other than the three named, so a new kind needs its own branch above it.
        if constexpr (std::is_same_v<Kind, Terms::MaxInflow>) e.EvaluateMaxInflow();
        else if constexpr (std::is_same_v<Kind, Terms::Outflow>) e.EvaluateOutflow();
        else if constexpr (std::is_same_v<Kind, Terms::Overflow>) e.EvaluateOverflow();
        else e.EvaluateLeakageFlow();
        // Reached only if the chosen call returns normally; it makes sure that no path leaves the
        // function without a value.
        throw InvalidOperationException("A conveyor's flow has no code");
    }
};

}  // namespace Tarnwell::Lang::Computations::Generators
