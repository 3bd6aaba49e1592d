#pragma once
#include <cstdint>
#include <span>

#include "Tarnwell.Lang.Translations/ArrayModule.h"
#include "Tarnwell.Lang.Translations/ElementTypes.h"
#include "Tarnwell.Lang.Translations/Translation.h"
#include "Tarnwell.Lang.Translations/TranslationComp.h"

// The entities of the discrete-event side: queues, facilities, storages and match chains. An
// entity belongs to the run that made it; a translation that holds one is valid in that run only.
namespace Tarnwell::Lang::Translations::EntityTranslationModule {

// The computations that make a new entity, as a scalar item, each time they are run in a run:
// queues, facilities and storages at the start time, after the events due up to and at it; match
// chains directly. The three values are made once and shared.
const SimulationOf<EntityTranslation>& createQueue();
const SimulationOf<EntityTranslation>& createFacility();
const SimulationOf<EntityTranslation>& createMatchChain();
// Any capacity is passed on as it is.
SimulationOf<EntityTranslation> createStorage(std::int32_t capacity);

// The payload of the kind; another kind raises "Expected the <kind> definition.".
TranslationValue<QueueElement> toQueue(const EntityTranslation& x);
TranslationValue<FacilityElement> toDictionaryFacility(const EntityTranslation& x);
TranslationValue<StorageElement> toStorage(const EntityTranslation& x);
TranslationValue<MatchChainElement> toMatchChain(const EntityTranslation& x);

// x, when y is of the same kind.
const EntityTranslation& sift(const EntityTranslation& x, const EntityTranslation& y);
// The entities of one kind as an array one rank higher starting at startIndex.
EntityTranslation arr(std::int32_t startIndex, std::span<const EntityTranslation> items);
// The element bearing the index, of the same kind; nths applies nth once per index in turn.
EntityTranslation nth(const EntityTranslation& x, std::int32_t index);
EntityTranslation nths(const EntityTranslation& x, std::span<const std::int32_t> indices);

// The bounds as constant integers, with the messages of TranslationValueModule.
TranslationComp<std::int32_t> length(const EntityTranslation& x);
TranslationComp<std::int32_t> low(const EntityTranslation& x);
TranslationComp<std::int32_t> high(const EntityTranslation& x);
TranslationComp<std::int32_t> lengthByDim(const EntityTranslation& x, std::int32_t dim);
TranslationComp<std::int32_t> lowByDim(const EntityTranslation& x, std::int32_t dim);
TranslationComp<std::int32_t> highByDim(const EntityTranslation& x, std::int32_t dim);
// The number of entities over all dimensions: 1 for one.
std::int32_t card(const EntityTranslation& x);

// A queue, facility or storage gives the object source of its standard properties; an array of
// them one array source whose elements are named name[i, j, ...] in row-major order. A match
// chain, or an array of them, gives the empty object source.
ResultSource resultSource(const ResultName& name, const EntityTranslation& x, const ResultId& id);

}  // namespace Tarnwell::Lang::Translations::EntityTranslationModule
