#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "Simulation.Quendel/Computation.h"
#include "Simulation.Quendel/SamplingStats.h"
#include "Simulation.Quendel/Table.h"
#include "Simulation.Quendel/TimingStats.h"
#include "Simulation.Quendel/Unit.h"

// The closed set of element types of translated values, in one place.

// The nine value kinds, in the order of the Translation cases. The level operations are compiled
// for these types only (explicit instantiations in the .cpp files).
#define TARNWELL_TRANSLATION_VALUE_TYPES(X) \
    TARNWELL_TRANSLATION_VALUE_TYPES_A(X) TARNWELL_TRANSLATION_VALUE_TYPES_B(X) TARNWELL_TRANSLATION_VALUE_TYPES_C(X)

// Three groups of about equal compile cost, one instantiating .cpp file each.
#define TARNWELL_TRANSLATION_VALUE_TYPES_A(X) \
    X(::Simulation::Quendel::Unit)            \
    X(bool)                                   \
    X(std::string)
#define TARNWELL_TRANSLATION_VALUE_TYPES_B(X) \
    X(std::int32_t)                           \
    X(double)                                 \
    X(::Simulation::Quendel::IntSamplingStats)
#define TARNWELL_TRANSLATION_VALUE_TYPES_C(X)     \
    X(::Simulation::Quendel::DoubleSamplingStats) \
    X(::Simulation::Quendel::IntTimingStats)      \
    X(::Simulation::Quendel::DoubleTimingStats)

namespace Tarnwell::Lang::Translations {

using ::Simulation::Quendel::Dynamics;
using ::Simulation::Quendel::Parameter;
using ::Simulation::Quendel::Unit;
template <typename T>
using SimulationOf = ::Simulation::Quendel::Simulation<T>;

namespace Detail {

// Stand-in for a library type that has not landed yet: an opaque shared handle without
// behaviour. It lets every kind be built, stored in arrays and taken apart now.
template <typename Tag>
struct Pending {
    std::shared_ptr<const void> Handle;
};

// TRANSACT LEVEL: the stand-in for a block from the current attribute-map transact to a T.
template <typename T>
struct PendingBlock {
    std::shared_ptr<const void> Handle;
};

struct BlockTag;
struct GeneratorBlockTag;
struct StreamTag;
struct SignalTag;
struct QueueTag;
struct FacilityTag;
struct StorageTag;
struct MatchChainTag;

}  // namespace Detail

// The element of the transact level: per transact, a step of its process that yields a T.
// TRANSACT LEVEL: becomes Blocks::Block<Blocks::Transact<AttributeMap>, T>.
template <typename T>
using TransactElement = Detail::PendingBlock<T>;

// Elements of the kinds that carry no computation level. The stand-ins become the library types
// named beside them when the block layer and the arrival streams land.
using TableElement = ::Simulation::Quendel::Table;
using IndexRange = std::pair<std::int32_t, std::int32_t>;  // (low, high), both included
using BlockElement = Detail::Pending<Detail::BlockTag>;    // Block<Transact<AttributeMap>, Transact<AttributeMap>>
using BlockChainElement = TransactElement<Unit>;           // Block<Transact<AttributeMap>, Unit>
using GeneratorBlockElement = Detail::Pending<Detail::GeneratorBlockTag>;  // GeneratorBlock<Transact<AttributeMap>>
using StreamElement = Detail::Pending<Detail::StreamTag>;                  // Stream<Arrival<AttributeMap>>
using SignalElement = Detail::Pending<Detail::SignalTag>;                  // Signal<Arrival<AttributeMap>>
using ActionElement = SimulationOf<Unit>;
using QueueElement = Detail::Pending<Detail::QueueTag>;            // Blocks::Queue (BlockQueue)
using FacilityElement = Detail::Pending<Detail::FacilityTag>;      // Blocks::Facility<AttributeMap>
using StorageElement = Detail::Pending<Detail::StorageTag>;        // Blocks::Storage
using MatchChainElement = Detail::Pending<Detail::MatchChainTag>;  // Blocks::MatchChain

}  // namespace Tarnwell::Lang::Translations
