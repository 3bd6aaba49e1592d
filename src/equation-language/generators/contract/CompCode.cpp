/*
 * Turns calls on a base-class expression or term into calls on the code-generation template of its
 * concrete class. Each entry point wraps its work in a generic lambda, a visitor hands that lambda
 * the object as its own class, and the lambda picks the matching ExprCode or TermCode
 * specialisation at compile time. Evaluators come back through a captured local, while the hooks
 * append to the list the caller passes in. Plain formulas have extra entry points that go straight
 * to their specialisation. Nothing is kept between calls.
 */
#include "CompCode.h"

#include <type_traits>

#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/codes/ArrayCodes.h"
#include "equation-language/generators/codes/BlockCodes.h"
#include "equation-language/generators/codes/DelayCodes.h"
#include "equation-language/generators/codes/FormulaCodes.h"
#include "equation-language/generators/codes/GenericCodes.h"
#include "equation-language/generators/codes/IntegCodes.h"
#include "equation-language/generators/codes/RandomCodes.h"
#include "equation-language/generators/codes/ResourceCodes.h"
#include "equation-language/generators/codes/StreamCodes.h"
#include "model/events/NotSupportedException.h"

namespace Tarnwell::Lang::Computations {

namespace {

using Generators::ExprCode;
using Generators::TermCode;

// Calls f with the expression as its own class.
template <class F>
class ExprDispatch final : public CompExprVisitor {
public:
    explicit ExprDispatch(F& f) : f_(f) {}
// The class list expands this macro once per expression class, so the visitor gets one override
// for each. The variadic parameter lets a class name contain commas, as a template with several
// arguments does.
#define TARNWELL_LANG_VISIT_ONE(...) \
    void Visit(const __VA_ARGS__& e) override { f_(e); }
    TARNWELL_LANG_EXPR_CLASSES
#undef TARNWELL_LANG_VISIT_ONE

private:
    // Refers to the callable held by Dispatch, so the visitor must not outlive that call.
    F& f_;
};

template <class F>
class TermDispatch final : public CompTermVisitor {
public:
    explicit TermDispatch(F& f) : f_(f) {}
#define TARNWELL_LANG_VISIT_ONE(...) \
    void Visit(const __VA_ARGS__& t) override { f_(t); }
    TARNWELL_LANG_TERM_CLASSES
#undef TARNWELL_LANG_VISIT_ONE

private:
    F& f_;
};

// Visit returns void, so f has to pass any result out through its captures. The body of f is
// compiled for every listed class, which is why a class without an ExprCode specialisation stops
// the build here even if no model uses it.
template <class F>
void Dispatch(const CompExpr& expr, F f) {
    ExprDispatch<F> d(f);
    expr.Accept(d);
}

template <class F>
void Dispatch(const CompTerm& term, F f) {
    TermDispatch<F> d(f);
    term.Accept(d);
}

// Inside the lambdas decltype(e) is a const reference, such as const Exprs::TermExpr&. Stripping
// both qualifiers gives Exprs::TermExpr, the form the specialisations are keyed on.
template <class T>
using Own = std::remove_cvref_t<T>;

}  // namespace

CompEvaluatorPtr GetEvaluator(CodeContext& context, const CompExpr& expr) {
    CompEvaluatorPtr result;
    Dispatch(expr, [&](const auto& e) { result = ExprCode<Own<decltype(e)>>::GetEvaluator(context, e); });
    return result;
}

// The overload is chosen by the presence of arguments, not their number: an empty span still
// reaches the indexed member of the specialisation.
CompEvaluatorPtr GetEvaluator(CodeContext& context, const CompExpr& expr, IndexArguments arguments) {
    CompEvaluatorPtr result;
    Dispatch(expr, [&](const auto& e) { result = ExprCode<Own<decltype(e)>>::GetEvaluator(context, e, arguments); });
    return result;
}

void AddDeclaratorTo(CodeContext& context, const CompExpr& expr, MemberList& members, CompMethod method) {
    Dispatch(expr, [&](const auto& e) { ExprCode<Own<decltype(e)>>::AddDeclaratorTo(context, e, members, method); });
}

void AddInitiatorTo(CodeContext& context, const CompExpr& expr, StatementList& statements, CompMethod method) {
    Dispatch(expr,
             [&](const auto& e) { ExprCode<Own<decltype(e)>>::AddInitiatorTo(context, e, statements, method); });
}

// The phase is handed on unchecked; the values that make up a step, and their order, come from
// PhasesOf.
void AddIteratorTo(CodeContext& context, const CompExpr& expr, StatementList& statements, CompMethod method,
                   std::int32_t phase) {
    Dispatch(expr, [&](const auto& e) {
        ExprCode<Own<decltype(e)>>::AddIteratorTo(context, e, statements, method, phase);
    });
}

void AddCorrectorTo(CodeContext& context, const CompExpr& expr, StatementList& statements, CompMethod method) {
    Dispatch(expr,
             [&](const auto& e) { ExprCode<Own<decltype(e)>>::AddCorrectorTo(context, e, statements, method); });
}

void AddValidatorTo(CodeContext& context, const CompExpr& expr, StatementList& statements, CompMethod method) {
    Dispatch(expr,
             [&](const auto& e) { ExprCode<Own<decltype(e)>>::AddValidatorTo(context, e, statements, method); });
}

CompEvaluatorPtr GetEvaluator(CodeContext& context, const CompTerm& term) {
    CompEvaluatorPtr result;
    Dispatch(term, [&](const auto& t) { result = TermCode<Own<decltype(t)>>::GetEvaluator(context, t); });
    return result;
}

CompEvaluatorPtr GetEvaluator(CodeContext& context, const CompTerm& term, IndexArguments arguments) {
    CompEvaluatorPtr result;
    Dispatch(term, [&](const auto& t) { result = TermCode<Own<decltype(t)>>::GetEvaluator(context, t, arguments); });
    return result;
}

// No visitor is needed, since the parameter type already names the class.
CompEvaluatorPtr GetInnerEvaluator(CodeContext& context, const Exprs::TermExpr& expr) {
    return ExprCode<Exprs::TermExpr>::GetInnerEvaluator(context, expr);
}

CompEvaluatorPtr GetInnerEvaluator(CodeContext& context, const Exprs::TermExpr& expr, IndexArguments arguments) {
    return ExprCode<Exprs::TermExpr>::GetInnerEvaluator(context, expr, arguments);
}

// Differs from the general AddInitiatorTo only in its last parameter: a code expression selects
// this one, a CompMethod the dispatched one.
void AddInitiatorTo(CodeContext& context, const Exprs::TermExpr& expr, StatementList& statements,
                    const Code::Expr* parameterValue) {
    ExprCode<Exprs::TermExpr>::AddInitiatorTo(context, expr, statements, parameterValue);
}

void AddCorrectorTo(CodeContext& context, const Exprs::TermExpr& expr, StatementList& statements,
                    const Code::Expr* parameterValue) {
    ExprCode<Exprs::TermExpr>::AddCorrectorTo(context, expr, statements, parameterValue);
}

// No separator is put between the parts, so an ending should not begin with a digit: "var", unit 1
// and "2" would give the same name as "var" and unit 12.
std::string UnitName(std::string_view prefix, const CompUnit& unit, std::string_view ending) {
    std::string name(prefix);
    name += std::to_string(unit.Number());
    name += ending;
    return name;
}

namespace Generators {

// Never returns, which lets the refusing evaluators in ExprCode.h end without a return value.
void ThrowNotSupported(const CompExpr& expr) {
    throw NotSupportedException("Source generation does not support the expression " + expr.ToString());
}

void ThrowNotSupported(const CompTerm& term) {
    throw NotSupportedException("Source generation does not support the term " + term.ToString());
}

}  // namespace Generators

}  // namespace Tarnwell::Lang::Computations
