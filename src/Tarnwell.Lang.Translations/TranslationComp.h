#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "ElementTypes.h"
#include "TranslationValue.h"

namespace Tarnwell::Lang::Translations {

// The computation levels, in their order; the ordinal is the case's tag. The level set is closed
// here: LevelElementOf and LevelName are the only other places that list it.
enum class CompCase : std::uint8_t {
    ConstTranslation,
    ParameterTranslation,
    SimulationTranslation,
    DynamicsTranslation,
    TransactTranslation,
};

inline constexpr int CompCaseCount = 5;

// What one element of a value of element type T is at level L.
template <CompCase L, typename T>
struct LevelElementOf;
template <typename T>
struct LevelElementOf<CompCase::ConstTranslation, T> {
    using Type = T;
};
template <typename T>
struct LevelElementOf<CompCase::ParameterTranslation, T> {
    using Type = Parameter<T>;
};
template <typename T>
struct LevelElementOf<CompCase::SimulationTranslation, T> {
    using Type = SimulationOf<T>;
};
template <typename T>
struct LevelElementOf<CompCase::DynamicsTranslation, T> {
    using Type = Dynamics<T>;
};
template <typename T>
struct LevelElementOf<CompCase::TransactTranslation, T> {
    using Type = TransactElement<T>;
};

template <CompCase L, typename T>
using LevelElement = typename LevelElementOf<L, T>::Type;

// How messages name the levels: "a constant", "Parameter", "Simulation", "Dynamics", "Block".
const char* LevelName(CompCase level) noexcept;

// "Cannot convert <from> to <to>."
std::string ConversionMessage(CompCase from, CompCase to);

namespace Detail {

// Calls f with std::integral_constant<CompCase, level>.
template <typename F>
decltype(auto) WithLevel(CompCase level, F&& f) {
    switch (level) {
    case CompCase::ConstTranslation: return f(std::integral_constant<CompCase, CompCase::ConstTranslation>{});
    case CompCase::ParameterTranslation: return f(std::integral_constant<CompCase, CompCase::ParameterTranslation>{});
    case CompCase::SimulationTranslation: return f(std::integral_constant<CompCase, CompCase::SimulationTranslation>{});
    case CompCase::DynamicsTranslation: return f(std::integral_constant<CompCase, CompCase::DynamicsTranslation>{});
    case CompCase::TransactTranslation: return f(std::integral_constant<CompCase, CompCase::TransactTranslation>{});
    }
    WrongCase();
}

}  // namespace Detail

// A translated value of element type T at one computation level: the level's tag and the
// translated value of that level's elements (an item or an array of rank 1 to 5).
template <typename T>
class TranslationComp {
    using Payload = std::variant<TranslationValue<T>, TranslationValue<Parameter<T>>, TranslationValue<SimulationOf<T>>,
                                 TranslationValue<Dynamics<T>>, TranslationValue<TransactElement<T>>>;

public:
    using ElementType = T;

    template <CompCase L>
    static TranslationComp Make(TranslationValue<LevelElement<L, T>> value) {
        return TranslationComp(Payload(std::in_place_index<static_cast<std::size_t>(L)>, std::move(value)));
    }

    CompCase Case() const noexcept { return static_cast<CompCase>(payload_.index()); }
    // The rank of the value held, whatever the level.
    int Rank() const noexcept {
        return std::visit([](const auto& value) { return value.Rank(); }, payload_);
    }

    // f applied to the value held, whatever the level.
    template <typename F>
    decltype(auto) Visit(F&& f) const {
        return std::visit(std::forward<F>(f), payload_);
    }

    template <CompCase L>
    const TranslationValue<LevelElement<L, T>>& Value() const {
        if (Case() != L) Detail::WrongCase();
        return *std::get_if<static_cast<std::size_t>(L)>(&payload_);
    }

    const TranslationValue<T>& ConstValue() const { return Value<CompCase::ConstTranslation>(); }
    const TranslationValue<Parameter<T>>& ParameterValue() const { return Value<CompCase::ParameterTranslation>(); }
    const TranslationValue<SimulationOf<T>>& SimulationValue() const {
        return Value<CompCase::SimulationTranslation>();
    }
    const TranslationValue<Dynamics<T>>& DynamicsValue() const { return Value<CompCase::DynamicsTranslation>(); }
    const TranslationValue<TransactElement<T>>& TransactValue() const { return Value<CompCase::TransactTranslation>(); }

private:
    explicit TranslationComp(Payload payload) : payload_(std::move(payload)) {}

    Payload payload_;
};

// One constructor per case, named after it.

template <typename T>
TranslationComp<T> ConstTranslation(TranslationValue<T> value) {
    return TranslationComp<T>::template Make<CompCase::ConstTranslation>(std::move(value));
}
template <typename T>
TranslationComp<T> ParameterTranslation(TranslationValue<Parameter<T>> value) {
    return TranslationComp<T>::template Make<CompCase::ParameterTranslation>(std::move(value));
}
template <typename T>
TranslationComp<T> SimulationTranslation(TranslationValue<SimulationOf<T>> value) {
    return TranslationComp<T>::template Make<CompCase::SimulationTranslation>(std::move(value));
}
template <typename T>
TranslationComp<T> DynamicsTranslation(TranslationValue<Dynamics<T>> value) {
    return TranslationComp<T>::template Make<CompCase::DynamicsTranslation>(std::move(value));
}
template <typename T>
TranslationComp<T> TransactTranslation(TranslationValue<TransactElement<T>> value) {
    return TranslationComp<T>::template Make<CompCase::TransactTranslation>(std::move(value));
}

}  // namespace Tarnwell::Lang::Translations
