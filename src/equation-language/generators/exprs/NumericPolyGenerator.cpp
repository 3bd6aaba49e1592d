#include "equation-language/generators/exprs/NumericPolyGenerator.h"

#include <vector>
#include "equation-language/generators/codes/FormulaCodes.h"

#include "equation-language/computations/exprs/NumericPolyExpr.h"
#include "equation-language/computations/types/CompType.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/GenerationChecks.h"
#include "equation-language/generators/TypeNames.h"
#include "equation-language/generators/exprs/ScalarGenerator.h"
#include "equation-language/generators/terms/OperatorCode.h"
#include "equation-language/generators/terms/TermEvaluators.h"

namespace Tarnwell::Lang::Computations::Generators {

namespace {

using Exprs::NumericPolyExpr;

const CompUnit& UnitOf(const NumericPolyExpr& expr) {
    CheckConsistency(expr.Unit() != nullptr, "an aggregate without its unit");
    return *expr.Unit();
}

// A lone array argument is aggregated over its elements.
bool OverArray(const NumericPolyExpr& expr) {
    return expr.Arguments().size() == 1 && CompType::IsArray(expr.Arguments()[0]->GetSignal().Type.get());
}

// The unit read through its field, in each kind.
class NumericPolyEvaluator final : public Evaluators::ScalarEvaluator {
public:
    NumericPolyEvaluator(CodeContext& ctx, const CompUnit& unit, IndexArguments index)
        : ctx_(ctx), unit_(unit), index_(index) {}

    const Code::Expr* EvaluateDouble() const override {
        return Indexed() ? ScalarGenerator::EvaluateDouble(ctx_.Arena(), index_, unit_)
                         : ScalarGenerator::EvaluateDouble(ctx_.Arena(), unit_);
    }
    const Code::Expr* EvaluateInteger() const override {
        return Indexed() ? ScalarGenerator::EvaluateInteger(ctx_.Arena(), index_, unit_)
                         : ScalarGenerator::EvaluateInteger(ctx_.Arena(), unit_);
    }
    const Code::Expr* EvaluateBoolean() const override {
        return Indexed() ? ScalarGenerator::EvaluateBoolean(ctx_.Arena(), index_, unit_)
                         : ScalarGenerator::EvaluateBoolean(ctx_.Arena(), unit_);
    }

private:
    bool Indexed() const { return !index_.empty() && IsArrayed(unit_); }

