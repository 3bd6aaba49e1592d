#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "Simulation.Quendel.Blocks/Block.h"
#include "Simulation.Quendel.Blocks/Facility.h"
#include "Simulation.Quendel.Blocks/GeneratorBlock.h"
#include "Simulation.Quendel.Blocks/MatchChain.h"
#include "Simulation.Quendel.Blocks/Queue.h"
#include "Simulation.Quendel.Blocks/Storage.h"
#include "Simulation.Quendel.Blocks/Transact.h"
#include "Simulation.Quendel/Arrival.h"
#include "Simulation.Quendel/AttributeMap.h"
#include "Simulation.Quendel/Computation.h"
#include "Simulation.Quendel/SamplingStats.h"
#include "Simulation.Quendel/Signal.h"
#include "Simulation.Quendel/Stream.h"
#include "Simulation.Quendel/Table.h"
#include "Simulation.Quendel/TimingStats.h"
#include "Simulation.Quendel/Unit.h"

// The closed set of element types of translated values, in one place.

// The nine value kinds, in the order of the Translation cases. The level operations are compiled
// for these types only, each in a unit of its own under Instances/.
#define TARNWELL_TRANSLATION_VALUE_TYPES(X)        \
    X(::Simulation::Quendel::Unit)                \
    X(bool)                                       \
    X(std::string)                                \
    X(std::int32_t)                               \
    X(double)                                     \
    X(::Simulation::Quendel::IntSamplingStats)    \
    X(::Simulation::Quendel::DoubleSamplingStats) \
    X(::Simulation::Quendel::IntTimingStats)      \
    X(::Simulation::Quendel::DoubleTimingStats)

namespace Tarnwell::Lang::Translations {

using ::Simulation::Quendel::Dynamics;
using ::Simulation::Quendel::Parameter;
using ::Simulation::Quendel::Unit;
template <typename T>
using SimulationOf = ::Simulation::Quendel::Simulation<T>;

using ::Simulation::Quendel::AttributeMap;

// The transact of translated models: its value is its attribute map.
using AttributeTransact = ::Simulation::Quendel::Blocks::Transact<AttributeMap>;
using AttributeArrival = ::Simulation::Quendel::Arrival<AttributeMap>;

// The element of the transact level: per entering transact, a step of its process that yields a T.
template <typename T>
using TransactElement = ::Simulation::Quendel::Blocks::Block<AttributeTransact, T>;

// Elements of the kinds that carry no computation level.
using TableElement = ::Simulation::Quendel::Table;
using IndexRange = std::pair<std::int32_t, std::int32_t>;  // (low, high), both included
using BlockElement = ::Simulation::Quendel::Blocks::Block<AttributeTransact, AttributeTransact>;
using BlockChainElement = TransactElement<Unit>;
using GeneratorBlockElement = ::Simulation::Quendel::Blocks::GeneratorBlock<AttributeTransact>;
using StreamElement = ::Simulation::Quendel::Stream<AttributeArrival>;
using SignalElement = ::Simulation::Quendel::Signal<AttributeArrival>;
using ActionElement = SimulationOf<Unit>;
using QueueElement = ::Simulation::Quendel::Blocks::Queue;  // the block queue
using FacilityElement = ::Simulation::Quendel::Blocks::Facility<AttributeMap>;
using StorageElement = ::Simulation::Quendel::Blocks::Storage;
using MatchChainElement = ::Simulation::Quendel::Blocks::MatchChain;

}  // namespace Tarnwell::Lang::Translations
