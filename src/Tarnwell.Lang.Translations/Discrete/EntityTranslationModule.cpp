/*
 * Wraps the library's queues, facilities, storages and match chains in one variant, and gives the
 * operations on it by going through the active case. A creator turns a library computation into
 * one that yields a scalar item; the to... functions unwrap it again by kind. Array building first
 * checks that the kinds agree and then works on the bare payloads, while indexing and the bounds
 * visit whichever payload is there. The code keeps no entity between runs: its static values are
 * computations, and each run of one yields its own entity.
 */
#include "EntityTranslationModule.h"

#include <type_traits>
#include <variant>
#include <vector>

#include "DiscreteMessages.h"
#include "Simulation.Quendel.Blocks/FacilityModule.h"
#include "Simulation.Quendel.Blocks/MatchChain.h"
#include "Simulation.Quendel.Blocks/Queue.h"
#include "Simulation.Quendel.Blocks/Results/BlockResultSources.h"
#include "Simulation.Quendel.Blocks/Storage.h"
#include "Simulation.Quendel.Results/ResultSourceModule.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/KindArrays.h"
#include "Tarnwell.Lang.Translations/Messages.h"
#include "Tarnwell.Lang.Translations/TranslationException.h"
#include "Tarnwell.Lang.Translations/TranslationValueModule.h"

