/*
 * Builds blocks for attribute-map transacts out of entity and argument translations. The entity
 * functions first take the payload of the entity's case, then go through its elements and hand a
 * small operation with its arguments to MakeOpBlock, while the counted blocks go through the
 * counts alone. An operation keeps what is fixed when the block is built, such as the facility or
 * the chain; its argument values arrive in an array for each entering transact, with the current
 * point. Preemption leaves the element-wise path and reduces its operands to scalars first.
 */
#include "BlockTranslationModule.h"

#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "BlockChainTranslationModule.h"
#include "BlockSteps.h"
#include "DiscreteMessages.h"
#include "Simulation.Quendel.Blocks/BlockModule.h"
#include "Simulation.Quendel.Blocks/Blocks.h"
#include "Simulation.Quendel.Blocks/FacilityExtraModule.h"
#include "Simulation.Quendel.Blocks/FacilityModule.h"
#include "Simulation.Quendel.Blocks/MatchChain.h"
#include "Simulation.Quendel.Blocks/Queue.h"
#include "Simulation.Quendel.Blocks/Storage.h"
#include "Simulation.Quendel.Blocks/TransactModule.h"
#include "Simulation.Quendel/ProcModule.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/KindArrays.h"
#include "Tarnwell.Lang.Translations/Messages.h"
#include "Tarnwell.Lang.Translations/RunHeld.h"
#include "Tarnwell.Lang.Translations/TranslationException.h"
#include "Tarnwell.Lang.Translations/TranslationValueModule.h"

