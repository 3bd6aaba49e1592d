#pragma once
#include "equation-language/generators/contract/ExprCode.h"
#include "equation-language/computations/exprs/blocks/BlockExprs.h"
#include "equation-language/computations/exprs/blocks/ChainUnitExprs.h"
#include "equation-language/computations/exprs/DoActionExpr.h"
#include "equation-language/computations/terms/blocks/BlockConstructTerms.h"
#include "equation-language/computations/terms/blocks/TimeBlockTerm.h"
#include "equation-language/computations/terms/blocks/DoActionTerm.h"
#include "equation-language/computations/terms/blocks/ChainTerms.h"
#include "equation-language/computations/terms/blocks/TransactAttributeTerm.h"
#include "equation-language/generators/actions/ActionCodes.h"

// Code generation of blocks, chains, actions and transact attributes.
namespace Tarnwell::Lang::Computations::Generators {

template <>
struct ExprCode<Exprs::SplitBlockExpr> : NotSupportedExprCode {};
template <>
struct ExprCode<Exprs::TransferBlockExpr> : NotSupportedExprCode {};
template <>
struct ExprCode<Exprs::DoActionExpr> : DoActionExprCode {};
template <typename K>
struct ExprCode<Exprs::BlockExprT<K>> : NotSupportedExprCode {};
// Transparent: the wrapped term's evaluator, and nothing of its own.
template <>
struct ExprCode<Exprs::TransactBarrierExpr> : TransactBarrierExprCode, SilentHooks {};
template <typename Owner>
struct ExprCode<Exprs::ChainEntityExpr<Owner>> : NotSupportedExprCode {};
template <>
struct TermCode<Terms::TimeBlockTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::DoActionTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::RequireBlockChainTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::StreamGeneratorBlockTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::TransactAttributeTerm> : NotSupportedTermCode {};
template <typename K>
struct TermCode<Terms::BlockTermT<K>> : NotSupportedTermCode {};

}  // namespace Tarnwell::Lang::Computations::Generators
