/*
 * Connects the expressions and terms of plain formulas to their code generation. Expressions with
 * state of their own declare a full set of hooks that are defined in separate sources, while the
 * run quantities answer directly and keep the other hooks silent. Terms fall into four groups,
 * each with a small shared base: literals ignore index arguments, operand terms pass them down,
 * unit reads hand them to the unit, and refused terms raise an error. Supporting another term
 * mostly means choosing the right base for it.
 */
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
#include "equation-language/computations/terms/levels/LetTerm.h"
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
#include "equation-language/generators/exprs/TimeRunGenerators.h"
#include "equation-language/generators/terms/TermEvaluators.h"

// Code generation of plain formulas, results, time, run quantities, polynomials, tables and the terms of formulas.
namespace Tarnwell::Lang::Computations::Generators {

// The members of an expression class's code generation, defined beside its generator.
#define TARNWELL_LANG_EXPR_CODE_MEMBERS(E)                                                                        \
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const E& expr);                                    \
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const E& expr, IndexArguments arguments);          \
    static void AddDeclaratorTo(CodeContext& context, const E& expr, MemberList& members, CompMethod method);      \
    static void AddInitiatorTo(CodeContext& context, const E& expr, StatementList& statements, CompMethod method); \
    static void AddIteratorTo(CodeContext& context, const E& expr, StatementList& statements, CompMethod method,   \
                              std::int32_t phase);                                                                \
    static void AddCorrectorTo(CodeContext& context, const E& expr, StatementList& statements, CompMethod method); \
    static void AddValidatorTo(CodeContext& context, const E& expr, StatementList& statements, CompMethod method);

// A plain formula (exprs/TermExprGenerator.cpp).
template <>
struct ExprCode<Exprs::TermExpr> {
    // Expands to seven declarations: two evaluator forms and the declarator, initiator, iterator,
    // corrector and validator hooks. A definition elsewhere must match these signatures exactly,
    // or it will not belong to this class.
    TARNWELL_LANG_EXPR_CODE_MEMBERS(Exprs::TermExpr)
    static CompEvaluatorPtr GetInnerEvaluator(CodeContext& context, const Exprs::TermExpr& expr);
    // The inner evaluators form a second pair beside GetEvaluator, under another name, so a caller
    // chooses explicitly between them. Of the five classes that use the macro, only this one has
    // them.
    static CompEvaluatorPtr GetInnerEvaluator(CodeContext& context, const Exprs::TermExpr& expr,
                                              IndexArguments arguments);
    // Overloads the initiator from the macro and differs only in the last parameter: an expression
    // node in place of a method. The type of that argument alone decides which one is called.
    static void AddInitiatorTo(CodeContext& context, const Exprs::TermExpr& expr, StatementList& statements,
                               const Code::Expr* parameterValue);
    // The corrector has the same extra form as the initiator; the iterator and validator do not.
    static void AddCorrectorTo(CodeContext& context, const Exprs::TermExpr& expr, StatementList& statements,
                               const Code::Expr* parameterValue);
};

// The output of a model variable (exprs/ResultGenerator.cpp).
template <>
struct ExprCode<Exprs::ResultExpr> {
    // The specialisation inherits nothing, so there is no silent default behind it: each hook that
    // is called needs a definition, even one that adds no code.
    TARNWELL_LANG_EXPR_CODE_MEMBERS(Exprs::ResultExpr)
};

// The model time (exprs/TimeRunGenerators.cpp).
template <>
struct ExprCode<Exprs::TimeExpr> {
    TARNWELL_LANG_EXPR_CODE_MEMBERS(Exprs::TimeExpr)
};

// Minimum, maximum, mean, sum and product (exprs/NumericPolyGenerator.cpp).
template <>
struct ExprCode<Exprs::NumericPolyExpr> {
    TARNWELL_LANG_EXPR_CODE_MEMBERS(Exprs::NumericPolyExpr)
};

