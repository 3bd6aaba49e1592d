/*
 * Lifts the array built-ins, the aggregates and the result source from translations to options.
 * Functions over a list of operands go through EagerArray, which unwraps the whole list before the
 * working function in TranslationModule runs. Functions of one operand go through Eager, except
 * that Init and Discrete first look for an index. ResultSource alone turns an absent value into a
 * result of its own.
 */
#include "ArrayOptions.h"

#include <utility>
#include <variant>

#include "Simulation.Quendel.Results/ResultSourceModule.h"
#include "Tarnwell.Lang.Translations/OptionRules.h"
#include "Tarnwell.Lang.Translations/TranslationModule.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"

namespace Tarnwell::Lang::Translations::TranslationOptionModule {

namespace {

namespace M = TranslationModule;
using Detail::OptionRules::EagerAll;
using Detail::OptionRules::Eager;
using Detail::OptionRules::Some;

// An empty list is still passed on to f: Arr then throws for zero length, while Min answers with
// positive infinity.
template <typename F>
TranslationOption EagerArray(std::span<const TranslationOption> xs, F f) {
    auto unwrapped = EagerAll(xs);
    if (!unwrapped) return TranslationOption::None();
    // The span only views the vector held by unwrapped, so f must finish with it before this call
    // returns.
    return Some(f(std::span<const Translation>(*unwrapped)));
}

// Keeps an IndexTranslation an index: f of its translation, in the same case.
template <typename F>
TranslationOption KeepingIndex(const TranslationOption& x, F f) {
    if (const auto* index = std::get_if<IndexTranslation>(&x)) return IndexTranslation{f(index->Value)};
    return Eager(f, x);
}

}  // namespace

TranslationOption Arr(std::int32_t startIndex, std::span<const TranslationOption> items) {
    return EagerArray(items, [startIndex](std::span<const Translation> xs) { return M::Arr(startIndex, xs); });
}

TranslationOption Nths(const TranslationOption& array, std::span<const TranslationOption> indices) {
    // The array is tested before any index is unwrapped, and Get(array) below relies on this test.
    // Capturing by reference is enough because EagerArray calls the lambda before it returns.
    if (!IsSome(array)) return TranslationOption::None();
    return EagerArray(indices, [&](std::span<const Translation> xs) { return M::Nths(Get(array), xs); });
}

TranslationOption Init(const TranslationOption& x) { return KeepingIndex(x, &M::Init); }
TranslationOption Discrete(const TranslationOption& x) { return KeepingIndex(x, &M::Discrete); }

// The bounds go straight to Eager: unlike Init and Discrete, they do not rebuild an
// IndexTranslation around their result.
TranslationOption Length(const TranslationOption& x) { return Eager(M::Length, x); }
TranslationOption Low(const TranslationOption& x) { return Eager(M::Low, x); }
TranslationOption High(const TranslationOption& x) { return Eager(M::High, x); }
TranslationOption LengthByDim(const TranslationOption& x, std::int32_t dim) {
    return Eager([dim](const Translation& t) { return M::LengthByDim(t, dim); }, x);
}
TranslationOption LowByDim(const TranslationOption& x, std::int32_t dim) {
    return Eager([dim](const Translation& t) { return M::LowByDim(t, dim); }, x);
}
TranslationOption HighByDim(const TranslationOption& x, std::int32_t dim) {
    return Eager([dim](const Translation& t) { return M::HighByDim(t, dim); }, x);
}

TranslationOption Min(std::span<const TranslationOption> operands) { return EagerArray(operands, &M::Min); }
TranslationOption Max(std::span<const TranslationOption> operands) { return EagerArray(operands, &M::Max); }
TranslationOption Sum(std::span<const TranslationOption> operands) { return EagerArray(operands, &M::Sum); }
TranslationOption Prod(std::span<const TranslationOption> operands) { return EagerArray(operands, &M::Prod); }
TranslationOption Mean(std::span<const TranslationOption> operands) { return EagerArray(operands, &M::Mean); }

::Simulation::Quendel::Results::ResultSource ResultSource(const ResultName& name, const TranslationOption& x,
                                                          const ResultId& id) {
    // Only the SomeTranslation case reaches the working function. Every other case, an
    // IndexTranslation included, is listed under its name and id as an empty source.
    if (const auto* some = std::get_if<SomeTranslation>(&x)) return M::ResultSource(name, some->Value, id);
    return ::Simulation::Quendel::Results::ResultSourceModule::Empty(name, id);
}

}  // namespace Tarnwell::Lang::Translations::TranslationOptionModule
