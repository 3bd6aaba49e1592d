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

template <>
struct ExprCode<Exprs::NullaryExpr<QueueEntity>> : NotSupportedExprCode {};
template <>
struct ExprCode<Exprs::NullaryExpr<FacilityEntity>> : NotSupportedExprCode {};
template <>
struct ExprCode<Exprs::NullaryExpr<MatchChainEntity>> : NotSupportedExprCode {};
template <>
struct ExprCode<Exprs::CreateStorageExpr> : NotSupportedExprCode {};
template <ResourceStatistic Q>
struct ExprCode<Exprs::ResourceStatisticExprT<Q>> : NotSupportedExprCode {};
template <>
struct TermCode<Terms::CreateStorageTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::StorageCapacityTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::EmptyStatsTermT<Terms::DoubleSamplingStatsKind>> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::EmptyStatsTermT<Terms::IntegerTimingStatsKind>> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::IntegerTimingStatsAddTerm> : NotSupportedTermCode {};
template <typename Kind>
struct TermCode<Terms::CreateEntityTerm<Kind>> : NotSupportedTermCode {};
template <ResourceStatistic Q, StatisticForm F>
struct TermCode<Terms::ResourceStatisticTermT<Q, F>> : NotSupportedTermCode {};

}  // namespace Tarnwell::Lang::Computations::Generators