namespace Tarnwell::Lang::Translations::EntityTranslationModule {

namespace {

namespace Q = ::Simulation::Quendel;
namespace B = ::Simulation::Quendel::Blocks;

// Case must be the variant case whose payload holds an E. Only the mapping is set up here; the
// entity appears, and is wrapped as a scalar item, when a run performs the result.
template <typename Case, typename E>
SimulationOf<EntityTranslation> Made(SimulationOf<E> make) {
    return Q::SimulationModule::Map([](const E& e) { return EntityTranslation{Case{TranslationItem(e)}}; }, std::move(make));
}

template <typename C>
auto Payload(const EntityTranslation& x, const char* message) {
    return Detail::KindArrays::PayloadOf<C>(x, message);
}

// f applied to the payload, with the payload's case to rewrap a result of the same element type.
template <typename F>
decltype(auto) VisitPayload(const EntityTranslation& x, F&& f) {
    // The cast names the variant that EntityTranslation is built on, so std::visit works on its
    // cases. std::visit needs one return type for all of them, so f must return the same type for
    // each element type.
    return std::visit([&](const auto& c) -> decltype(auto) { return f(c.Value); },
                      static_cast<const EntityTranslation::variant&>(x));
}

// The active case C wraps the result again, so the kind cannot change: f on a storage payload must
// give a storage payload.
template <typename F>
EntityTranslation Rewrap(const EntityTranslation& x, F&& f) {
    return std::visit(
        [&](const auto& c) -> EntityTranslation {
            using C = std::decay_t<decltype(c)>;
            return C{f(c.Value)};
        },
        static_cast<const EntityTranslation::variant&>(x));
}

// All items must already be of case C, which arr checks before it calls this; std::get throws
// std::bad_variant_access on another case.
template <typename C>
EntityTranslation ArrOf(std::int32_t startIndex, std::span<const EntityTranslation> items) {
    using E = typename decltype(C::Value)::ElementType;
    std::vector<TranslationValue<E>> payloads;
    payloads.reserve(items.size());
    for (const EntityTranslation& item : items) payloads.push_back(std::get<C>(item).Value);
    return C{TranslationValueModule::arr(startIndex, payloads)};
}

// The bound is worked out during the call and only its value goes into the computation, so an
// error from it leaves the call itself, not a later run.
template <typename Bound>
TranslationComp<std::int32_t> ConstBound(const EntityTranslation& x, const Bound& bound) {
    return ConstTranslation(VisitPayload(x, bound));
}

}  // namespace

const SimulationOf<EntityTranslation>& createQueue() {
    // The static is set up on the first call, which the language makes safe between threads. It
    // holds the recipe, not a queue, so sharing it between runs shares no queue.
    static const SimulationOf<EntityTranslation> make =
        Made<QueueTranslation>(Q::EventiveModule::RunInStartTime(B::QueueModule::Create()));
    return make;
}

const SimulationOf<EntityTranslation>& createFacility() {
    static const SimulationOf<EntityTranslation> make =
        Made<FacilityDictionaryTranslation>(Q::EventiveModule::RunInStartTime(B::FacilityModule::Create<AttributeMap>()));
    return make;
}

const SimulationOf<EntityTranslation>& createMatchChain() {
    // Create gives a simulation already, the type that Made expects, so it needs no RunInStartTime
    // as the other kinds do.
    static const SimulationOf<EntityTranslation> make = Made<MatchChainTranslation>(B::MatchChainModule::Create());
    return make;
}

// The computation depends on the capacity, so it is built on each call and is not kept in a static
// as the others are.
SimulationOf<EntityTranslation> createStorage(std::int32_t capacity) {
    return Made<StorageTranslation>(Q::EventiveModule::RunInStartTime(B::StorageModule::Create(capacity)));
}

TranslationValue<QueueElement> toQueue(const EntityTranslation& x) {
    return Payload<QueueTranslation>(x, Messages::QueueDefinitionExpected);
}
TranslationValue<FacilityElement> toDictionaryFacility(const EntityTranslation& x) {
    return Payload<FacilityDictionaryTranslation>(x, Messages::FacilityDefinitionExpected);
}
TranslationValue<StorageElement> toStorage(const EntityTranslation& x) {
    return Payload<StorageTranslation>(x, Messages::StorageDefinitionExpected);
}
TranslationValue<MatchChainElement> toMatchChain(const EntityTranslation& x) {
    return Payload<MatchChainTranslation>(x, Messages::MatchChainDefinitionExpected);
}

// The result is a reference, so a caller that passes a temporary must copy it before the full
// expression ends.
const EntityTranslation& sift(const EntityTranslation& x, const EntityTranslation& y) {
    return Detail::KindArrays::sift(x, y);
}

EntityTranslation arr(std::int32_t startIndex, std::span<const EntityTranslation> items) {
    // This check comes first because front() and subspan(1) are undefined on an empty span.
    if (items.empty()) throw TranslationException(Messages::ZeroLength);
    // Comparing each item with the first is enough for all to agree; a single item leaves nothing
    // to compare.
    for (const EntityTranslation& item : items.subspan(1)) sift(items.front(), item);
    // The case numbers are the positions of the cases in the EntityTranslation variant, so they
    // must change with its order. For example, three storages with startIndex 1 have index 2 and
    // become a storage array whose elements bear the indices 1 to 3.
    switch (items.front().index()) {
    case 0: return ArrOf<QueueTranslation>(startIndex, items);
    case 1: return ArrOf<FacilityDictionaryTranslation>(startIndex, items);
    case 2: return ArrOf<StorageTranslation>(startIndex, items);
    default: return ArrOf<MatchChainTranslation>(startIndex, items);
    }
}

EntityTranslation nth(const EntityTranslation& x, std::int32_t index) {
    return Rewrap(x, [index](const auto& v) { return TranslationValueModule::nth(v, index); });
}

// Each step works on the result of the one before: indices {2, 5} on an array of rank two pick the
// part at 2, then the item at 5 within it. With no indices the result is a copy of x.
EntityTranslation nths(const EntityTranslation& x, std::span<const std::int32_t> indices) {
    EntityTranslation value = x;
    for (std::int32_t index : indices) value = nth(value, index);
    return value;
}

TranslationComp<std::int32_t> length(const EntityTranslation& x) {
    return ConstBound(x, [](const auto& v) { return TranslationValueModule::length(v); });
}
TranslationComp<std::int32_t> low(const EntityTranslation& x) {
    return ConstBound(x, [](const auto& v) { return TranslationValueModule::low(v); });
}
TranslationComp<std::int32_t> high(const EntityTranslation& x) {
    return ConstBound(x, [](const auto& v) { return TranslationValueModule::high(v); });
}
TranslationComp<std::int32_t> lengthByDim(const EntityTranslation& x, std::int32_t dim) {
    return ConstBound(x, [dim](const auto& v) { return TranslationValueModule::lengthByDim(v, dim); });
}
TranslationComp<std::int32_t> lowByDim(const EntityTranslation& x, std::int32_t dim) {
    return ConstBound(x, [dim](const auto& v) { return TranslationValueModule::lowByDim(v, dim); });
}
TranslationComp<std::int32_t> highByDim(const EntityTranslation& x, std::int32_t dim) {
    return ConstBound(x, [dim](const auto& v) { return TranslationValueModule::highByDim(v, dim); });
}

std::int32_t card(const EntityTranslation& x) {
    return VisitPayload(x, [](const auto& v) { return TranslationValueModule::card(v); });
}

ResultSource resultSource(const ResultName& name, const EntityTranslation& x, const ResultId& id) {
    return VisitPayload(x, [&](const auto& v) -> ResultSource {
        using E = typename std::decay_t<decltype(v)>::ElementType;
        // The branch is chosen at compile time for each element type, so ResultSource::From is
        // never instantiated for match chains.
        if constexpr (std::is_same_v<E, MatchChainElement>) {
            return Q::Results::ResultSourceModule::Empty(name, id);
        } else {
            if (v.IsItem()) return ResultSource::From(name, v.Item(), id);
            // Array<N> needs the rank as a template argument, but it is known only at run time.
            // WithArrayRank passes it back as a type whose value is a constant: a payload of rank
            // 2 reaches Array<2>().
            return Translations::Detail::WithArrayRank(v.Rank(), [&](auto rank) {
                constexpr int N = decltype(rank)::value;
                return ResultSource::From(name, v.template Array<N>(), id);
            });
        }
    });
}

}  // namespace Tarnwell::Lang::Translations::EntityTranslationModule
