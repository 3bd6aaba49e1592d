#pragma once
#include <cstdint>
#include <span>
#include <type_traits>
#include <variant>
#include <vector>

#include "Messages.h"
#include "TranslationComp.h"
#include "TranslationException.h"
#include "TranslationValueModule.h"

// The array operations of the kinds without a computation level (lookups, actions, blocks, ...),
// written once: a kind is a variant whose every case holds one translated value in Value, and the
// operations keep the case of their argument.
namespace Tarnwell::Lang::Translations::Detail::KindArrays {

// The translated value a kind holds, whatever its case.
template <typename Kind>
const auto& Payload(const Kind& x) {
    return std::visit([](const auto& c) -> const auto& { return c.Value; },
                      static_cast<const typename Kind::variant&>(x));
}

// The translated value of case C, or the translation error with the message.
template <typename C, typename Kind>
const auto& PayloadOf(const Kind& x, const char* message) {
    if (const C* c = std::get_if<C>(&x)) return c->Value;
    throw TranslationException(message);
}

// x in the case of `like`.
template <typename Kind, typename Value>
Kind SameCase(const Kind& like, Value x) {
    return std::visit([&](const auto& c) -> Kind { return std::decay_t<decltype(c)>{std::move(x)}; },
                      static_cast<const typename Kind::variant&>(like));
}

// x, when y is of the same case.
template <typename Kind>
const Kind& sift(const Kind& x, const Kind& y) {
    if (x.index() != y.index()) throw TranslationException(Messages::DifferentTypes);
    return x;
}

// The values of all the items, of one case, as an array one rank higher in that case.
template <typename Kind>
Kind arr(std::int32_t startIndex, std::span<const Kind> xs) {
    if (xs.empty()) throw TranslationException(Messages::ZeroLength);
    const Kind* first = &xs.front();
    for (const Kind& x : xs.subspan(1)) first = &sift(*first, x);
    using Value = std::decay_t<decltype(Payload(xs.front()))>;
    std::vector<Value> values;
    values.reserve(xs.size());
    for (const Kind& x : xs) values.push_back(Payload(x));
    return SameCase(*first, TranslationValueModule::arr(startIndex, values));
}

template <typename Kind>
Kind nth(const Kind& x, std::int32_t index) {
    return SameCase(x, TranslationValueModule::nth(Payload(x), index));
}

// nth with every index in turn, the first index selecting in the outermost dimension.
template <typename Kind>
Kind nths(const Kind& x, std::span<const std::int32_t> indices) {
    Kind result = x;
    for (std::int32_t index : indices) result = nth(result, index);
    return result;
}

// The shape queries of the value held, as constant integer items.
template <typename Kind>
TranslationComp<std::int32_t> length(const Kind& x) {
    return ConstTranslation(TranslationValueModule::length(Payload(x)));
}
template <typename Kind>
TranslationComp<std::int32_t> low(const Kind& x) {
    return ConstTranslation(TranslationValueModule::low(Payload(x)));
}
template <typename Kind>
TranslationComp<std::int32_t> high(const Kind& x) {
    return ConstTranslation(TranslationValueModule::high(Payload(x)));
}
template <typename Kind>
TranslationComp<std::int32_t> lengthByDim(const Kind& x, std::int32_t dim) {
    return ConstTranslation(TranslationValueModule::lengthByDim(Payload(x), dim));
}
template <typename Kind>
TranslationComp<std::int32_t> lowByDim(const Kind& x, std::int32_t dim) {
    return ConstTranslation(TranslationValueModule::lowByDim(Payload(x), dim));
}
template <typename Kind>
TranslationComp<std::int32_t> highByDim(const Kind& x, std::int32_t dim) {
    return ConstTranslation(TranslationValueModule::highByDim(Payload(x), dim));
}
template <typename Kind>
std::int32_t card(const Kind& x) {
    return TranslationValueModule::card(Payload(x));
}

}  // namespace Tarnwell::Lang::Translations::Detail::KindArrays
