/*
 * Builds the generated code for a unit that holds a minimum, maximum, mean, sum or product. The
 * initiator, iterator and corrector hooks assign the unit's private field through Evaluate and
 * InnerEvaluator, and other terms read it back through NumericPolyEvaluator. Several arguments
 * become one folded expression, while a lone array argument becomes a start value, an accumulating
 * loop and, for the mean, a closing division. In the generated code the initiator's statements
 * have to run first, since only they create the arrays of an indexed unit that the later
 * assignments write into.
 */
#include "equation-language/generators/exprs/NumericPolyGenerator.h"

#include <vector>
#include "equation-language/generators/codes/FormulaCodes.h"

#include "equation-language/computations/exprs/NumericPolyExpr.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/types/CompType.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/GenerationChecks.h"
#include "equation-language/generators/TypeNames.h"
#include "equation-language/generators/exprs/ScalarGenerator.h"
#include "equation-language/generators/indices/IndexCode.h"
#include "equation-language/generators/terms/OperatorCode.h"
#include "equation-language/generators/terms/TermEvaluators.h"

namespace Tarnwell::Lang::Computations::Generators {

namespace {

using Exprs::NumericPolyExpr;

// The unit supplies the field's name, type and index, so its presence is checked here before the
// dereference.
const CompUnit& UnitOf(const NumericPolyExpr& expr) {
    CheckConsistency(expr.Unit() != nullptr, "an aggregate without its unit");
    return *expr.Unit();
}

// A lone array argument is aggregated over its elements.
bool OverArray(const NumericPolyExpr& expr) {
    // The size test comes first, so the first argument is not read from an empty list. An array
    // among several arguments does not count and takes the folding path.
    return expr.Arguments().size() == 1 && CompType::IsArray(expr.Arguments()[0]->GetSignal().Type.get());
}

// The unit read through its field, in each kind.
class NumericPolyEvaluator final : public Evaluators::ScalarEvaluator {
public:
    NumericPolyEvaluator(CodeContext& ctx, const CompUnit& unit, IndexArguments index)
        : ctx_(ctx), unit_(unit), index_(ctx.Arena().List<Code::Expr>(index)) {}

    // The three reads differ only in the kind they ask for; a sum stored as an integer and read
    // here is converted to double by ScalarGenerator.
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
    // Both conditions are needed. Index arguments given for a unit without an index are ignored
    // and the field is read whole, because the indexed reads of ScalarGenerator accept arrayed
    // units only.
    bool Indexed() const { return !index_.empty() && IsArrayed(unit_); }

