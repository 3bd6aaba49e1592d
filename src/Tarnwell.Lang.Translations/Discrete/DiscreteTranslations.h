#pragma once
#include <string>

#include "EntityStatistics.h"
#include "Tarnwell.Lang.Translations/ElementTypes.h"
#include "Tarnwell.Lang.Translations/Translation.h"

// The discrete-event built-ins among the working functions of the model translation: blocks,
// block chains, streams, generator blocks, entities and their statistics. Errors of kind and shape
// are TranslationExceptions raised when the translation is built; errors during the run end the
// transact's process through its exception continuation.
namespace Tarnwell::Lang::Translations::TranslationModule {

using LazyTranslation = SimulationOf<Translation>;

// Blocks made here, each a scalar block that passes on the transact it received. Their operand is
// read as a double (AdvanceBlock, AssignmentBlock) or an integer (PriorityBlock) of any level and
// taken for each transact; an array is refused.
// The transact's process holds for the delay.
Translation AdvanceBlock(const Translation& delay);
// The transact takes the priority and its process goes on under it.
Translation PriorityBlock(const Translation& priority);
// The transact passes on with the attribute set to the value, a double, in place of an earlier one.
Translation AssignmentBlock(const std::string& name, const Translation& value);

// The attribute of the current transact as a double, per transact. A transact without it fails
// during the run with a missing-key error (std::out_of_range), not a TranslationException.
Translation TransactAttribute(const std::string& name);

// A block then a block (a block) or a block then a chain (a chain), element by element.
Translation ComposeBlock(const Translation& x, const Translation& y);
// A scalar chain, the same in every run: for each transact the condition decides, and only the
// chain chosen is run for the run and entered by the transact.
SimulationOf<Translation> SelectBlock(const Translation& condition, LazyTranslation thenChain, LazyTranslation elseChain);
// A scalar chain that hands each transact's process over to the chain, run for the current run.
Translation TransferBlock(LazyTranslation chain);

// The entity blocks: the entity is converted first, then the arguments in order.
Translation QueueBlock(const Translation& entity, const Translation& increment);
Translation DepartBlock(const Translation& entity, const Translation& decrement);
Translation EnterBlock(const Translation& entity, const Translation& amount);
Translation LeaveBlock(const Translation& entity, const Translation& amount);
Translation PreemptBlock(const Translation& entity, const Translation& priorityMode, const Translation& removalMode);
Translation PreemptBlockViaTransfer(const Translation& entity, const Translation& priorityMode,
                                    const Translation& removalMode, const Translation& transfer,
                                    const std::string& attribute);
Translation SplitBlock(const Translation& count, LazyTranslation chain);

// The first count arrivals of a stream; the count is read once per run, when the first arrival is
// asked for, so it must be of the parameter level or below.
Translation TakeStream(const Translation& stream, const Translation& count);
// The generator whose transacts come from the stream's arrivals, with priority 0.
Translation GeneratorBlockByStream(const Translation& stream);
// The action definition that starts the generator into the chain at the start time of the run.
Translation RunGeneratorBlock(const Translation& generator, const Translation& chain);

// An action definition made a do-action, which the translator runs once in every run, or made a
// definition whose every element acts at most once per run. Anything but an action is refused
// with "Expected the action definition.".
Translation DoAction(const Translation& x);
Translation MemoAction(const Translation& x);

// Entities made anew in every run in which the result is run.
SimulationOf<Translation> CreateQueue();
SimulationOf<Translation> CreateFacility();
SimulationOf<Translation> CreateMatchChain();
// The capacity is cast to an integer (truncated) and brought to the simulation level now, when
// the translation is made; it is run once in every run.
SimulationOf<Translation> CreateStorage(const Translation& capacity);

// The statistics of a scalar entity: <Name>BlockExpression reads it for each transact that
// evaluates it; <Name>DynamicsExpression tabulates it over the run from its start (one tabulation
// per run of the result). The entity is checked when the function is called, for both forms.
#define TARNWELL_STATISTICS_TRANSLATION_MEMBERS(Name, Entity, ReadOut, Value, Case) \
    Translation Name##BlockExpression(const Translation& x);                        \
    SimulationOf<Translation> Name##DynamicsExpression(const Translation& x);
TARNWELL_ENTITY_STATISTICS(TARNWELL_STATISTICS_TRANSLATION_MEMBERS)
#undef TARNWELL_STATISTICS_TRANSLATION_MEMBERS

// The capacity of a scalar storage, read now, as a constant integer.
Translation StorageCapacityExpression(const Translation& x);

}  // namespace Tarnwell::Lang::Translations::TranslationModule
