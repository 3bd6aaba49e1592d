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

// Blocks, chains and the actions of runs are expressions only, built again wherever they are used:
// no field, no statement.
template <typename K>
struct ExprCode<Exprs::BlockExprT<K>> : SilentHooks {
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::BlockExprT<K>& expr);
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::BlockExprT<K>& expr,
                                         IndexArguments arguments);
};
// Transparent: the wrapped term's evaluator, and nothing of its own.
template <>
struct ExprCode<Exprs::TransactBarrierExpr> : TransactBarrierExprCode, SilentHooks {};
template <>
struct ExprCode<Exprs::SplitBlockExpr> : SilentHooks {
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::SplitBlockExpr& expr);
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::SplitBlockExpr& expr,
                                         IndexArguments arguments);
};
template <>
struct ExprCode<Exprs::TransferBlockExpr> : SilentHooks {
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::TransferBlockExpr& expr);
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::TransferBlockExpr& expr,
                                         IndexArguments arguments);
};
// The entity units beside a split or transfer stand for nothing a process computes.
template <typename Owner>
struct ExprCode<Exprs::ChainEntityExpr<Owner>> : NotSupportedEvaluators, SilentHooks {};
template <>
struct ExprCode<Exprs::DoActionExpr> : DoActionExprCode {};
// The time, a transact attribute, a required chain and a stream's generator block, read in a block
// computation.
template <class T>
struct BlockReadTermCode {
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const T& term);
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const T& term, IndexArguments arguments);
};
template <>
struct TermCode<Terms::TimeBlockTerm> : BlockReadTermCode<Terms::TimeBlockTerm> {};
template <>
struct TermCode<Terms::DoActionTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::RequireBlockChainTerm> : BlockReadTermCode<Terms::RequireBlockChainTerm> {};
template <>
struct TermCode<Terms::StreamGeneratorBlockTerm> : BlockReadTermCode<Terms::StreamGeneratorBlockTerm> {};
template <>
struct TermCode<Terms::TransactAttributeTerm> : BlockReadTermCode<Terms::TransactAttributeTerm> {};
template <typename K>
struct TermCode<Terms::BlockTermT<K>> : NotSupportedTermCode {};

}  // namespace Tarnwell::Lang::Computations::Generators