    // Context and unit are held by reference, so both must outlive the evaluator, which is handed
    // out as a shared pointer.
    CodeContext& ctx_;
    const CompUnit& unit_;
    IndexArguments index_;
};

// The statements that assign the aggregate to the unit's field, or to its element at index.
void InnerEvaluator(CodeContext& ctx, const NumericPolyExpr& expr, StatementList& statements, IndexArguments index) {
    Code::CodeArena& a = ctx.Arena();
    const CompUnit& unit = UnitOf(expr);
    const CompType* type = UnitType(unit);
    // Builds the reference anew at each call, since the array path needs it both as the assigned
    // side and as an operand.
    const auto target = [&] {
        return index.empty() ? ScalarGenerator::GetField(a, unit) : ScalarGenerator::EvaluateReference(a, index, unit);
    };
    // Arguments are evaluated at the same index as the target, so each element of an arrayed unit
    // is aggregated from its own argument values.
    const auto evaluator = [&](const CompTerm& argument) {
        return index.empty() ? GetEvaluator(ctx, argument) : GetEvaluator(ctx, argument, index);
    };
    // Each argument is read in the unit's kind before folding. A sum of x, y and z becomes the
    // single statement field = (x + y) + z, with no start value.
    if (!OverArray(expr)) {
        std::vector<const Code::Expr*> values;
        values.reserve(expr.Arguments().size());
        for (const CompTermPtr& argument : expr.Arguments())
            values.push_back(ScalarGenerator::EvaluateScalar(evaluator(*argument), type));
        statements.push_back(a.Assign(target(), NumericPolyGenerator::EvaluateSeq(a, expr.Op(), values)));
        return;
    }
    // Over the elements of one array: loops over its own dimensions inside the caller's loops.
    const CompTermPtr& argument = expr.Arguments()[0];
    // OverArray has already found an array type; the cast is needed to reach its index, which
    // drives the loops.
    const auto* arrayType = dynamic_cast<const Types::ArrayType*>(argument->GetSignal().Type.get());
    CheckConsistency(arrayType != nullptr && arrayType->Index() != nullptr, "an aggregate over an array without index");
    const Indices::IndexCode array(a, *arrayType->Index());
    Indices::LoopNest nest = array.LoopSubIterator();
    // The caller's index is applied first, by the evaluator helper, and the array's own loop
    // variables subscript the result. The argument's evaluator must therefore be a subscript
    // evaluator.
    const CompEvaluatorPtr element =
        Evaluators::EvaluatorAs<Evaluators::SubscriptEvaluator>(evaluator(*argument)).EvaluateSubscript(nest.Index);
    nest.Body.push_back(a.Assign(
        target(), NumericPolyGenerator::EvaluateNext(a, expr.Op(), target(), ScalarGenerator::EvaluateScalar(element, type))));
    // The start value goes in ahead of the loops, because the first pass already reads the field;
    // without it a step would accumulate on top of the previous value. A sum over 2, 5 and 1 takes
    // the field through 0, 2, 7 and 8.
    statements.push_back(a.Assign(target(), NumericPolyGenerator::EvaluateInit(a, expr.Op(), type)));
    nest.AppendTo(a, statements);
    // For the mean the loops have left only the sum, so it is divided once after them: 2, 5 and 8
    // give 15 / 3 = 5. The cast of the count keeps this from being an integer division.
    if (expr.Op() == 2)
        statements.push_back(a.Assign(target(), a.Binary(target(), Code::BinaryOp::Divide,
                                                         a.Cast(a.Type(TypeNames::Double), array.EvaluateSubCount()))));
}

// The aggregate of every element of an arrayed unit (its arrays created first when create is set),
// or of the unit itself.
void Evaluate(CodeContext& ctx, const NumericPolyExpr& expr, StatementList& statements, bool create) {
    const CompUnit& unit = UnitOf(expr);
    const CompIndex* index = unit.Space()->Index();
    // A unit without an index holds one value, and the empty index list makes InnerEvaluator
    // assign the field itself.
    if (!index) {
        InnerEvaluator(ctx, expr, statements, {});
        return;
    }
    const Indices::IndexCode code(ctx.Arena(), *index);
    // The initiating loop is given the field and its element type because it also creates the
    // arrays; the iterating loop relies on them being there.
    Indices::LoopNest nest = create ? code.LoopInitiator(ScalarGenerator::GetField(ctx.Arena(), unit),
                                                         ScalarGenerator::GetPrototype(ctx.Arena(), unit))
                                    : code.LoopIterator();
    // The nest's body has to be filled before AppendTo places the nest among the caller's
    // statements.
    InnerEvaluator(ctx, expr, nest.Body, nest.Index);
    nest.AppendTo(ctx.Arena(), statements);
}

}  // namespace

// The mean adds just as the sum does and is divided only at the end by the callers. Averaging at
// each step would go wrong: 2, 4 and 9 would give 3 and then 6 instead of 5.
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

// Each start value is neutral for its operation, so the first element passes through unchanged:
// Min(MaxValue, 7) is 7. Over an array without elements, a minimum, maximum, sum or product keeps
// this value.
const Code::Expr* NumericPolyGenerator::EvaluateInit(Code::CodeArena& arena, std::int32_t op, const CompType* type) {
    const bool integer = CompType::IsInteger(type);
    // Int32 has no infinities, so integers start from the type's extreme values instead.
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
    // Folds to the left: a minimum of p, q and r becomes Min(Min(p, q), r).
    for (std::size_t i = 1; i < values.size(); ++i) folded = EvaluateNext(arena, op, folded, values[i]);
    // Only a mean of two or more values goes on to the division. For 3 and 4 it gives 7 / 2.0 =
    // 3.5, where an integer division would give 3.
    if (op != 2 || values.size() == 1) return folded;
    const Code::Expr* count =
        arena.Cast(arena.Type(TypeNames::Double), arena.Int(static_cast<std::int32_t>(values.size())));
    return arena.Binary(folded, Code::BinaryOp::Divide, count);
}

// Reading refers to the stored field, so a use does not compute the aggregate again; it sees what
// the last executed assignment left.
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
    const Code::TypeRef* type = ScalarGenerator::GetPrototype(ctx.Arena(), unit);
    // An indexed unit's field is an array of the scalar type, matching the arrays that the
    // initiator creates.
    if (const CompIndex* index = unit.Space()->Index()) type = Indices::IndexCode(ctx.Arena(), *index).ArrayType(type);
    members.push_back(ctx.Arena().Field(Code::Access::Private, type, ScalarGenerator::GetName(unit)));
}

void ExprCode<Exprs::NumericPolyExpr>::AddInitiatorTo(CodeContext& ctx, const NumericPolyExpr& expr,
                                                      StatementList& statements, CompMethod) {
    Evaluate(ctx, expr, statements, true);
}

void ExprCode<Exprs::NumericPolyExpr>::AddIteratorTo(CodeContext& ctx, const NumericPolyExpr& expr,
                                                     StatementList& statements, CompMethod, std::int32_t phase) {
    // A discrete unit is assigned in phase 0 only, while other units are computed again in each
    // phase.
    if (phase != 0 && CompType::IsDiscrete(UnitType(UnitOf(expr)))) return;
    Evaluate(ctx, expr, statements, false);
}

void ExprCode<Exprs::NumericPolyExpr>::AddCorrectorTo(CodeContext& ctx, const NumericPolyExpr& expr,
                                                      StatementList& statements, CompMethod) {
    // Unlike the iterator, this does not look at the type, so discrete units are assigned here as
    // well.
    Evaluate(ctx, expr, statements, false);
}

void ExprCode<Exprs::NumericPolyExpr>::AddValidatorTo(CodeContext& ctx, const NumericPolyExpr& expr,
                                                      StatementList& statements, CompMethod) {
    const CompUnit& unit = UnitOf(expr);
    const CompIndex* index = unit.Space()->Index();
    // The checks concern the field's array against its index, so a unit without an index adds
    // none.
    if (!index) return;
    const StatementList checks =
        Indices::IndexCode(ctx.Arena(), *index).ValidateIndex(ScalarGenerator::GetField(ctx.Arena(), unit));
    statements.insert(statements.end(), checks.begin(), checks.end());
}

}  // namespace Tarnwell::Lang::Computations::Generators
