#pragma once
// Dispatch on the case of a translation, for the array built-ins. Included only by the .cpp files
// of this folder.
#include <cstddef>
#include <utility>
#include <variant>

#include "Tarnwell.Lang.Translations/Translation.h"
#include "Tarnwell.Lang.Translations/TranslationKinds.h"
#include "Tarnwell.Lang.Translations/TranslationModule.h"

namespace Tarnwell::Lang::Translations::Detail {

// The case ordinals of the kinds without a computation level.
enum PlainCaseIndex : std::size_t {
    LookupCase = 9,
    EnumCase = 10,
    BlockCase = 11,
    BlockChainCase = 12,
    GeneratorBlockCase = 13,
    StreamCase = 14,
    SignalCase = 15,
    ActionCase = 16,
    EntityCase = 17,
};

inline constexpr std::size_t LevelledCaseCount = 9;

// A kind that carries a computation level: its case, element type and conversion.
template <typename C, typename T, TranslationComp<T> (*Convert)(const Translation&)>
struct LevelledKind {
    using Case = C;
    using Element = T;
    static TranslationComp<T> Read(const Translation& x) { return Convert(x); }
    static Translation Wrap(TranslationComp<T> x) { return C{std::move(x)}; }
};

// Calls f with the LevelledKind of case index (0 to 8).
template <typename F>
decltype(auto) WithLevelledKind(std::size_t index, F&& f) {
    namespace M = TranslationModule;
    namespace Q = ::Simulation::Quendel;
    switch (index) {
    case 0: return f(LevelledKind<UnitTranslation, Unit, &M::ToUnit>{});
    case 1: return f(LevelledKind<BooleanTranslation, bool, &M::ToBoolean>{});
    case 2: return f(LevelledKind<StringTranslation, std::string, &M::ToString>{});
    case 3: return f(LevelledKind<IntTranslation, std::int32_t, &M::ToInt>{});
    case 4: return f(LevelledKind<DoubleTranslation, double, &M::ToDouble>{});
    case 5: return f(LevelledKind<IntSamplingStatsTranslation, Q::IntSamplingStats, &M::ToIntSamplingStats>{});
    case 6: return f(LevelledKind<DoubleSamplingStatsTranslation, Q::DoubleSamplingStats, &M::ToDoubleSamplingStats>{});
    case 7: return f(LevelledKind<IntTimingStatsTranslation, Q::IntTimingStats, &M::ToIntTimingStats>{});
    default: return f(LevelledKind<DoubleTimingStatsTranslation, Q::DoubleTimingStats, &M::ToDoubleTimingStats>{});
    }
}

// Calls f with the translated value of a range, block, block chain, generator block, stream or
// signal (cases 10 to 15): the payload of their one case.
template <typename F>
decltype(auto) WithPlainPayload(const Translation& x, F&& f) {
    switch (x.index()) {
    case EnumCase: return f(std::get<0>(std::get<EnumTranslation>(x)).Value);
    case BlockCase: return f(std::get<0>(std::get<BlockTranslation>(x)).Value);
    case BlockChainCase: return f(std::get<0>(std::get<BlockChainTranslation>(x)).Value);
    case GeneratorBlockCase: return f(std::get<0>(std::get<GeneratorBlockTranslation>(x)).Value);
    case StreamCase: return f(std::get<0>(std::get<StreamTranslation>(x)).Value);
    default: return f(std::get<0>(std::get<SignalTranslation>(x)).Value);
    }
}

}  // namespace Tarnwell::Lang::Translations::Detail