// A lookup table (exprs/TableGenerator.cpp).
template <>
struct ExprCode<Exprs::TableExpr> {
    // This is the last use of the macro before it is undefined, so another class that needs it has
    // to be placed above that point.
    TARNWELL_LANG_EXPR_CODE_MEMBERS(Exprs::TableExpr)
};

#undef TARNWELL_LANG_EXPR_CODE_MEMBERS

// The number of runs and the run's index: read from the run, no field.
template <>
struct ExprCode<Exprs::NullaryExpr<RunIndexKind>> : SilentHooks {
    // The expression is taken as its base class and left unnamed, because the answer depends on
    // the context alone.
    static CompEvaluatorPtr GetEvaluator(CodeContext& c, const CompExpr&) { return RunIndexGenerator::GetEvaluator(c); }
    // Index arguments are dropped: the run index is one value per run, so asking for it at any
    // index gives the same evaluator.
    static CompEvaluatorPtr GetEvaluator(CodeContext& c, const CompExpr&, IndexArguments) {
        return RunIndexGenerator::GetEvaluator(c);
    }
};
// Both run quantities are the same NullaryExpr template and differ only in the kind tag, so each
// needs a specialisation of its own.
template <>
struct ExprCode<Exprs::NullaryExpr<RunCountKind>> : SilentHooks {
    static CompEvaluatorPtr GetEvaluator(CodeContext& c, const CompExpr&) { return RunCountGenerator::GetEvaluator(c); }
    static CompEvaluatorPtr GetEvaluator(CodeContext& c, const CompExpr&, IndexArguments) {
        return RunCountGenerator::GetEvaluator(c);
    }
};

// A literal: its value, whatever the index arguments.
template <class T>
struct LiteralTermCode {
    static CompEvaluatorPtr GetEvaluator(CodeContext& c, const T& t) { return TermEvaluators::Make(c, t); }
    // The arguments are accepted so that a literal can stand where an indexed operand is asked
    // for. The literal 2 asked for at index i is still 2.
    static CompEvaluatorPtr GetEvaluator(CodeContext& c, const T& t, IndexArguments) {
        return TermEvaluators::Make(c, t);
    }
};
template <>
struct TermCode<Terms::DoubleTerm> : LiteralTermCode<Terms::DoubleTerm> {};
template <>
struct TermCode<Terms::IntegerTerm> : LiteralTermCode<Terms::IntegerTerm> {};
template <>
struct TermCode<Terms::BooleanTerm> : LiteralTermCode<Terms::BooleanTerm> {};

// A term over operands: the operands' evaluators are made with the same index arguments.
template <class T>
struct OperandTermCode {
    // An unindexed request takes the same path as an indexed one, with an empty argument list, so
    // Make needs no separate case for it.
    static CompEvaluatorPtr GetEvaluator(CodeContext& c, const T& t) { return TermEvaluators::Make(c, t, {}); }
    // If x + y is asked for at index i, both operands are asked for at i, which gives x[i] + y[i].
    // With a literal operand, x + 2 becomes x[i] + 2, because the literal ignores the index.
    static CompEvaluatorPtr GetEvaluator(CodeContext& c, const T& t, IndexArguments a) {
        return TermEvaluators::Make(c, t, a);
    }
};
template <>
struct TermCode<Terms::NumericMonoTerm> : OperandTermCode<Terms::NumericMonoTerm> {};
template <>
struct TermCode<Terms::NumericDiTerm> : OperandTermCode<Terms::NumericDiTerm> {};
template <>
struct TermCode<Terms::LogicalMonoTerm> : OperandTermCode<Terms::LogicalMonoTerm> {};
template <>
struct TermCode<Terms::LogicalDiTerm> : OperandTermCode<Terms::LogicalDiTerm> {};
template <>
struct TermCode<Terms::RelationTerm> : OperandTermCode<Terms::RelationTerm> {};
template <>
struct TermCode<Terms::InlineConditionTerm> : OperandTermCode<Terms::InlineConditionTerm> {};
template <>
struct TermCode<Terms::LambdaTerm> : OperandTermCode<Terms::LambdaTerm> {};
// A table lookup counts as an operand term too, so index arguments given to the lookup are handed
// to Make like those of an arithmetic term.
template <>
struct TermCode<Terms::TableFuncTerm> : OperandTermCode<Terms::TableFuncTerm> {};

