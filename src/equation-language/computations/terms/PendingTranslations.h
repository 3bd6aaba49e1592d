/*
 * Declares operations that take and return translation options, so that the result of one can be
 * an argument of the next: values and folds first, then streams, then blocks and chains. Calls to
 * them compile and fail only when they are reached. Chains that are themselves computations have
 * the type LazyOption, a simulation that yields an option.
 */
#pragma once
#include <span>
#include <string>

#include "Simulation.Quendel/Computation.h"
#include "Tarnwell.Lang.Translations/TranslationOption.h"

// Translation operations that the terms and expressions call but the translation layer does not
// offer yet. Each raises NotSupportedException until it is wired to the layer's own function.
namespace Tarnwell::Lang::Computations::Pending {

using Translations::TranslationOption;

TranslationOption Discrete(const TranslationOption& x);
TranslationOption Init(const TranslationOption& x);
TranslationOption DoAction(const TranslationOption& x);
TranslationOption MemoAction(const TranslationOption& x);
// The folds take spans, which do not own their elements, so the caller's array must live until the
// call returns.
TranslationOption Min(std::span<const TranslationOption> xs);
TranslationOption Max(std::span<const TranslationOption> xs);
TranslationOption Mean(std::span<const TranslationOption> xs);
TranslationOption Sum(std::span<const TranslationOption> xs);
TranslationOption Prod(std::span<const TranslationOption> xs);
TranslationOption TransactAttribute(const std::string& name);
// Returned by reference, as are TerminateBlock and IdentityBlock, so the caller does not own the
// option.
const TranslationOption& EmptyStream();
TranslationOption TakeStream(const TranslationOption& stream, const TranslationOption& count);
// Takes a stream as a plain option, the type TakeStream returns, so a shortened stream can be
// passed straight in.
TranslationOption GeneratorBlockByStream(const TranslationOption& stream);

// Blocks and chains.
using LazyOption = ::Simulation::Quendel::Simulation<TranslationOption>;
const TranslationOption& TerminateBlock();
const TranslationOption& IdentityBlock();
TranslationOption SeizeBlock(const TranslationOption& facility);
TranslationOption ReleaseBlock(const TranslationOption& facility);
TranslationOption ReturnBlock(const TranslationOption& facility);
TranslationOption AssembleBlock(const TranslationOption& count);
TranslationOption GatherBlock(const TranslationOption& count);
TranslationOption MatchChainBlock(const TranslationOption& chain);
// Both parameters have the same type, so the compiler does not notice swapped arguments; the same
// holds for the depart, enter, leave and preempt blocks.
TranslationOption QueueBlock(const TranslationOption& queue, const TranslationOption& increment);
TranslationOption DepartBlock(const TranslationOption& queue, const TranslationOption& decrement);
TranslationOption EnterBlock(const TranslationOption& storage, const TranslationOption& amount);
TranslationOption LeaveBlock(const TranslationOption& storage, const TranslationOption& amount);
TranslationOption PreemptBlock(const TranslationOption& facility, const TranslationOption& priorityMode,
                               const TranslationOption& removalMode);
// The transfer is a plain option here, unlike the lazy chain of TransferBlock, and the attribute
// is named by text.
TranslationOption PreemptBlockViaTransfer(const TranslationOption& facility, const TranslationOption& priorityMode,
                                          const TranslationOption& removalMode, const TranslationOption& transfer,
                                          const std::string& attribute);
TranslationOption SplitBlock(const TranslationOption& count, LazyOption chain);
TranslationOption AdvanceBlock(const TranslationOption& delay);
TranslationOption PriorityBlock(const TranslationOption& priority);
TranslationOption AssignmentBlock(const std::string& name, const TranslationOption& value);
// Joins two blocks at a time; three are joined by nesting, as in ComposeBlock(a, ComposeBlock(b,
// c)).
TranslationOption ComposeBlock(const TranslationOption& x, const TranslationOption& y);
// Returns a LazyOption, so the result can be a branch of another SelectBlock or the chain given to
// SplitBlock or TransferBlock.
LazyOption SelectBlock(const TranslationOption& condition, LazyOption thenChain, LazyOption elseChain);
TranslationOption TransferBlock(LazyOption chain);
TranslationOption RunGeneratorBlock(const TranslationOption& generator, const TranslationOption& chain);

}  // namespace Tarnwell::Lang::Computations::Pending
