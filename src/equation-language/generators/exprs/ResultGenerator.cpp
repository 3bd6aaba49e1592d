#include "equation-language/generators/exprs/ResultGenerator.h"

#include "equation-language/computations/exprs/ResultExpr.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/spaces/ResultSpaces.h"
#include "equation-language/computations/types/CompType.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/GenerationChecks.h"
#include "equation-language/generators/TypeNames.h"
#include "equation-language/generators/codes/FormulaCodes.h"
#include "equation-language/generators/exprs/ScalarGenerator.h"
#include "equation-language/generators/exprs/TermExprGenerator.h"
#include "equation-language/generators/terms/TermEvaluators.h"

namespace Tarnwell::Lang::Computations::Generators {

namespace {

using Exprs::ResultExpr;

// The term's value in the result's kind.
const Code::Expr* EvaluateResult(CodeContext& ctx, const CompUnit& unit, const CompTerm& term) {
    const CompType* t = UnitType(unit);
    CompEvaluatorPtr e = GetEvaluator(ctx, term);
    if (CompType::IsScalar(t)) return Evaluators::EvaluatorAs<Evaluators::ScalarEvaluator>(e).EvaluateDouble();
    if (ResultGenerator::CanBeDefined(t)) return TermExprGenerator::EvaluateReference(e, t);
    ThrowInvalidOperation();
}

const CompUnit& UnitOf(const ResultExpr& expr) {
    CheckConsistency(expr.Unit() != nullptr, "a result without its unit");
    return *expr.Unit();
}

const Spaces::IResultSpace* ResultSpaceOf(const ResultExpr& expr) {
    return dynamic_cast<const Spaces::IResultSpace*>(expr.ResultSpace());
}

}  // namespace

bool ResultGenerator::CanBeDefined(const CompType* t) {
    return CompType::IsScalar(t) || CompType::IsQueue(t) || CompType::IsFacility(t) || CompType::IsStorage(t) ||
           CanBeIterated(t);
}

bool ResultGenerator::CanBeIterated(const CompType* t) {
    return CompType::IsScalar(t) || CompType::IsIntegerSamplingStats(t) || CompType::IsDoubleSamplingStats(t) ||
           CompType::IsIntegerTimingStats(t) || CompType::IsDoubleTimingStats(t);
}

std::string ResultGenerator::GetResultName(const CompUnit& unit) { return UnitName("res", unit); }

const Code::Expr* ResultGenerator::GetResultField(Code::CodeArena& arena, const CompUnit& unit) {
    return arena.Field(arena.This(), GetResultName(unit));
}

const Code::TypeRef* ResultGenerator::GetResultPrototype(Code::CodeArena& arena, const CompType* t) {
    namespace N = TypeNames;
    if (CompType::IsScalar(t)) return arena.Type(N::SimulationResultDoubleRef);
    if (CompType::IsQueue(t)) return arena.Type(N::SimulationResultQueueRef);
    if (CompType::IsFacility(t)) return arena.Type(N::SimulationResultDictionaryFacilityRef);
    if (CompType::IsStorage(t)) return arena.Type(N::SimulationResultStorageRef);
    if (CompType::IsIntegerSamplingStats(t)) return arena.Type(N::SimulationResultIntegerSamplingStatsRef);
    if (CompType::IsDoubleSamplingStats(t)) return arena.Type(N::SimulationResultDoubleSamplingStatsRef);
    if (CompType::IsIntegerTimingStats(t)) return arena.Type(N::SimulationResultIntegerTimingStatsRef);
    if (CompType::IsDoubleTimingStats(t)) return arena.Type(N::SimulationResultDoubleTimingStatsRef);
    ThrowInvalidOperation();
}

void ResultGenerator::AddDeclaratorTo(CodeContext& ctx, MemberList& members, CompMethod, const CompUnit& unit) {
    const CompType* t = UnitType(unit);
    if (!CanBeDefined(t)) return;
    if (IsArrayed(unit)) ThrowNotGeneratedYet("arrayed units");
    members.push_back(
        ctx.Arena().Field(Code::Access::Private, GetResultPrototype(ctx.Arena(), t), GetResultName(unit)));
}

void ResultGenerator::AddInitiatorTo(CodeContext& ctx, StatementList& statements, CompMethod, const CompUnit& unit,
                                     const CompTerm& term, std::string_view resultName) {
    if (!CanBeDefined(UnitType(unit))) return;
    if (IsArrayed(unit)) ThrowNotGeneratedYet("arrayed units");
    Code::CodeArena& a = ctx.Arena();
    const Code::Expr* name = a.String(resultName);
    const Code::Expr* source = EvaluateResult(ctx, unit, term);
    statements.push_back(
        a.Assign(GetResultField(a, unit), a.Invoke(a.Argument("run"), "CreateResultRef", {name, source})));
}

void ResultGenerator::AddIteratorTo(CodeContext& ctx, StatementList& statements, CompMethod, int phase,
                                    const CompUnit& unit, const CompTerm& term) {
    if (!CanBeIterated(UnitType(unit)) || phase != 0) return;
    if (IsArrayed(unit)) ThrowNotGeneratedYet("arrayed units");
    Code::CodeArena& a = ctx.Arena();
    const Code::Expr* source = EvaluateResult(ctx, unit, term);
    statements.push_back(a.Eval(a.Invoke(GetResultField(a, unit), "WriteValue", {source, a.Argument("point")})));
}

void ResultGenerator::AddValidatorTo(CodeContext&, StatementList&, CompMethod, const CompUnit& unit) {
    if (!CanBeDefined(UnitType(unit))) return;
    if (IsArrayed(unit)) ThrowNotGeneratedYet("arrayed units");
}

CompEvaluatorPtr ExprCode<ResultExpr>::GetEvaluator(CodeContext& ctx, const ResultExpr& expr) {
    return Computations::GetEvaluator(ctx, *expr.Term());
}

CompEvaluatorPtr ExprCode<ResultExpr>::GetEvaluator(CodeContext& ctx, const ResultExpr& expr,
                                                    IndexArguments arguments) {
    return Computations::GetEvaluator(ctx, *expr.Term(), arguments);
}

void ExprCode<Exprs::ResultExpr>::AddDeclaratorTo(CodeContext& ctx, const ResultExpr& expr, MemberList& members,
                                                  CompMethod method) {
    if (ResultSpaceOf(expr)) ResultGenerator::AddDeclaratorTo(ctx, members, method, UnitOf(expr));
}

void ExprCode<Exprs::ResultExpr>::AddInitiatorTo(CodeContext& ctx, const ResultExpr& expr, StatementList& statements,
                                                 CompMethod method) {
    if (const Spaces::IResultSpace* space = ResultSpaceOf(expr))
        ResultGenerator::AddInitiatorTo(ctx, statements, method, UnitOf(expr), *expr.Term(), space->GetResultName());
}

void ExprCode<Exprs::ResultExpr>::AddIteratorTo(CodeContext& ctx, const ResultExpr& expr, StatementList& statements,
                                                CompMethod method, int phase) {
    if (ResultSpaceOf(expr)) ResultGenerator::AddIteratorTo(ctx, statements, method, phase, UnitOf(expr), *expr.Term());
}

void ExprCode<Exprs::ResultExpr>::AddCorrectorTo(CodeContext& ctx, const ResultExpr& expr, StatementList& statements,
                                                 CompMethod method) {
    if (ResultSpaceOf(expr) && ResultGenerator::CanBeIterated(UnitType(UnitOf(expr))))
        ResultGenerator::AddIteratorTo(ctx, statements, method, 0, UnitOf(expr), *expr.Term());
}

void ExprCode<Exprs::ResultExpr>::AddValidatorTo(CodeContext& ctx, const ResultExpr& expr, StatementList& statements,
                                                 CompMethod method) {
    if (ResultSpaceOf(expr)) ResultGenerator::AddValidatorTo(ctx, statements, method, UnitOf(expr));
}

}  // namespace Tarnwell::Lang::Computations::Generators
