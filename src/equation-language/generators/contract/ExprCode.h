#pragma once
#include "CompCode.h"

// How each expression and term class takes part in code generation. ExprCode<X> and TermCode<X>
// are specialised once per concrete class (in the headers under generators/codes/); the primary
// templates have no definition, so a class without its specialisation fails to compile.
//
// ExprCode<X> has the static members
//   CompEvaluatorPtr GetEvaluator(CodeContext&, const X&);
//   CompEvaluatorPtr GetEvaluator(CodeContext&, const X&, IndexArguments);
//   void AddDeclaratorTo(CodeContext&, const X&, MemberList&, CompMethod);
//   void AddInitiatorTo(CodeContext&, const X&, StatementList&, CompMethod);
//   void AddIteratorTo(CodeContext&, const X&, StatementList&, CompMethod, std::int32_t phase);
//   void AddCorrectorTo(CodeContext&, const X&, StatementList&, CompMethod);
//   void AddValidatorTo(CodeContext&, const X&, StatementList&, CompMethod);
// and TermCode<X> the two GetEvaluator members over const X&. The bases below give them in groups.
namespace Tarnwell::Lang::Computations::Generators {

template <class X>
struct ExprCode;
template <class X>
struct TermCode;

// NotSupportedException naming the expression or term the generator cannot render.
[[noreturn]] void ThrowNotSupported(const CompExpr& expr);
[[noreturn]] void ThrowNotSupported(const CompTerm& term);

// Both evaluators refused.
struct NotSupportedEvaluators {
    static CompEvaluatorPtr GetEvaluator(CodeContext&, const CompExpr& e) { ThrowNotSupported(e); }
    static CompEvaluatorPtr GetEvaluator(CodeContext&, const CompExpr& e, IndexArguments) { ThrowNotSupported(e); }
};

// The five hooks refused.
struct NotSupportedHooks {
    static void AddDeclaratorTo(CodeContext&, const CompExpr& e, MemberList&, CompMethod) { ThrowNotSupported(e); }
    static void AddInitiatorTo(CodeContext&, const CompExpr& e, StatementList&, CompMethod) { ThrowNotSupported(e); }
    static void AddIteratorTo(CodeContext&, const CompExpr& e, StatementList&, CompMethod, std::int32_t) {
        ThrowNotSupported(e);
    }
    static void AddCorrectorTo(CodeContext&, const CompExpr& e, StatementList&, CompMethod) { ThrowNotSupported(e); }
    static void AddValidatorTo(CodeContext&, const CompExpr& e, StatementList&, CompMethod) { ThrowNotSupported(e); }
};

// The five hooks add nothing.
struct SilentHooks {
    static void AddDeclaratorTo(CodeContext&, const CompExpr&, MemberList&, CompMethod) {}
    static void AddInitiatorTo(CodeContext&, const CompExpr&, StatementList&, CompMethod) {}
    static void AddIteratorTo(CodeContext&, const CompExpr&, StatementList&, CompMethod, std::int32_t) {}
    static void AddCorrectorTo(CodeContext&, const CompExpr&, StatementList&, CompMethod) {}
    static void AddValidatorTo(CodeContext&, const CompExpr&, StatementList&, CompMethod) {}
};

// A class the generator cannot render (yet): every member refuses.
struct NotSupportedExprCode : NotSupportedEvaluators, NotSupportedHooks {};

struct NotSupportedTermCode {
    static CompEvaluatorPtr GetEvaluator(CodeContext&, const CompTerm& t) { ThrowNotSupported(t); }
    static CompEvaluatorPtr GetEvaluator(CodeContext&, const CompTerm& t, IndexArguments) { ThrowNotSupported(t); }
};

}  // namespace Tarnwell::Lang::Computations::Generators
