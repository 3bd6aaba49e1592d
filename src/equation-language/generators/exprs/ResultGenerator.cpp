/*
 * Produces the generated code that hands a unit's value to the run's results. The initiator fills
 * the unit's result field with a reference obtained from CreateResultRef, and the iterator and
 * corrector call WriteValue on it with the term's current value. The hooks at the end of the file
 * act only when the expression has a result space and then pass on to the ResultGenerator
 * functions, which filter by the unit's type. Declaration, creation and writing must keep agreeing
 * on that filter and on the field name, or the generated code would use a field that was not
 * declared.
 */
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
#include "equation-language/generators/indices/IndexCode.h"
#include "equation-language/generators/terms/TermEvaluators.h"

namespace Tarnwell::Lang::Computations::Generators {

namespace {

using Exprs::ResultExpr;

// The term's value in the result's kind.
const Code::Expr* EvaluateResult(CodeContext& ctx, const CompUnit& unit, const CompTerm& term, IndexArguments index) {
    const CompType* t = UnitType(unit);
    CompEvaluatorPtr e = index.empty() ? GetEvaluator(ctx, term) : GetEvaluator(ctx, term, index);
    // Scalars are read as double to match the double result reference that GetResultPrototype
    // chooses for them.
    if (CompType::IsScalar(t)) return Evaluators::EvaluatorAs<Evaluators::ScalarEvaluator>(e).EvaluateDouble();
    // Scalars have returned already, so this admits queues, facilities, storages and the
    // statistics, which are passed as references of their own type.
    if (ResultGenerator::CanBeDefined(t)) return TermExprGenerator::EvaluateReference(e, t);
    ThrowInvalidOperation();
}

// The hooks ask for the unit only after finding a result space, so an expression without one may
// lack its unit.
const CompUnit& UnitOf(const ResultExpr& expr) {
    CheckConsistency(expr.Unit() != nullptr, "a result without its unit");
    return *expr.Unit();
}

// The result field, or its element at index.
const Code::Expr* Target(Code::CodeArena& a, const CompUnit& unit, IndexArguments index) {
    // A non-empty index is valid only for an arrayed unit, as the space's index is dereferenced
    // here. The callers take it from a loop nest over that same index.
    const Code::Expr* field = ResultGenerator::GetResultField(a, unit);
    return index.empty() ? field : Indices::IndexCode(a, *unit.Space()->Index()).ApplyIndex(index, field);
}

// The outcome switches the output on or off: the cast gives null for a space of another kind, and
// for no space at all, and the hooks then add nothing.
const Spaces::IResultSpace* ResultSpaceOf(const ResultExpr& expr) {
    return dynamic_cast<const Spaces::IResultSpace*>(expr.ResultSpace());
}

}  // namespace

// The declarator, initiator and validator share this test, so a unit has either a field, its
// creation and its checks, or none of them.
bool ResultGenerator::CanBeDefined(const CompType* t) {
    return CompType::IsScalar(t) || CompType::IsQueue(t) || CompType::IsFacility(t) || CompType::IsStorage(t) ||
           CanBeIterated(t);
}

// CanBeDefined includes this set, so each type written per step also has a declared field. Queues,
// facilities and storages are left out: their reference is created once and no WriteValue call
// follows.
bool ResultGenerator::CanBeIterated(const CompType* t) {
    return CompType::IsScalar(t) || CompType::IsIntegerSamplingStats(t) || CompType::IsDoubleSamplingStats(t) ||
           CompType::IsIntegerTimingStats(t) || CompType::IsDoubleTimingStats(t);
}

// The prefix differs from the one ScalarGenerator uses, which keeps a unit's result field apart
// from its value field.
std::string ResultGenerator::GetResultName(const CompUnit& unit) { return UnitName("res", unit); }

const Code::Expr* ResultGenerator::GetResultField(Code::CodeArena& arena, const CompUnit& unit) {
    return arena.Field(arena.This(), GetResultName(unit));
}

// Needs a branch for each type that CanBeDefined accepts, because the declarator and the initiator
// call it right after that test. A type added there but not here would end in the invalid
// operation.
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
    // A unit of another type is passed over without an error and gets no result field.
    if (!CanBeDefined(t)) return;
    const Code::TypeRef* type = GetResultPrototype(ctx.Arena(), t);
    if (const CompIndex* index = unit.Space()->Index()) type = Indices::IndexCode(ctx.Arena(), *index).ArrayType(type);
    members.push_back(ctx.Arena().Field(Code::Access::Private, type, GetResultName(unit)));
}

