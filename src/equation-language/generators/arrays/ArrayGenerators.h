#pragma once
#include <cstdint>
#include <vector>

#include "equation-language/computations/exprs/arrays/ArrayExpr.h"
#include "equation-language/computations/exprs/arrays/RangeExpr.h"
#include "equation-language/computations/exprs/arrays/VectorExpr.h"
#include "equation-language/generators/contract/CompCode.h"

// The units that keep arrays or bounds of their own: a vector literal keeps its elements in
// "var"+N, one statement per element; an index range keeps its bounds in "start"+N+"D" and
// "last"+N+"D". An array comprehension's result and index units keep nothing: they read the
// element unit and the loop variables.
namespace Tarnwell::Lang::Computations::Generators {

struct VectorGenerator {
    static const Code::Expr* GetField(CodeContext& context, const CompUnit& unit);
    // bool, int or double after the item type; InvalidOperationException for any other.
    static const Code::TypeRef* GetPrototype(CodeContext& context, const CompUnit& unit);
    static void AddCreatorTo(CodeContext& context, StatementList& statements, CompMethod method, const CompUnit& unit);
    // The element assignments, inside the space index's loops when the unit has one.
    static void AddEvaluatorTo(CodeContext& context, StatementList& statements, CompMethod method,
                               const CompUnit& unit, const Terms::VectorTerm& term);
    static void InnerEvaluator(CodeContext& context, StatementList& statements, CompMethod method,
                               const CompUnit& unit, const Terms::VectorTerm& term, IndexArguments outer);
    static const Code::Expr* EvaluateReference(CodeContext& context, IndexArguments arguments, const CompUnit& unit);
    static const Code::Expr* EvaluateDouble(CodeContext& context, IndexArguments arguments, const CompUnit& unit);
    static const Code::Expr* EvaluateInteger(CodeContext& context, IndexArguments arguments, const CompUnit& unit);
    static const Code::Expr* EvaluateBoolean(CodeContext& context, IndexArguments arguments, const CompUnit& unit);
    static const Code::Expr* EvaluateScalar(const CompEvaluator& evaluator, const CompType* itemType);
};

struct RangeGenerator {
    static const Code::Expr* GetStartReference(CodeContext& context, const Exprs::RangeExpr& expr);
    static const Code::Expr* GetLastReference(CodeContext& context, const Exprs::RangeExpr& expr);
    static const Code::Expr* GetStartReference(CodeContext& context, IndexArguments arguments,
                                               const Exprs::RangeExpr& expr);
    static const Code::Expr* GetLastReference(CodeContext& context, IndexArguments arguments,
                                              const Exprs::RangeExpr& expr);
    // With field set the field; clear, the bound's own expression.
    static const Code::Expr* GetStartExpression(CodeContext& context, const Exprs::RangeExpr& expr, bool field);
    static const Code::Expr* GetLastExpression(CodeContext& context, const Exprs::RangeExpr& expr, bool field);
    static const Code::Expr* GetStartExpression(CodeContext& context, IndexArguments arguments,
                                                const Exprs::RangeExpr& expr, bool field);
    static const Code::Expr* GetLastExpression(CodeContext& context, IndexArguments arguments,
                                               const Exprs::RangeExpr& expr, bool field);
};

// The code-generation members of the four expressions.
struct VectorExprCode {
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::VectorExpr& expr);
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::VectorExpr& expr,
                                         IndexArguments arguments);
    static void AddDeclaratorTo(CodeContext& context, const Exprs::VectorExpr& expr, MemberList& members,
                                CompMethod method);
    static void AddInitiatorTo(CodeContext& context, const Exprs::VectorExpr& expr, StatementList& statements,
                               CompMethod method);
    static void AddIteratorTo(CodeContext& context, const Exprs::VectorExpr& expr, StatementList& statements,
                              CompMethod method, std::int32_t phase);
    static void AddCorrectorTo(CodeContext& context, const Exprs::VectorExpr& expr, StatementList& statements,
                               CompMethod method);
    static void AddValidatorTo(CodeContext& context, const Exprs::VectorExpr& expr, StatementList& statements,
                               CompMethod method);
};

struct RangeExprCode {
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::RangeExpr& expr);
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::RangeExpr& expr,
                                         IndexArguments arguments);
    static void AddDeclaratorTo(CodeContext& context, const Exprs::RangeExpr& expr, MemberList& members,
                                CompMethod method);
    static void AddInitiatorTo(CodeContext& context, const Exprs::RangeExpr& expr, StatementList& statements,
                               CompMethod method);
    static void AddIteratorTo(CodeContext& context, const Exprs::RangeExpr& expr, StatementList& statements,
                              CompMethod method, std::int32_t phase);
    static void AddCorrectorTo(CodeContext& context, const Exprs::RangeExpr& expr, StatementList& statements,
                               CompMethod method);
    static void AddValidatorTo(CodeContext& context, const Exprs::RangeExpr& expr, StatementList& statements,
                               CompMethod method);
};

// The array's result: a subscript evaluator over the element unit; no members.
struct ArrayExprCode {
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::ArrayExpr& expr);
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::ArrayExpr& expr,
                                         IndexArguments arguments);
};

// An index unit: the loop variable of its dimension, inside the loops only.
struct ArrayIndexExprCode {
    // InvalidOperationException: an index value exists only inside the loops.
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::ArrayIndexExpr& expr);
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::ArrayIndexExpr& expr,
                                         IndexArguments arguments);
    // The bounds of its range.
    static CompEvaluatorPtr GetInnerEvaluator(CodeContext& context, const Exprs::ArrayIndexExpr& expr);
};

}  // namespace Tarnwell::Lang::Computations::Generators
