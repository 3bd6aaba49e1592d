#pragma once
#include "equation-language/generators/contract/ExprCode.h"
#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/exprs/ResultExpr.h"
#include "equation-language/computations/exprs/TimeExpr.h"
#include "equation-language/computations/exprs/NumericPolyExpr.h"
#include "equation-language/computations/exprs/tables/TableExpr.h"
#include "equation-language/computations/exprs/RunIndexExpr.h"
#include "equation-language/computations/terms/levels/FiniteTerm.h"
#include "equation-language/computations/terms/levels/InitTerm.h"
#include "equation-language/computations/terms/levels/ParamTerm.h"
#include "equation-language/computations/terms/levels/ConstantTerm.h"
#include "equation-language/computations/terms/levels/DiscreteTerm.h"
#include "equation-language/computations/terms/levels/IterantTerm.h"
#include "equation-language/computations/terms/tables/TableFuncTerm.h"
#include "equation-language/computations/terms/tables/TableTerm.h"
#include "equation-language/computations/terms/tables/LambdaTerm.h"
#include "equation-language/computations/terms/variables/InstanceTerm.h"
#include "equation-language/computations/terms/variables/SubstituteTerm.h"
#include "equation-language/computations/terms/variables/TimeTerm.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"
#include "equation-language/computations/terms/variables/RunIndexTerm.h"
#include "equation-language/computations/terms/base/ResultTerm.h"
#include "equation-language/computations/terms/base/ErrorMessageTerm.h"
#include "equation-language/computations/terms/numeric/NumericPolyTerm.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/numeric/BooleanTerm.h"
#include "equation-language/computations/terms/numeric/NumericMonoTerm.h"
#include "equation-language/computations/terms/numeric/NumericDiTerm.h"
#include "equation-language/computations/terms/numeric/LogicalMonoTerm.h"
#include "equation-language/computations/terms/numeric/LogicalDiTerm.h"
#include "equation-language/computations/terms/numeric/RelationTerm.h"
#include "equation-language/computations/terms/numeric/InlineConditionTerm.h"

// Code generation of plain formulas, results, time, run quantities, polynomials, tables and the terms of formulas.
namespace Tarnwell::Lang::Computations::Generators {

template <>
struct ExprCode<Exprs::TermExpr> : NotSupportedExprCode {
    using NotSupportedHooks::AddCorrectorTo;
    using NotSupportedHooks::AddInitiatorTo;
    static CompEvaluatorPtr GetInnerEvaluator(CodeContext&, const Exprs::TermExpr& e) { ThrowNotSupported(e); }
    static CompEvaluatorPtr GetInnerEvaluator(CodeContext&, const Exprs::TermExpr& e, IndexArguments) {
        ThrowNotSupported(e);
    }
    static void AddInitiatorTo(CodeContext&, const Exprs::TermExpr& e, StatementList&, const Code::Expr*) {
        ThrowNotSupported(e);
    }
    static void AddCorrectorTo(CodeContext&, const Exprs::TermExpr& e, StatementList&, const Code::Expr*) {
        ThrowNotSupported(e);
    }
};
template <>
struct ExprCode<Exprs::ResultExpr> : NotSupportedExprCode {};
template <>
struct ExprCode<Exprs::TimeExpr> : NotSupportedExprCode {};
template <>
struct ExprCode<Exprs::NumericPolyExpr> : NotSupportedExprCode {};
template <>
struct ExprCode<Exprs::TableExpr> : NotSupportedExprCode {};
template <>
struct ExprCode<Exprs::NullaryExpr<RunIndexKind>> : NotSupportedExprCode {};
template <>
struct ExprCode<Exprs::NullaryExpr<RunCountKind>> : NotSupportedExprCode {};
template <>
struct TermCode<Terms::FiniteTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::InitTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::ParamTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::ConstantTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::DiscreteTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::IterantTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::TableFuncTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::TableTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::LambdaTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::InstanceTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::SubstituteTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::TimeTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::VariableTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::RunQuantityTerm<RunIndexKind>> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::RunQuantityTerm<RunCountKind>> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::ResultTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::ErrorMessageTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::NumericPolyTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::DoubleTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::IntegerTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::BooleanTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::NumericMonoTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::NumericDiTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::LogicalMonoTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::LogicalDiTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::RelationTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::InlineConditionTerm> : NotSupportedTermCode {};

}  // namespace Tarnwell::Lang::Computations::Generators
