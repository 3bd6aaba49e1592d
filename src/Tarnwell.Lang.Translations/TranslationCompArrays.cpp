/*
 * Builds arrays from separate translated values and indexes arrays by translated indices. Both
 * functions work in two passes: the first folds the levels of all inputs into one common level,
 * and the second converts each input to that level and hands the plain values to
 * TranslationValueModule. Mixed inputs can therefore be combined, and incompatible levels fail
 * before anything is converted.
 */
#include <vector>

#include "TranslationCompModule.h"

namespace Tarnwell::Lang::Translations::TranslationCompModule {

template <typename T>
TranslationComp<T> arr(std::int32_t startIndex, std::span<const TranslationComp<T>> values) {
    // Must come first: calling front() on an empty span is undefined.
    if (values.empty()) throw TranslationException(Messages::ZeroLength);
    // Only the level of the sift fold is used further, so the fold runs on levels; it fails where
    // the fold of values would.
    CompCase level = values.front().Case();
    for (const TranslationComp<T>& value : values.subspan(1)) level = Detail::SiftLevel(level, value.Case());
    // The level is known only at run time, but the element type depends on it, so WithLevel passes
    // it back as a compile-time constant. The lambda returns the same type for each level, as the
    // single return type of WithLevel requires.
    return Detail::WithLevel(level, [&](auto l) {
        constexpr CompCase L = decltype(l)::value;
        std::vector<TranslationValue<LevelElement<L, T>>> converted;
        converted.reserve(values.size());
        for (const TranslationComp<T>& value : values) converted.push_back(toLevelValue<L>(value));
        return TranslationComp<T>::template Make<L>(TranslationValueModule::arr(startIndex, converted));
    });
}

template <typename T>
TranslationComp<T> nths(const TranslationComp<T>& value, std::span<const TranslationComp<std::int32_t>> indices) {
    CompCase level = value.Case();
    // The fold starts from the level of the value, so with no indices that level stays as it is.
    for (const TranslationComp<std::int32_t>& index : indices) level = Detail::SiftLevel(level, index.Case());
    return Detail::WithLevel(level, [&](auto l) {
        constexpr CompCase L = decltype(l)::value;
        // The value is at or below the common level here: a transact-level value meeting a lower
        // index has failed in the fold.
        TranslationValue<LevelElement<L, T>> converted = toLevelValue<L>(value);
        std::vector<LevelElement<L, std::int32_t>> items;
        items.reserve(indices.size());
        for (const TranslationComp<std::int32_t>& index : indices)
            items.push_back(TranslationValueModule::toItem(toLevelValue<L>(index)));
        // The choice is made at compile time because converted and items have different types at
        // each level, and each function accepts only its own.
        if constexpr (L == CompCase::ConstTranslation)
            return ConstTranslation(TranslationValueModule::nths(converted, items));
        else if constexpr (L == CompCase::ParameterTranslation)
            return ParameterTranslation(TranslationValueModule::parameterNths(converted, std::move(items)));
        else if constexpr (L == CompCase::SimulationTranslation)
            return SimulationTranslation(TranslationValueModule::simulationNths(converted, std::move(items)));
        else if constexpr (L == CompCase::DynamicsTranslation)
            return DynamicsTranslation(TranslationValueModule::dynamicsNths(converted, std::move(items)));
        else
            return TransactTranslation(TranslationValueModule::transactNths(converted, std::move(items)));
    });
}

// The templates are defined in this source file, so other units can link only to the element types
// instantiated here.
#define TARNWELL_INSTANTIATE(T)                                                                        \
    template TranslationComp<T> arr<T>(std::int32_t, std::span<const TranslationComp<T>>);            \
    template TranslationComp<T> nths<T>(const TranslationComp<T>&, std::span<const TranslationComp<std::int32_t>>);
TARNWELL_TRANSLATION_VALUE_TYPES(TARNWELL_INSTANTIATE)
#undef TARNWELL_INSTANTIATE

}  // namespace Tarnwell::Lang::Translations::TranslationCompModule
