#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "Tarnwell.Lang.Translations/ElementTypes.h"
#include "Tarnwell.Lang.Translations/Translation.h"
#include "Tarnwell.Lang.Translations/TranslationComp.h"

// Blocks over attribute-map transacts: each passes on the transact it received, unchanged, once
// its operation is done. The entity is checked first, when the block is built, then the shapes.
// Integer and boolean arguments may be of any level: they are taken for each transact that
// enters, in argument order, a transact-level one running for that transact to its end.
namespace Tarnwell::Lang::Translations::BlockTranslationModule {

BlockTranslation arr(std::int32_t startIndex, std::span<const BlockTranslation> items);
// The element reached by the indices in turn; no indices give x itself.
BlockTranslation nths(const BlockTranslation& x, std::span<const std::int32_t> indices);

// The block that passes every transact on; one shared value.
const BlockElement& identity();

// first, then second on what first passes on, in the same process; a pending cancellation is
// honoured before first starts.
BlockElement compose(const BlockElement& first, const BlockElement& second);
// The same element by element; values of different ranks are refused.
BlockTranslation compose(const BlockTranslation& first, const BlockTranslation& second);

// The transact enters (queue) or departs from (depart) the queue with the weight, at the current
// time. Queues and weights combine element by element.
BlockTranslation queue(const EntityTranslation& entity, const TranslationComp<std::int32_t>& increment);
BlockTranslation depart(const EntityTranslation& entity, const TranslationComp<std::int32_t>& decrement);

// The transact seizes the facility, waiting its turn; releases a facility it seized; returns one
// it took by preemption. One block per facility.
BlockTranslation seize(const EntityTranslation& entity);
BlockTranslation release(const EntityTranslation& entity);
BlockTranslation return_(const EntityTranslation& entity);

// The transact preempts the facility: the priority mode is taken, then the removal mode. Scalars
// only. With a transfer chain, an owner removed from the facility goes into that chain with the
// named attribute set to the time it had left to hold (0.0 when it was not holding).
BlockTranslation preempt(const EntityTranslation& entity, const TranslationComp<bool>& priorityMode,
                         const TranslationComp<bool>& removalMode);
BlockTranslation preemptViaTransfer(const EntityTranslation& entity, const TranslationComp<bool>& priorityMode,
                                    const TranslationComp<bool>& removalMode, const BlockChainTranslation& transfer,
                                    const std::string& attribute);

// The transact enters the storage taking the amount, waiting its turn; leave gives the amount back.
BlockTranslation enter(const EntityTranslation& entity, const TranslationComp<std::int32_t>& count);
BlockTranslation leave(const EntityTranslation& entity, const TranslationComp<std::int32_t>& count);

// Copies of the transact, count of them, each go into the chain in a process of their own; then
// the transact goes on. The chain is read for the current run by each transact after its count,
// and only then must it be a scalar.
BlockTranslation split(const TranslationComp<std::int32_t>& count, SimulationOf<BlockChainTranslation> block);

// The families of copies: count members assemble into one, or gather and go on together.
BlockTranslation assemble(const TranslationComp<std::int32_t>& count);
BlockTranslation gather(const TranslationComp<std::int32_t>& count);

// The transact waits at the match chain for a member of its family.
BlockTranslation matchTransact(const EntityTranslation& entity);

}  // namespace Tarnwell::Lang::Translations::BlockTranslationModule
