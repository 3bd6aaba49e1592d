#pragma once
#include <string>

#include "EntityStatistics.h"
#include "Tarnwell.Lang.Translations/ElementTypes.h"
#include "Tarnwell.Lang.Translations/TranslationOption.h"

// The option forms of the discrete-event built-ins. A lazy chain that yields no translation
// stands for the terminating chain when it is run.
namespace Tarnwell::Lang::Translations::TranslationOptionModule {

using LazyOption = SimulationOf<TranslationOption>;

// The chain that terminates every transact, and the block that passes every transact on.
const TranslationOption& TerminateBlock();
const TranslationOption& IdentityBlock();
// The stream without arrivals.
const TranslationOption& EmptyStream();

TranslationOption SeizeBlock(const TranslationOption& facility);
TranslationOption ReleaseBlock(const TranslationOption& facility);
TranslationOption ReturnBlock(const TranslationOption& facility);
TranslationOption AssembleBlock(const TranslationOption& count);
TranslationOption GatherBlock(const TranslationOption& count);
TranslationOption MatchChainBlock(const TranslationOption& chain);
TranslationOption QueueBlock(const TranslationOption& queue, const TranslationOption& increment);
TranslationOption DepartBlock(const TranslationOption& queue, const TranslationOption& decrement);
TranslationOption EnterBlock(const TranslationOption& storage, const TranslationOption& amount);
TranslationOption LeaveBlock(const TranslationOption& storage, const TranslationOption& amount);
TranslationOption PreemptBlock(const TranslationOption& facility, const TranslationOption& priorityMode,
                               const TranslationOption& removalMode);
TranslationOption PreemptBlockViaTransfer(const TranslationOption& facility, const TranslationOption& priorityMode,
                                          const TranslationOption& removalMode, const TranslationOption& transfer,
                                          const std::string& attribute);
TranslationOption SplitBlock(const TranslationOption& count, LazyOption chain);

TranslationOption AdvanceBlock(const TranslationOption& delay);
TranslationOption PriorityBlock(const TranslationOption& priority);
TranslationOption AssignmentBlock(const std::string& name, const TranslationOption& value);
TranslationOption TransactAttribute(const std::string& name);

TranslationOption ComposeBlock(const TranslationOption& x, const TranslationOption& y);
// An absent condition gives NoneTranslation in every run, and neither chain is used.
LazyOption SelectBlock(const TranslationOption& condition, LazyOption thenChain, LazyOption elseChain);
// Never absent.
TranslationOption TransferBlock(LazyOption chain);

TranslationOption TakeStream(const TranslationOption& stream, const TranslationOption& count);
TranslationOption GeneratorBlockByStream(const TranslationOption& stream);
TranslationOption RunGeneratorBlock(const TranslationOption& generator, const TranslationOption& chain);
TranslationOption DoAction(const TranslationOption& action);
TranslationOption MemoAction(const TranslationOption& action);

// Entities made anew in every run; never absent, except a storage whose capacity is.
LazyOption CreateQueue();
LazyOption CreateFacility();
LazyOption CreateMatchChain();
LazyOption CreateStorage(const TranslationOption& capacity);

#define TARNWELL_STATISTICS_OPTION_MEMBERS(Name, Entity, ReadOut, Value, Case) \
    TranslationOption Name##BlockExpression(const TranslationOption& x);       \
    LazyOption Name##DynamicsExpression(const TranslationOption& x);
TARNWELL_ENTITY_STATISTICS(TARNWELL_STATISTICS_OPTION_MEMBERS)
#undef TARNWELL_STATISTICS_OPTION_MEMBERS

TranslationOption StorageCapacityExpression(const TranslationOption& x);

}  // namespace Tarnwell::Lang::Translations::TranslationOptionModule
