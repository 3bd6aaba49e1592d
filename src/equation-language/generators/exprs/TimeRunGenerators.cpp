/*
 * Generates the simulation time as a field of a process class, and reads of the run count and run
 * index from the method's run argument. The time field is set from mint at the start and from t at
 * each iteration. All three values are read through one evaluator class, which is given a build
 * function and converts its result when another kind is asked for.
 */
#include "equation-language/generators/exprs/TimeRunGenerators.h"

#include "equation-language/computations/exprs/TimeExpr.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/GenerationChecks.h"
#include "equation-language/generators/TypeNames.h"
#include "equation-language/generators/codes/FormulaCodes.h"
#include "equation-language/generators/evaluators/ScalarConvert.h"
#include "equation-language/generators/exprs/ScalarGenerator.h"

namespace Tarnwell::Lang::Computations::Generators {

namespace {

namespace Convert = Evaluators::ScalarConvert;

const CompUnit& UnitOf(const Exprs::TimeExpr& expr) {
    // The check guards the dereference that follows, as the field's name is taken from this unit.
    CheckConsistency(expr.Unit() != nullptr, "the time without its unit");
    return *expr.Unit();
}

// A scalar value built in one kind, read in the others through the conversions.
class ConvertingEvaluator final : public Evaluators::ScalarEvaluator {
public:
    // There is no boolean member, so EvaluateBoolean converts in every case.
    enum class Native { Double, Integer };
    using Build = const Code::Expr* (*)(Code::CodeArena&, const void*);
    // The state is neither copied nor owned: what it points to must live as long as the evaluator.
    ConvertingEvaluator(CodeContext& ctx, Native native, Build build, const void* state)
        : ctx_(ctx), native_(native), build_(build), state_(state) {}

    const Code::Expr* EvaluateDouble() const override {
        return native_ == Native::Double ? Value() : Convert::ToDouble(ctx_.Arena(), Value());
    }
    const Code::Expr* EvaluateInteger() const override {
        return native_ == Native::Integer ? Value() : Convert::ToInteger(ctx_.Arena(), Value());
    }
    const Code::Expr* EvaluateBoolean() const override { return Convert::ToBoolean(ctx_.Arena(), Value()); }

private:
    // The expression is built again for each request and not kept.
    const Code::Expr* Value() const { return build_(ctx_.Arena(), state_); }

    CodeContext& ctx_;
    Native native_;
    Build build_;
    const void* state_;
};

const Code::Expr* TimeField(Code::CodeArena& arena, const void* unit) {
    // The cast is valid only if the state was made from a CompUnit pointer, as GetEvaluator for
    // the time does.
    return ScalarGenerator::GetField(arena, *static_cast<const CompUnit*>(unit));
}
// These two adapt the run generators to the Build signature and ignore the state, which is why
// null can be passed for it.
const Code::Expr* RunCount(Code::CodeArena& arena, const void*) { return RunCountGenerator::EvaluateInteger(arena); }
const Code::Expr* RunIndex(Code::CodeArena& arena, const void*) { return RunIndexGenerator::EvaluateInteger(arena); }

}  // namespace

CompEvaluatorPtr ExprCode<Exprs::TimeExpr>::GetEvaluator(CodeContext& ctx, const Exprs::TimeExpr& expr) {
    return std::make_shared<ConvertingEvaluator>(ctx, ConvertingEvaluator::Native::Double, &TimeField, &UnitOf(expr));
}

CompEvaluatorPtr ExprCode<Exprs::TimeExpr>::GetEvaluator(CodeContext& ctx, const Exprs::TimeExpr& expr,
                                                         IndexArguments) {
    // Time is one value for the whole process, so the index arguments are dropped.
    return GetEvaluator(ctx, expr);
}

void ExprCode<Exprs::TimeExpr>::AddDeclaratorTo(CodeContext& ctx, const Exprs::TimeExpr& expr, MemberList& members,
                                                CompMethod) {
    // The field is declared without asking about caching, unlike that of a formula unit.
    members.push_back(ctx.Arena().Field(Code::Access::Private, ctx.Arena().Type(TypeNames::Double),
                                        ScalarGenerator::GetName(UnitOf(expr))));
}

void ExprCode<Exprs::TimeExpr>::AddInitiatorTo(CodeContext& ctx, const Exprs::TimeExpr& expr, StatementList& statements,
                                               CompMethod) {
    Code::CodeArena& a = ctx.Arena();
    statements.push_back(a.Assign(ScalarGenerator::GetField(a, UnitOf(expr)), a.Field(a.This(), "mint")));
}

void ExprCode<Exprs::TimeExpr>::AddIteratorTo(CodeContext& ctx, const Exprs::TimeExpr& expr, StatementList& statements,
                                              CompMethod, std::int32_t) {
    Code::CodeArena& a = ctx.Arena();
    // The method and the phase are ignored, so t is copied in each pass for which this hook is
    // called.
    statements.push_back(a.Assign(ScalarGenerator::GetField(a, UnitOf(expr)), a.Field(a.This(), "t")));
}

// Correction leaves the time field as the iterator set it.
void ExprCode<Exprs::TimeExpr>::AddCorrectorTo(CodeContext&, const Exprs::TimeExpr&, StatementList&, CompMethod) {}

void ExprCode<Exprs::TimeExpr>::AddValidatorTo(CodeContext&, const Exprs::TimeExpr&, StatementList&, CompMethod) {}

const Code::Expr* RunCountGenerator::EvaluateInteger(Code::CodeArena& arena) {
    // The argument is found by its name, so the generated method in which this stands must have a
    // parameter called run.
    return arena.Property(arena.Argument("run"), "RunCount");
}

CompEvaluatorPtr RunCountGenerator::GetEvaluator(CodeContext& ctx) {
    return std::make_shared<ConvertingEvaluator>(ctx, ConvertingEvaluator::Native::Integer, &RunCount, nullptr);
}

const Code::Expr* RunIndexGenerator::EvaluateInteger(Code::CodeArena& arena) {
    return arena.Property(arena.Argument("run"), "RunIndex");
}

CompEvaluatorPtr RunIndexGenerator::GetEvaluator(CodeContext& ctx) {
    return std::make_shared<ConvertingEvaluator>(ctx, ConvertingEvaluator::Native::Integer, &RunIndex, nullptr);
}

}  // namespace Tarnwell::Lang::Computations::Generators
