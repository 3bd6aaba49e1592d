
/*
 * Generates a lookup table as three private arrays of doubles, filled where they are declared from
 * the expression's Xs, Ys and Slopes. Other terms reach them through LookupEvaluator, which either
 * hands out the X and Y arrays or builds a call of Interpolate over all three and one argument.
 * Declaration and use are tied together only by the field prefixes tableX, tableY and tableK, so
 * these must be changed in both places.
 */
#include <vector>
#include "equation-language/generators/codes/FormulaCodes.h"

#include "equation-language/computations/exceptions/CompException.h"
#include "equation-language/computations/exprs/tables/TableExpr.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/GenerationChecks.h"
#include "equation-language/generators/TypeNames.h"
#include "equation-language/generators/exprs/ScalarGenerator.h"
#include "equation-language/generators/terms/OperatorCode.h"

namespace Tarnwell::Lang::Computations::Generators {

namespace {

using Exprs::TableExpr;

const CompUnit& UnitOf(const TableExpr& expr) {
    CheckConsistency(expr.Unit() != nullptr, "a table without its unit");
    return *expr.Unit();
}

// The prefix has to be one that AddDeclaratorTo declares, as nothing here checks that the field
// exists.
const Code::Expr* TableField(Code::CodeArena& arena, std::string_view prefix, const TableExpr& expr) {
    return arena.Field(arena.This(), UnitName(prefix, UnitOf(expr)));
}

// One object serves both uses of a table: as a function applied to an argument, and as a pair of
// arrays for code that wants the points themselves.
class LookupEvaluator final : public Evaluators::FunctionEvaluator, public Evaluators::TableEvaluator {
public:
    LookupEvaluator(CodeContext& ctx, const TableExpr& expr) : ctx_(ctx), expr_(expr) {}

    const Code::Expr* EvaluateTableX() const override { return TableField(ctx_.Arena(), "tableX", expr_); }
    const Code::Expr* EvaluateTableY() const override { return TableField(ctx_.Arena(), "tableY", expr_); }
    const Code::Expr* EvaluateFunction(std::span<const Evaluators::ScalarEvaluator* const> arguments) const override {
        // The count is tested before the first argument is read, so an empty list raises the
        // exception just as two arguments do.
        if (arguments.size() != 1)
            throw Exceptions::InvalidExprException(expr_.Self(), "The table function must have one scalar parameter");
        Code::CodeArena& a = ctx_.Arena();
        // The argument is asked for as a double whatever its own kind, like the values in the
        // arrays.
        return Evaluators::OperatorCode::BuiltInCall(a, "Interpolate",
                                                     {TableField(a, "tableX", expr_), TableField(a, "tableY", expr_),
                                                      TableField(a, "tableK", expr_), arguments[0]->EvaluateDouble()});
    }

private:
    // Both are references, so the context and the expression must outlive the evaluator.
    CodeContext& ctx_;
    const TableExpr& expr_;
};

const Code::Member* TableMember(Code::CodeArena& arena, std::string_view prefix, const TableExpr& expr,
                                const std::vector<double>& values) {
    std::vector<const Code::Expr*> items;
    items.reserve(values.size());
    // Each number becomes a literal, which fixes the table when the code is generated: values 0, 1
    // and 2.5 give an initialiser of three doubles in that order.
    for (double v : values) items.push_back(arena.Double(v));
    const Code::TypeRef* element = arena.Type(TypeNames::Double);
    return arena.Field(Code::Access::Private, arena.ArrayOf(element), UnitName(prefix, UnitOf(expr)),
                       arena.NewArray(element, arena.List<Code::Expr>(items)));
}

}  // namespace

CompEvaluatorPtr ExprCode<TableExpr>::GetEvaluator(CodeContext& ctx, const TableExpr& expr) {
    return std::make_shared<LookupEvaluator>(ctx, expr);
}

// The index arguments are not used, because a table has one set of arrays per unit and each
// element of an indexed term reads the same one.
CompEvaluatorPtr ExprCode<TableExpr>::GetEvaluator(CodeContext& ctx, const TableExpr& expr, IndexArguments) {
    return std::make_shared<LookupEvaluator>(ctx, expr);
}

void ExprCode<Exprs::TableExpr>::AddDeclaratorTo(CodeContext& ctx, const TableExpr& expr, MemberList& members,
                                                 CompMethod) {
    members.push_back(TableMember(ctx.Arena(), "tableX", expr, expr.Xs()));
    members.push_back(TableMember(ctx.Arena(), "tableY", expr, expr.Ys()));
    // The slopes come ready from the expression, so the generated class does not have to derive
    // them from the points.
    members.push_back(TableMember(ctx.Arena(), "tableK", expr, expr.Slopes()));
}

// The table is fixed: its fields are initialised where they are declared.
void ExprCode<TableExpr>::AddInitiatorTo(CodeContext&, const TableExpr&, StatementList&, CompMethod) {}
void ExprCode<TableExpr>::AddIteratorTo(CodeContext&, const TableExpr&, StatementList&, CompMethod, std::int32_t) {}
void ExprCode<TableExpr>::AddCorrectorTo(CodeContext&, const TableExpr&, StatementList&, CompMethod) {}
void ExprCode<TableExpr>::AddValidatorTo(CodeContext&, const TableExpr&, StatementList&, CompMethod) {}

}  // namespace Tarnwell::Lang::Computations::Generators