namespace Tarnwell::Lang::Translations {

namespace TransactLevel::Detail {

namespace {

namespace B = ::Simulation::Quendel::Blocks;
using AT = AttributeTransact;

// The operations of the blocks. Each holds its entity (or what it needs) and is given the values
// of its arguments for the entering transact.

struct QueueOp : Operation<std::int32_t, 1, Detail::Shape::Act> {
    QueueElement queue;
    // True enqueues and false dequeues; queue and depart share this operation and differ only in
    // this flag.
    bool enter;
    void Act(const AT& t, const std::array<Value, 1>& v, const Q::Point& p) const {
        if (enter)
            B::QueueModule::EnqueueAt(*t.TransactId, v[0], queue, p);
        else
            B::QueueModule::DequeueAt(*t.TransactId, v[0], queue, p);
    }
};

// An Act operation is given no process id and no continuation, so giving back v[0] units is done
// when the call returns. EnterOp, its counterpart, has to be a Wait operation because the amount
// may not be free yet.
struct LeaveOp : Operation<std::int32_t, 1, Detail::Shape::Act> {
    StorageElement storage;
    void Act(const AT&, const std::array<Value, 1>& v, const Q::Point& p) const { B::StorageModule::LeaveAt(v[0], storage, p); }
};

// Release (a present false) and return (a present true).
struct ReleaseOp : Operation<Unit, 0, Detail::Shape::Act> {
    FacilityElement facility;
    bool preempting;
    void Act(const AT& t, const std::array<Value, 0>&, const Q::Point& p) const {
        // An optional built from false still holds a value, so it is the contained bool, not the
        // presence of one, that tells a release from a return.
        B::FacilityModule::ReleaseOrReturnWhenPreemptingAt(t, std::optional<bool>(preempting), facility, p);
    }
};

// Besides Wait this operation has Now, which takes neither process id nor continuation and answers
// with a bool, so a seizure can be tried without giving the continuation away. Wait takes the
// continuation by rvalue and moves it into SeizeAt, so a caller must not use it afterwards.
struct SeizeOp : Operation<Unit, 0, Detail::Shape::Wait> {
    FacilityElement facility;
    bool Now(const AT& t, const std::array<Value, 0>&, const Q::Point& p) const {
        return B::FacilityModule::SeizeNowAt(t, facility, p);
    }
    void Wait(const AT& t, const std::array<Value, 0>&, Q::ProcId& pid, Q::ContParams<Unit>&& c, const Q::Point& p) const {
        B::FacilityModule::SeizeAt(t, facility, pid, std::move(c), p);
    }
};

struct EnterOp : Operation<std::int32_t, 1, Detail::Shape::Wait> {
    StorageElement storage;
    void Wait(const AT& t, const std::array<Value, 1>& v, Q::ProcId& pid, const Q::ContParams<Unit>& c,
              const Q::Point& p) const {
        // This call may return before the amount is granted. Whatever depends on having entered
        // must therefore run from the continuation c, not after this line.
        B::StorageModule::EnterAt(*t.TransactId, v[0], storage, pid, c, p);
    }
};

// Assembling (true) or gathering (false) count members of the transact's family.
struct FamilyOp : Operation<std::int32_t, 1, Detail::Shape::Wait> {
    bool assemble;
    void Wait(const AT& t, const std::array<Value, 1>& v, Q::ProcId& pid, const Q::ContParams<Unit>& c,
              const Q::Point& p) const {
        // Both calls must yield one common type for the conditional to compile. The chosen step is
        // then invoked with the entering transact's own process id and continuation, so it is that
        // process which waits for the family.
        auto step = assemble ? B::TransactModule::Assemble(t.TransactId, v[0]) : B::TransactModule::Gather(t.TransactId, v[0]);
        step.Invoke(pid, c, p);
    }
};

struct MatchOp : Operation<Unit, 0, Detail::Shape::Wait> {
    MatchChainElement chain;
    void Wait(const AT& t, const std::array<Value, 0>&, Q::ProcId& pid, const Q::ContParams<Unit>& c, const Q::Point& p) const {
        B::MatchChainModule::MatchTransact(t.TransactId, chain).Invoke(pid, c, p);
    }
};

// The priority mode, then the removal mode; with a transfer chain, a removed owner goes there.
struct PreemptOp : Operation<bool, 2, Detail::Shape::Wait> {
    FacilityElement facility;
    // The chain and the attribute name are only meaningful together, hence one optional pair; when
    // it is empty the preemption is an ordinary one.
    std::optional<std::pair<BlockChainElement, std::string>> transfer;
    void Wait(const AT& t, const std::array<Value, 2>& v, Q::ProcId& pid, const Q::ContParams<Unit>& c,
              const Q::Point& p) const {
        // This path must end with the return: falling through would preempt the facility a second
        // time for the same transact and hand out the same continuation twice.
        if (transfer) {
            B::FacilityExtraModule::PreemptMapViaTransfer(t, v[0], v[1], transfer->first, transfer->second, facility)
                .Invoke(pid, c, p);
            return;
        }
        // The positions follow the argument list in Preempting, where the priority mode comes
        // first and the removal mode second. Both are bool, so swapping them would still compile
        // and would silently exchange the modes.
        B::FacilityPreemptMode<AttributeMap> mode;
        mode.PriorityMode = v[0];
        mode.RemoveMode = v[1];
        B::FacilityModule::PreemptAt(t, mode, facility, pid, c, p);
    }
};

// Count copies into the chain that the run gives; then the transact goes on.
struct SplitOp : Operation<std::int32_t, 1, Detail::Shape::Wait> {
    RunHeld<SimulationOf<BlockChainElement>> chain;
    void Wait(const AT& t, const std::array<Value, 1>& v, Q::ProcId& pid, const Q::ContParams<Unit>& c,
              const Q::Point& p) const {
        // Each entering transact invokes the held simulation with the run of its own point, so the
        // block uses the chain of that run and not one fixed when the block was built.
        BlockChainElement target = chain.Get().Invoke(*p.Run);
        // SplitByCount continues with a transact while c expects a unit, so this adapter drops the
        // transact and passes on q, the point at which it is called, rather than the entry point
        // p. It captures c by copy, because c is a reference that may be gone by then. The Aux
        // part goes along unchanged below.
        Q::ContFn<AT> passed([c](const AT&, const Q::Point& q) { c.Cont(Q::unit, q); });
        B::Blocks::SplitByCount(v[0], std::move(target)).Invoke(t, pid, Q::ContParams<AT>{std::move(passed), c.Aux}, p);
    }
};

}  // namespace

}  // namespace TransactLevel::Detail

namespace BlockTranslationModule {

namespace {

namespace D = TransactLevel::Detail;
using TransactLevel::Argument;
using TransactLevel::Arguments;

// The payload of the entity's case, or the block's message: the first test of every entity block.
template <typename C>
const auto& EntityOf(const EntityTranslation& x, const char* message) {
    // The case C and the message are chosen separately by the caller and must name the same kind
    // of entity, or the error would mislead.
    return Detail::KindArrays::PayloadOf<C>(x, message);
}

// The helpers and compose in this file all wrap their finished elements here; compose reads its
// operands back through the first alternative of the variant.
BlockTranslation Blocks(TranslationValue<BlockElement> value) { return BlockDictionaryTranslation{std::move(value)}; }

// One block per element of the entity.
template <typename E, typename MakeOp>
BlockTranslation PerEntity(const TranslationValue<E>& entities, const MakeOp& make) {
    // The empty braces match operations declared with no arguments. The lambda holds make by
    // reference, so map has to finish calling it before this function returns.
    return Blocks(TranslationValueModule::map([&](const E& e) { return D::MakeOpBlock(make(e), {}); }, entities));
}

// One block per pair of entity and argument.
template <typename E, typename T, typename MakeOp>
BlockTranslation PerEntityAndArgument(const TranslationValue<E>& entities, const TranslationComp<T>& argument,
                                      const MakeOp& make) {
    // Elements are paired, not crossed: two queues with two weights give two blocks, the first
    // queue with the first weight and the second with the second, not four.
    return Blocks(TranslationValueModule::lift2(
        [&](const E& e, const Argument<T>& a) { return D::MakeOpBlock(make(e), {a}); }, entities,
        TransactLevel::Arguments(argument)));
}

// One block per count.
template <typename MakeOp>
BlockTranslation PerCount(const TranslationComp<std::int32_t>& count, const MakeOp& make) {
    // These operations have no entity, so make takes nothing and the shape of the count alone
    // decides how many blocks there are.
    return Blocks(TranslationValueModule::map([&](const Argument<std::int32_t>& a) { return D::MakeOpBlock(make(), {a}); },
                                              TransactLevel::Arguments(count)));
}

// Serves both public forms, with std::nullopt for ordinary preemption. The chain translation is
// passed by pointer to avoid a copy and need only live until this function returns.
BlockTranslation Preempting(const EntityTranslation& entity, const TranslationComp<bool>& priorityMode,
                            const TranslationComp<bool>& removalMode,
                            std::optional<std::pair<const BlockChainTranslation*, std::string>> transfer) {
    using TranslationValueModule::toItem;
    // Each operand is reduced to a scalar in a statement of its own, which fixes the order
    // facility, priority mode, removal mode, transfer chain. The first wrong one thus decides the
    // error; as arguments of a single call their order would be unspecified.
    FacilityElement facility =
        toItem(EntityOf<FacilityDictionaryTranslation>(entity, Messages::FacilityEntityExpected));
    Argument<bool> p = toItem(Arguments(priorityMode));
    Argument<bool> r = toItem(Arguments(removalMode));
    // The leading empty braces initialise the Operation base, which comes before the members in
    // aggregate initialisation. The other operations below are built the same way.
    D::PreemptOp op{{}, std::move(facility), std::nullopt};
    // The operation stores the chain element itself, since the pointer would dangle once the
    // caller's translation is gone.
    if (transfer) op.transfer.emplace(toItem(std::get<0>(*transfer->first).Value), std::move(transfer->second));
    return Blocks(TranslationItem(D::MakeOpBlock(std::move(op), {std::move(p), std::move(r)})));
}

}  // namespace

BlockTranslation arr(std::int32_t startIndex, std::span<const BlockTranslation> items) {
    return Detail::KindArrays::arr(startIndex, items);
}

BlockTranslation nths(const BlockTranslation& x, std::span<const std::int32_t> indices) {
    return Detail::KindArrays::nths(x, indices);
}

const BlockElement& identity() { return ::Simulation::Quendel::Blocks::BlockModule::Identity<AttributeTransact>(); }

BlockElement compose(const BlockElement& first, const BlockElement& second) {
    return TransactLevel::ComposeSteps(first, second);
}

BlockTranslation compose(const BlockTranslation& first, const BlockTranslation& second) {
    // The lambda's parameters are single elements, so the call inside picks the BlockElement
    // overload and does not recurse.
    return Blocks(TranslationValueModule::lift2(
        [](const BlockElement& a, const BlockElement& b) { return compose(a, b); }, std::get<0>(first).Value,
        std::get<0>(second).Value));
}

BlockTranslation queue(const EntityTranslation& entity, const TranslationComp<std::int32_t>& increment) {
    auto queues = EntityOf<QueueTranslation>(entity, Messages::QueueEntityExpected);
    return PerEntityAndArgument(queues, increment, [](const QueueElement& q) { return D::QueueOp{{}, q, true}; });
}

BlockTranslation depart(const EntityTranslation& entity, const TranslationComp<std::int32_t>& decrement) {
    auto queues = EntityOf<QueueTranslation>(entity, Messages::QueueEntityExpected);
    return PerEntityAndArgument(queues, decrement, [](const QueueElement& q) { return D::QueueOp{{}, q, false}; });
}

BlockTranslation seize(const EntityTranslation& entity) {
    auto facilities = EntityOf<FacilityDictionaryTranslation>(entity, Messages::FacilityEntityExpected);
    return PerEntity(facilities, [](const FacilityElement& f) { return D::SeizeOp{{}, f}; });
}

BlockTranslation release(const EntityTranslation& entity) {
    auto facilities = EntityOf<FacilityDictionaryTranslation>(entity, Messages::FacilityEntityExpected);
    return PerEntity(facilities, [](const FacilityElement& f) { return D::ReleaseOp{{}, f, false}; });
}

// Goes through the same operation as release; only the flag differs. The trailing underscore is
// there because return is a keyword.
BlockTranslation return_(const EntityTranslation& entity) {
    auto facilities = EntityOf<FacilityDictionaryTranslation>(entity, Messages::FacilityEntityExpected);
    return PerEntity(facilities, [](const FacilityElement& f) { return D::ReleaseOp{{}, f, true}; });
}

BlockTranslation preempt(const EntityTranslation& entity, const TranslationComp<bool>& priorityMode,
                         const TranslationComp<bool>& removalMode) {
    return Preempting(entity, priorityMode, removalMode, std::nullopt);
}

BlockTranslation preemptViaTransfer(const EntityTranslation& entity, const TranslationComp<bool>& priorityMode,
                                    const TranslationComp<bool>& removalMode, const BlockChainTranslation& transfer,
                                    const std::string& attribute) {
    return Preempting(entity, priorityMode, removalMode, std::make_pair(&transfer, attribute));
}

BlockTranslation enter(const EntityTranslation& entity, const TranslationComp<std::int32_t>& count) {
    auto storages = EntityOf<StorageTranslation>(entity, Messages::StorageEntityExpected);
    return PerEntityAndArgument(storages, count, [](const StorageElement& s) { return D::EnterOp{{}, s}; });
}

BlockTranslation leave(const EntityTranslation& entity, const TranslationComp<std::int32_t>& count) {
    auto storages = EntityOf<StorageTranslation>(entity, Messages::StorageEntityExpected);
    return PerEntityAndArgument(storages, count, [](const StorageElement& s) { return D::LeaveOp{{}, s}; });
}

BlockTranslation split(const TranslationComp<std::int32_t>& count, SimulationOf<BlockChainTranslation> block) {
    // Map only attaches the scalar test to the simulation. Nothing is run here, so a chain of the
    // wrong shape fails when a transact splits, not when the block is built.
    auto chain = ::Simulation::Quendel::SimulationModule::Map(
        [](const BlockChainTranslation& x) { return TranslationValueModule::toItem(std::get<0>(x).Value); },
        std::move(block));
    RunHeld<SimulationOf<BlockChainElement>> held(std::move(chain));
    // Every count gets its own operation with a copy of held, so an array of counts shares one
    // chain simulation.
    return PerCount(count, [&] { return D::SplitOp{{}, held}; });
}

BlockTranslation assemble(const TranslationComp<std::int32_t>& count) {
    return PerCount(count, [] { return D::FamilyOp{{}, true}; });
}

BlockTranslation gather(const TranslationComp<std::int32_t>& count) {
    return PerCount(count, [] { return D::FamilyOp{{}, false}; });
}

// With no arguments to combine, this follows the path of seize: each match chain of the entity
// gets its own block.
BlockTranslation matchTransact(const EntityTranslation& entity) {
    auto chains = EntityOf<MatchChainTranslation>(entity, Messages::MatchChainEntityExpected);
    return PerEntity(chains, [](const MatchChainElement& m) { return D::MatchOp{{}, m}; });
}

}  // namespace BlockTranslationModule

}  // namespace Tarnwell::Lang::Translations