void ResultGenerator::AddInitiatorTo(CodeContext& ctx, StatementList& statements, CompMethod, const CompUnit& unit,
                                     const CompTerm& term, std::string_view resultName) {
    if (!CanBeDefined(UnitType(unit))) return;
    Code::CodeArena& a = ctx.Arena();
    // Emits, for the field or one element, the assignment field = run.CreateResultRef(name,
    // source). The generated method must therefore have an argument named run.
    const auto inner = [&](StatementList& body, IndexArguments index, const Code::Expr* name) {
        const Code::Expr* source = EvaluateResult(ctx, unit, term, index);
        body.push_back(a.Assign(Target(a, unit, index), a.Invoke(a.Argument("run"), "CreateResultRef", {name, source})));
    };
    const CompIndex* index = unit.Space()->Index();
    if (!index) {
        inner(statements, {}, a.String(resultName));
        return;
    }
    // Every element is named like the variable followed by its index values in brackets.
    const Indices::IndexCode code(a, *index);
    // The initiating loop is required here, since the arrays of references must exist before the
    // body assigns their elements.
    Indices::LoopNest nest = code.LoopInitiator(GetResultField(a, unit), GetResultPrototype(a, UnitType(unit)));
    // The name is built as an expression rather than a fixed string, because the index values are
    // known only while the generated loops run.
    inner(nest.Body, nest.Index, code.ApplyStringIndex(nest.Index, a.String(resultName)));
    nest.AppendTo(a, statements);
}

void ResultGenerator::AddIteratorTo(CodeContext& ctx, StatementList& statements, CompMethod, int phase,
                                    const CompUnit& unit, const CompTerm& term) {
    // Values are written in phase 0 only, so a step with several phases does not write the same
    // result repeatedly from here.
    if (!CanBeIterated(UnitType(unit)) || phase != 0) return;
    Code::CodeArena& a = ctx.Arena();
    const auto inner = [&](StatementList& body, IndexArguments index) {
        const Code::Expr* source = EvaluateResult(ctx, unit, term, index);
        // The call stands as a statement of its own. It relies on the generated method having an
        // argument named point, which goes along with the value.
        body.push_back(a.Eval(a.Invoke(Target(a, unit, index), "WriteValue", {source, a.Argument("point")})));
    };
    const CompIndex* index = unit.Space()->Index();
    if (!index) {
        inner(statements, {});
        return;
    }
    // The arrays of references were created by the initiator's code, so this loop only visits
    // them.
    Indices::LoopNest nest = Indices::IndexCode(a, *index).LoopIterator();
    inner(nest.Body, nest.Index);
    nest.AppendTo(a, statements);
}

void ResultGenerator::AddValidatorTo(CodeContext& ctx, StatementList& statements, CompMethod, const CompUnit& unit) {
    // The type is tested first because a unit that fails it has no result field to check.
    if (!CanBeDefined(UnitType(unit))) return;
    const CompIndex* index = unit.Space()->Index();
    if (!index) return;
    const StatementList checks =
        Indices::IndexCode(ctx.Arena(), *index).ValidateIndex(GetResultField(ctx.Arena(), unit));
    statements.insert(statements.end(), checks.begin(), checks.end());
}

// A result expression stores no value of its own, so reads of it go straight to the term; the
// result field is used for output alone.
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
    // Here the space is more than a condition: it supplies the name under which the reference is
    // created.
    if (const Spaces::IResultSpace* space = ResultSpaceOf(expr))
        ResultGenerator::AddInitiatorTo(ctx, statements, method, UnitOf(expr), *expr.Term(), space->GetResultName());
}

void ExprCode<Exprs::ResultExpr>::AddIteratorTo(CodeContext& ctx, const ResultExpr& expr, StatementList& statements,
                                                CompMethod method, int phase) {
    // The phase is passed on untested, as AddIteratorTo decides on it.
    if (ResultSpaceOf(expr)) ResultGenerator::AddIteratorTo(ctx, statements, method, phase, UnitOf(expr), *expr.Term());
}

void ExprCode<Exprs::ResultExpr>::AddCorrectorTo(CodeContext& ctx, const ResultExpr& expr, StatementList& statements,
                                                 CompMethod method) {
    // With phase 0 AddIteratorTo does not return early, so the corrector emits the same WriteValue
    // calls as the iterator's first phase.
    if (ResultSpaceOf(expr) && ResultGenerator::CanBeIterated(UnitType(UnitOf(expr))))
        ResultGenerator::AddIteratorTo(ctx, statements, method, 0, UnitOf(expr), *expr.Term());
}

void ExprCode<Exprs::ResultExpr>::AddValidatorTo(CodeContext& ctx, const ResultExpr& expr, StatementList& statements,
                                                 CompMethod method) {
    if (ResultSpaceOf(expr)) ResultGenerator::AddValidatorTo(ctx, statements, method, UnitOf(expr));
}

}  // namespace Tarnwell::Lang::Computations::Generators