    CodeContext& ctx_;
    const CompUnit& unit_;
    IndexArguments index_;
};

// The statements that assign the aggregate to the unit's field.
void InnerEvaluator(CodeContext& ctx, const NumericPolyExpr& expr, StatementList& statements) {
    const CompUnit& unit = UnitOf(expr);
    if (IsArrayed(unit) || OverArray(expr)) ThrowNotGeneratedYet("aggregates over arrays");
    const CompType* type = UnitType(unit);
    std::vector<const Code::Expr*> values;
    values.reserve(expr.Arguments().size());
    for (const CompTermPtr& a : expr.Arguments())
        values.push_back(ScalarGenerator::EvaluateScalar(GetEvaluator(ctx, *a), type));
    const Code::Expr* value = NumericPolyGenerator::EvaluateSeq(ctx.Arena(), expr.Op(), values);
    statements.push_back(ctx.Arena().Assign(ScalarGenerator::GetField(ctx.Arena(), unit), value));
}

}  // namespace

const Code::Expr* NumericPolyGenerator::EvaluateNext(Code::CodeArena& arena, std::int32_t op, const Code::Expr* a,
                                                     const Code::Expr* b) {
    switch (op) {
    case 0: return Evaluators::OperatorCode::MathCall(arena, "Min", {a, b});
    case 1: return Evaluators::OperatorCode::MathCall(arena, "Max", {a, b});
    case 2:
    case 3: return arena.Binary(a, Code::BinaryOp::Add, b);
    case 4: return arena.Binary(a, Code::BinaryOp::Multiply, b);
    default: ThrowInvalidOperation();
    }
}

const Code::Expr* NumericPolyGenerator::EvaluateInit(Code::CodeArena& arena, std::int32_t op, const CompType* type) {
    const bool integer = CompType::IsInteger(type);
    auto limit = [&](std::string_view intField, std::string_view doubleField) {
        return integer ? arena.Field(arena.TypeReference(arena.Type(TypeNames::Int32)), intField)
                       : arena.Field(arena.TypeReference(arena.Type(TypeNames::Double)), doubleField);
    };
    switch (op) {
    case 0: return limit("MaxValue", "PositiveInfinity");
    case 1: return limit("MinValue", "NegativeInfinity");
    case 2:
    case 3: return arena.Int(0);
    case 4: return arena.Int(1);
    default: ThrowInvalidOperation();
    }
}

const Code::Expr* NumericPolyGenerator::EvaluateSeq(Code::CodeArena& arena, std::int32_t op,
                                                    std::span<const Code::Expr* const> values) {
    CheckConsistency(!values.empty(), "an aggregate without arguments");
    const Code::Expr* folded = values[0];
    for (std::size_t i = 1; i < values.size(); ++i) folded = EvaluateNext(arena, op, folded, values[i]);
    if (op != 2 || values.size() == 1) return folded;
    const Code::Expr* count =
        arena.Cast(arena.Type(TypeNames::Double), arena.Int(static_cast<std::int32_t>(values.size())));
    return arena.Binary(folded, Code::BinaryOp::Divide, count);
}

CompEvaluatorPtr ExprCode<NumericPolyExpr>::GetEvaluator(CodeContext& ctx, const NumericPolyExpr& expr) {
    return std::make_shared<NumericPolyEvaluator>(ctx, UnitOf(expr), IndexArguments{});
}

CompEvaluatorPtr ExprCode<NumericPolyExpr>::GetEvaluator(CodeContext& ctx, const NumericPolyExpr& expr,
                                                         IndexArguments arguments) {
    return std::make_shared<NumericPolyEvaluator>(ctx, UnitOf(expr), arguments);
}

void ExprCode<Exprs::NumericPolyExpr>::AddDeclaratorTo(CodeContext& ctx, const NumericPolyExpr& expr,
                                                       MemberList& members, CompMethod) {
    const CompUnit& unit = UnitOf(expr);
    if (IsArrayed(unit)) ThrowNotGeneratedYet("arrayed units");
    members.push_back(ctx.Arena().Field(Code::Access::Private, ScalarGenerator::GetPrototype(ctx.Arena(), unit),
                                        ScalarGenerator::GetName(unit)));
}

void ExprCode<Exprs::NumericPolyExpr>::AddInitiatorTo(CodeContext& ctx, const NumericPolyExpr& expr,
                                                      StatementList& statements, CompMethod) {
    InnerEvaluator(ctx, expr, statements);
}

void ExprCode<Exprs::NumericPolyExpr>::AddIteratorTo(CodeContext& ctx, const NumericPolyExpr& expr,
                                                     StatementList& statements, CompMethod, std::int32_t phase) {
    if (phase != 0 && CompType::IsDiscrete(UnitType(UnitOf(expr)))) return;
    InnerEvaluator(ctx, expr, statements);
}

void ExprCode<Exprs::NumericPolyExpr>::AddCorrectorTo(CodeContext& ctx, const NumericPolyExpr& expr,
                                                      StatementList& statements, CompMethod) {
    InnerEvaluator(ctx, expr, statements);
}

void ExprCode<Exprs::NumericPolyExpr>::AddValidatorTo(CodeContext&, const NumericPolyExpr& expr, StatementList&,
                                                      CompMethod) {
    if (IsArrayed(UnitOf(expr))) ThrowNotGeneratedYet("arrayed units");
}

}  // namespace Tarnwell::Lang::Computations::Generators
