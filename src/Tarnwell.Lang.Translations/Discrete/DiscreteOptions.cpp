/*
 * Gives the discrete-event built-ins a form that accepts optional operands. Operands present at
 * build time go through Eager, or through EagerInEveryRun when the result is itself a simulation.
 * Lazy chains are not tested here: LazyChain turns them into simulations of plain translations
 * that are settled during the run. The blocks with a single entity or count convert it here and
 * call BlockTranslationModule, while the others call the TranslationModule function of the same
 * name.
 */
#include "DiscreteOptions.h"

#include <utility>

#include "BlockChainTranslationModule.h"
#include "BlockTranslationModule.h"
#include "StreamTranslationModule.h"
#include "Tarnwell.Lang.Translations/OptionRules.h"
#include "Tarnwell.Lang.Translations/TranslationModule.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"

namespace Tarnwell::Lang::Translations::TranslationOptionModule {

namespace {

namespace M = TranslationModule;
using Detail::OptionRules::Eager;
using Detail::OptionRules::NoneInEveryRun;
using Detail::OptionRules::Some;
using Detail::OptionRules::SomeInEveryRun;

// The terminating chain is the fallback inside the simulation, so a missing chain never makes the
// block itself absent, as a missing eager operand can.
M::LazyTranslation LazyChain(LazyOption x) {
    return Detail::OptionRules::Lazy(std::move(x), Detail::OptionRules::TerminatingChain());
}

// Rule 5: a simulation of the result, or NoneTranslation in every run when an operand is absent.
template <typename F, typename... Options>
LazyOption EagerInEveryRun(F&& f, const Options&... xs) {
    // All operands are tested before any is unwrapped, so f never meets an absent one. With one
    // absent f is not called at all, and its errors of kind or shape are not raised either.
    if (!(IsSome(xs) && ...)) return NoneInEveryRun();
    // f is called now, while the option is being built, so its errors show at once; only the
    // simulation it returns is left for the run.
    return SomeInEveryRun(f(Get(xs)...));
}

}  // namespace

const TranslationOption& TerminateBlock() {
    // A function-local static is built once, on the first call, which avoids depending on the
    // initialisation order of other source files. The returned reference stays valid for later
    // callers.
    static const TranslationOption chain = Some(Detail::OptionRules::TerminatingChain());
    return chain;
}

const TranslationOption& IdentityBlock() {
    // The shared identity element is wrapped as a scalar item, then as the block case, then as a
    // present option.
    static const TranslationOption identity =
        Some(BlockTranslation{BlockDictionaryTranslation{TranslationItem(BlockTranslationModule::identity())}});
    return identity;
}

const TranslationOption& EmptyStream() {
    static const TranslationOption empty =
        Some(StreamTranslation{StreamDictionaryTranslation{TranslationItem(StreamTranslationModule::empty())}});
    return empty;
}

TranslationOption SeizeBlock(const TranslationOption& facility) {
    // seize wants an entity and not a plain translation, so the lambda converts first. The
    // conversion sits inside it so that it runs only when Eager has an operand to pass.
    return Eager([](const Translation& f) { return Translation{BlockTranslationModule::seize(M::ToEntity(f))}; }, facility);
}
TranslationOption ReleaseBlock(const TranslationOption& facility) {
    return Eager([](const Translation& f) { return Translation{BlockTranslationModule::release(M::ToEntity(f))}; }, facility);
}
TranslationOption ReturnBlock(const TranslationOption& facility) {
    return Eager([](const Translation& f) { return Translation{BlockTranslationModule::return_(M::ToEntity(f))}; }, facility);
}
TranslationOption AssembleBlock(const TranslationOption& count) {
    return Eager([](const Translation& n) { return Translation{BlockTranslationModule::assemble(M::ToInt(n))}; }, count);
}
TranslationOption GatherBlock(const TranslationOption& count) {
    return Eager([](const Translation& n) { return Translation{BlockTranslationModule::gather(M::ToInt(n))}; }, count);
}
TranslationOption MatchChainBlock(const TranslationOption& chain) {
    return Eager([](const Translation& m) { return Translation{BlockTranslationModule::matchTransact(M::ToEntity(m))}; },
                 chain);
}

TranslationOption QueueBlock(const TranslationOption& queue, const TranslationOption& increment) {
    // The function already takes plain translations and can be passed by name. The M qualifier is
    // needed, as the bare name would find this option form instead.
    return Eager(M::QueueBlock, queue, increment);
}
TranslationOption DepartBlock(const TranslationOption& queue, const TranslationOption& decrement) {
    return Eager(M::DepartBlock, queue, decrement);
}
TranslationOption EnterBlock(const TranslationOption& storage, const TranslationOption& amount) {
    return Eager(M::EnterBlock, storage, amount);
}
TranslationOption LeaveBlock(const TranslationOption& storage, const TranslationOption& amount) {
    return Eager(M::LeaveBlock, storage, amount);
}
TranslationOption PreemptBlock(const TranslationOption& facility, const TranslationOption& priorityMode,
                               const TranslationOption& removalMode) {
    return Eager(M::PreemptBlock, facility, priorityMode, removalMode);
}
TranslationOption PreemptBlockViaTransfer(const TranslationOption& facility, const TranslationOption& priorityMode,
                                          const TranslationOption& removalMode, const TranslationOption& transfer,
                                          const std::string& attribute) {
    // The attribute name is a plain string and plays no part in the test for absence. It is
    // captured by reference, which relies on Eager calling the lambda before it returns.
    return Eager(
        [&](const Translation& f, const Translation& p, const Translation& r, const Translation& t) {
            return M::PreemptBlockViaTransfer(f, p, r, t, attribute);
        },
        facility, priorityMode, removalMode, transfer);
}
TranslationOption SplitBlock(const TranslationOption& count, LazyOption chain) {
    // The chain is moved out of the parameter, so the lambda may be called once at most. It is not
    // an operand of Eager: only the count can decide that there is no block.
    return Eager([&](const Translation& n) { return M::SplitBlock(n, LazyChain(std::move(chain))); }, count);
}

TranslationOption AdvanceBlock(const TranslationOption& delay) { return Eager(M::AdvanceBlock, delay); }
TranslationOption PriorityBlock(const TranslationOption& priority) { return Eager(M::PriorityBlock, priority); }
TranslationOption AssignmentBlock(const std::string& name, const TranslationOption& value) {
    return Eager([&](const Translation& v) { return M::AssignmentBlock(name, v); }, value);
}
TranslationOption TransactAttribute(const std::string& name) { return Some(M::TransactAttribute(name)); }

TranslationOption ComposeBlock(const TranslationOption& x, const TranslationOption& y) {
    return Eager(M::ComposeBlock, x, y);
}

LazyOption SelectBlock(const TranslationOption& condition, LazyOption thenChain, LazyOption elseChain) {
    // Only the condition is tested for absence. Both chains are moved inside the lambda, which is
    // sound because EagerInEveryRun calls it once or not at all.
    return EagerInEveryRun(
        [&](const Translation& c) { return M::SelectBlock(c, LazyChain(std::move(thenChain)), LazyChain(std::move(elseChain))); },
        condition);
}

// There is no eager operand to test, so the result is wrapped as present directly.
TranslationOption TransferBlock(LazyOption chain) { return Some(M::TransferBlock(LazyChain(std::move(chain)))); }

TranslationOption TakeStream(const TranslationOption& stream, const TranslationOption& count) {
    return Eager(M::TakeStream, stream, count);
}
TranslationOption GeneratorBlockByStream(const TranslationOption& stream) { return Eager(M::GeneratorBlockByStream, stream); }
TranslationOption RunGeneratorBlock(const TranslationOption& generator, const TranslationOption& chain) {
    return Eager(M::RunGeneratorBlock, generator, chain);
}

TranslationOption DoAction(const TranslationOption& action) { return Eager(M::DoAction, action); }
TranslationOption MemoAction(const TranslationOption& action) { return Eager(M::MemoAction, action); }

// Wrapping does not create anything yet: the queue is made when the resulting simulation is run.
LazyOption CreateQueue() { return SomeInEveryRun(M::CreateQueue()); }
LazyOption CreateFacility() { return SomeInEveryRun(M::CreateFacility()); }
LazyOption CreateMatchChain() { return SomeInEveryRun(M::CreateMatchChain()); }
LazyOption CreateStorage(const TranslationOption& capacity) { return EagerInEveryRun(M::CreateStorage, capacity); }

// Defines two functions for each entry of the statistics list. The block form gives an option now,
// while the dynamics form gives a simulation because its tabulation belongs to a run. Only Name is
// used here; the other four parameters match what the list supplies.
#define TARNWELL_STATISTICS_OPTION_DEFINITIONS(Name, Entity, ReadOut, Value, Case) \
    TranslationOption Name##BlockExpression(const TranslationOption& x) {         \
        return Eager(M::Name##BlockExpression, x);                                 \
    }                                                                              \
    LazyOption Name##DynamicsExpression(const TranslationOption& x) {              \
        return EagerInEveryRun(M::Name##DynamicsExpression, x);                    \
    }
// The header expands the same list into the declarations, so both stay in step when an entry is
// added.
TARNWELL_ENTITY_STATISTICS(TARNWELL_STATISTICS_OPTION_DEFINITIONS)
#undef TARNWELL_STATISTICS_OPTION_DEFINITIONS

TranslationOption StorageCapacityExpression(const TranslationOption& x) { return Eager(M::StorageCapacityExpression, x); }

}  // namespace Tarnwell::Lang::Translations::TranslationOptionModule
