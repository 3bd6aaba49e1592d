#pragma once
#include <cstdint>
#include <string>
#include <variant>

#include "ElementTypes.h"
#include "TranslationComp.h"
#include "TranslationValue.h"

namespace Tarnwell::Lang::Translations {

// The kinds that carry a computation level. Each case holds its payload in Value.
struct UnitTranslation {
    TranslationComp<Unit> Value;
};
struct BooleanTranslation {
    TranslationComp<bool> Value;
};
struct StringTranslation {
    TranslationComp<std::string> Value;
};
struct IntTranslation {
    TranslationComp<std::int32_t> Value;
};
struct DoubleTranslation {
    TranslationComp<double> Value;
};
struct IntSamplingStatsTranslation {
    TranslationComp<::Simulation::Quendel::IntSamplingStats> Value;
};
struct DoubleSamplingStatsTranslation {
    TranslationComp<::Simulation::Quendel::DoubleSamplingStats> Value;
};
struct IntTimingStatsTranslation {
    TranslationComp<::Simulation::Quendel::IntTimingStats> Value;
};
struct DoubleTimingStatsTranslation {
    TranslationComp<::Simulation::Quendel::DoubleTimingStats> Value;
};

// The kind unions without a computation level; each case holds a translated value.

// Lookup tables read by interpolation, or stepwise.
struct TableTranslation {
    TranslationValue<TableElement> Value;
};
struct StepwiseTableTranslation {
    TranslationValue<TableElement> Value;
};
struct LookupTranslation : std::variant<TableTranslation, StepwiseTableTranslation> {
    using variant::variant;
};

// Index ranges (low, high): length high - low + 1.
struct RangeTranslation {
    TranslationValue<IndexRange> Value;
};
struct EnumTranslation : std::variant<RangeTranslation> {
    using variant::variant;
};

struct BlockDictionaryTranslation {
    TranslationValue<BlockElement> Value;
};
struct BlockTranslation : std::variant<BlockDictionaryTranslation> {
    using variant::variant;
};

struct BlockChainDictionaryTranslation {
    TranslationValue<BlockChainElement> Value;
};
struct BlockChainTranslation : std::variant<BlockChainDictionaryTranslation> {
    using variant::variant;
};

struct GeneratorBlockDictionaryTranslation {
    TranslationValue<GeneratorBlockElement> Value;
};
struct GeneratorBlockTranslation : std::variant<GeneratorBlockDictionaryTranslation> {
    using variant::variant;
};

struct StreamDictionaryTranslation {
    TranslationValue<StreamElement> Value;
};
struct StreamTranslation : std::variant<StreamDictionaryTranslation> {
    using variant::variant;
};

struct SignalDictionaryTranslation {
    TranslationValue<SignalElement> Value;
};
struct SignalTranslation : std::variant<SignalDictionaryTranslation> {
    using variant::variant;
};

// The action of an action definition, and of a do-action definition (run in every run).
struct ActionSimulationTranslation {
    TranslationValue<ActionElement> Value;
};
struct ActionDoSimulationTranslation {
    TranslationValue<ActionElement> Value;
};
struct ActionTranslation : std::variant<ActionSimulationTranslation, ActionDoSimulationTranslation> {
    using variant::variant;
};

struct QueueTranslation {
    TranslationValue<QueueElement> Value;
};
struct FacilityDictionaryTranslation {
    TranslationValue<FacilityElement> Value;
};
struct StorageTranslation {
    TranslationValue<StorageElement> Value;
};
struct MatchChainTranslation {
    TranslationValue<MatchChainElement> Value;
};
struct EntityTranslation
    : std::variant<QueueTranslation, FacilityDictionaryTranslation, StorageTranslation, MatchChainTranslation> {
    using variant::variant;
};

// The translated form of one model definition: one of eighteen kinds. The index of the variant
// is the case's tag; cases 9 to 17 are the kind unions themselves.
struct Translation : std::variant<UnitTranslation, BooleanTranslation, StringTranslation, IntTranslation,
                                  DoubleTranslation, IntSamplingStatsTranslation, DoubleSamplingStatsTranslation,
                                  IntTimingStatsTranslation, DoubleTimingStatsTranslation, LookupTranslation,
                                  EnumTranslation, BlockTranslation, BlockChainTranslation, GeneratorBlockTranslation,
                                  StreamTranslation, SignalTranslation, ActionTranslation, EntityTranslation> {
    using variant::variant;
    // Out of line: copying and destroying eighteen nested cases is compiled once, in the
    // library, not in every unit that passes a translation on.
    Translation() = default;
    Translation(const Translation&);
    Translation(Translation&&) noexcept;
    Translation& operator=(const Translation&);
    Translation& operator=(Translation&&) noexcept;
    ~Translation();
};

}  // namespace Tarnwell::Lang::Translations