// A term that reads a unit: that unit's evaluator, as a reference to it answers.
template <class T>
struct UnitReadTermCode {
    // The term adds nothing to the result: the evaluator comes from the unit it points at, so the
    // unit must already be set on the term when code is requested.
    static CompEvaluatorPtr GetEvaluator(CodeContext& c, const T& t) { return TermEvaluators::OfUnit(c, t.Unit(), {}); }
    // Indices are applied to the unit that is read, so an indexed request on the term equals the
    // same request on its unit.
    static CompEvaluatorPtr GetEvaluator(CodeContext& c, const T& t, IndexArguments a) {
        return TermEvaluators::OfUnit(c, t.Unit(), a);
    }
};
template <>
struct TermCode<Terms::InstanceTerm> : UnitReadTermCode<Terms::InstanceTerm> {};
template <>
struct TermCode<Terms::SubstituteTerm> : UnitReadTermCode<Terms::SubstituteTerm> {};

// A term that resolving replaces by hidden units, and an error carried as a term: never in a
// resolved system, so asking one for code is an invalid operation.
struct RefusedTermCode {
    // There is no return statement, so this relies on Refuse never returning. Taking the base
    // class CompTerm lets one plain struct serve every refused term without a template.
    static CompEvaluatorPtr GetEvaluator(CodeContext&, const CompTerm&) { TermEvaluators::Refuse(); }
    static CompEvaluatorPtr GetEvaluator(CodeContext&, const CompTerm&, IndexArguments) { TermEvaluators::Refuse(); }
};
// These empty specialisations let code that dispatches on the term class compile for the whole
// set, and they move the refusal to the moment such a term is actually asked for.
template <>
struct TermCode<Terms::FiniteTerm> : RefusedTermCode {};
template <>
struct TermCode<Terms::InitTerm> : RefusedTermCode {};
template <>
struct TermCode<Terms::ParamTerm> : RefusedTermCode {};
template <>
struct TermCode<Terms::ConstantTerm> : RefusedTermCode {};
template <>
struct TermCode<Terms::DiscreteTerm> : RefusedTermCode {};
template <>
struct TermCode<Terms::LetTerm> : RefusedTermCode {};
template <>
struct TermCode<Terms::IterantTerm> : RefusedTermCode {};
// The table term is refused, but TableExpr above has a full set of hooks: code for a table comes
// from the expression and not from the term. Time, result and polynomial terms follow the same
// pattern.
template <>
struct TermCode<Terms::TableTerm> : RefusedTermCode {};
template <>
struct TermCode<Terms::TimeTerm> : RefusedTermCode {};
template <>
struct TermCode<Terms::VariableTerm> : RefusedTermCode {};
// The kind tags are those of the NullaryExpr specialisations above. The expression with a given
// tag yields code, while the term with the same tag is refused.
template <>
struct TermCode<Terms::RunQuantityTerm<RunIndexKind>> : RefusedTermCode {};
template <>
struct TermCode<Terms::RunQuantityTerm<RunCountKind>> : RefusedTermCode {};
template <>
struct TermCode<Terms::ResultTerm> : RefusedTermCode {};
// An error term reaching this point raises the general refusal; the message it carries is not read
// here, as RefusedTermCode leaves its term parameter unused.
template <>
struct TermCode<Terms::ErrorMessageTerm> : RefusedTermCode {};
template <>
struct TermCode<Terms::NumericPolyTerm> : RefusedTermCode {};

}  // namespace Tarnwell::Lang::Computations::Generators
