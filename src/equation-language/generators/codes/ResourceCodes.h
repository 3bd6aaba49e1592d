/*
 * Declares the code generation for creating resources, for statistics that a unit follows over the
 * run, and for reads made within a block computation. Creations share one template and block reads
 * another; the specialisations only tie expression or term types to them and hold no code of their
 * own. Term forms without a block read are marked as not supported.
 */
#pragma once
#include "equation-language/generators/contract/ExprCode.h"
#include "equation-language/computations/exprs/resources/CreateEntityExpr.h"
#include "equation-language/computations/exprs/resources/CreateStorageExpr.h"
#include "equation-language/computations/exprs/resources/ResourceStatisticExprs.h"
#include "equation-language/computations/terms/resources/CreateEntityTerm.h"
#include "equation-language/computations/terms/resources/CreateStorageTerm.h"
#include "equation-language/computations/terms/resources/ResourceStatisticTerms.h"
#include "equation-language/computations/terms/stats/StatisticsTerms.h"

// Code generation of queues, facilities, storages, match chains and their statistics.
namespace Tarnwell::Lang::Computations::Generators {

// The creation of a queue, facility, storage or match chain: a field that holds the resource's
// reference cell, filled in Initialize together with the run's action that creates the resource.
template <class X>
struct CreateResourceExprCode {
    // The result stands for the resource's reference cell, not for a number, so users ask it for a
    // queue, facility, storage or match chain reference.
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const X& expr);
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const X& expr, IndexArguments arguments);
    static void AddDeclaratorTo(CodeContext& context, const X& expr, MemberList& members, CompMethod method);
    // Relies on the field that AddDeclaratorTo adds; the two must agree on it for the same
    // expression.
    static void AddInitiatorTo(CodeContext& context, const X& expr, StatementList& statements, CompMethod method);
    // Empty for each phase: the cell is filled once at the start and the steps do not touch it.
    static void AddIteratorTo(CodeContext&, const X&, StatementList&, CompMethod, std::int32_t) {}
    static void AddCorrectorTo(CodeContext&, const X&, StatementList&, CompMethod) {}
    // Not empty like the two hooks above, so a creation still takes part in validation.
    static void AddValidatorTo(CodeContext& context, const X& expr, StatementList& statements, CompMethod method);
};
// Matched by the entity type, while the inherited hooks take a CreateQueueExpr; a
// NullaryExpr<QueueEntity> must therefore be usable as one. The same holds for the facility and
// match chain entries below.
template <>
struct ExprCode<Exprs::NullaryExpr<QueueEntity>> : CreateResourceExprCode<Exprs::CreateQueueExpr> {};
template <>
struct ExprCode<Exprs::NullaryExpr<FacilityEntity>> : CreateResourceExprCode<Exprs::CreateFacilityExpr> {};
template <>
struct ExprCode<Exprs::NullaryExpr<MatchChainEntity>> : CreateResourceExprCode<Exprs::CreateMatchChainExpr> {};
// A storage has its own expression type instead of a NullaryExpr, yet goes through the same hooks.
template <>
struct ExprCode<Exprs::CreateStorageExpr> : CreateResourceExprCode<Exprs::CreateStorageExpr> {};
// A statistic that a unit follows over the run: one field, its start value in Initialize and
// the library's read-out in phase 0 of Iterate.
template <ResourceStatistic Q>
struct ExprCode<Exprs::ResourceStatisticExprT<Q>> {
    // The statistic is part of the type, so each Q gets a separate set of functions and no choice
    // between statistics is left to run time.
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::ResourceStatisticExprT<Q>& expr);
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::ResourceStatisticExprT<Q>& expr,
                                         IndexArguments arguments);
    static void AddDeclaratorTo(CodeContext& context, const Exprs::ResourceStatisticExprT<Q>& expr,
                                MemberList& members, CompMethod method);
    static void AddInitiatorTo(CodeContext& context, const Exprs::ResourceStatisticExprT<Q>& expr,
                               StatementList& statements, CompMethod method);
    // The phase arrives as an argument, since the read-out belongs to phase 0 and the signature
    // alone does not limit the calls to it.
    static void AddIteratorTo(CodeContext& context, const Exprs::ResourceStatisticExprT<Q>& expr,
                              StatementList& statements, CompMethod method, std::int32_t phase);
    static void AddCorrectorTo(CodeContext& context, const Exprs::ResourceStatisticExprT<Q>& expr,
                               StatementList& statements, CompMethod method);
    static void AddValidatorTo(CodeContext& context, const Exprs::ResourceStatisticExprT<Q>& expr,
                               StatementList& statements, CompMethod method);
};
template <>
struct TermCode<Terms::CreateStorageTerm> : NotSupportedTermCode {};
// The reads of resources and statistics inside a block computation, at the point of the block.
template <class T>
struct BlockStatisticTermCode {
    // Only evaluators are needed here: a term is part of a larger formula and adds no field or
    // statement, so its read takes place where the block uses it.
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const T& term);
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const T& term, IndexArguments arguments);
};
// More specialised than the entry for any form F at the end, so the compiler prefers it. With
// StatisticForm::Block a statistic is read as a block term; with another form the same Q falls to
// the unsupported entry. Both must be declared before a use that would instantiate either.
template <ResourceStatistic Q>
struct TermCode<Terms::ResourceStatisticTermT<Q, StatisticForm::Block>>
    : BlockStatisticTermCode<Terms::ResourceStatisticTermT<Q, StatisticForm::Block>> {};
// The capacity is not a ResourceStatisticTermT, so the entry above does not cover it.
template <>
struct TermCode<Terms::StorageCapacityTerm> : BlockStatisticTermCode<Terms::StorageCapacityTerm> {};
// Names one kind instead of being open over the kind, so it does not extend to other empty
// statistics; the integer timing kind has its own entry below.
template <>
struct TermCode<Terms::EmptyStatsTermT<Terms::DoubleSamplingStatsKind>>
    : BlockStatisticTermCode<Terms::EmptyStatsTermT<Terms::DoubleSamplingStatsKind>> {};
template <>
struct TermCode<Terms::EmptyStatsTermT<Terms::IntegerTimingStatsKind>>
    : BlockStatisticTermCode<Terms::EmptyStatsTermT<Terms::IntegerTimingStatsKind>> {};
template <>
struct TermCode<Terms::IntegerTimingStatsAddTerm> : BlockStatisticTermCode<Terms::IntegerTimingStatsAddTerm> {};
// Covers whichever Kind is given. Creations get their code through the expression entries above,
// not as terms within a formula.
template <typename Kind>
struct TermCode<Terms::CreateEntityTerm<Kind>> : NotSupportedTermCode {};
// The fallback for forms other than Block. Removing the Block entry would not break the build here
// but would silently send block reads to this one.
template <ResourceStatistic Q, StatisticForm F>
struct TermCode<Terms::ResourceStatisticTermT<Q, F>> : NotSupportedTermCode {};

}  // namespace Tarnwell::Lang::Computations::Generators
