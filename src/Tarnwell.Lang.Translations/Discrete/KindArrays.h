#pragma once
// The array operations that the block, block chain, generator block, stream and signal kinds share.
// Included only by the .cpp files of this folder.
#include <cstdint>
#include <span>
#include <vector>

#include "Tarnwell.Lang.Translations/Messages.h"
#include "Tarnwell.Lang.Translations/TranslationException.h"
#include "Tarnwell.Lang.Translations/TranslationValueModule.h"

namespace Tarnwell::Lang::Translations::Detail {

// The items' payloads joined one rank higher, in the kind's one case.
template <typename Case, typename Kind>
Kind KindArr(std::int32_t startIndex, std::span<const Kind> items) {
    using E = typename decltype(Case::Value)::ElementType;
    if (items.empty()) throw TranslationException(Messages::ZeroLength);
    std::vector<TranslationValue<E>> payloads;
    payloads.reserve(items.size());
    for (const Kind& item : items) payloads.push_back(std::get<Case>(item).Value);
    return Case{TranslationValueModule::arr(startIndex, payloads)};
}

// nth of the payload for each index in turn.
template <typename Case, typename Kind>
Kind KindNths(const Kind& x, std::span<const std::int32_t> indices) {
    return Case{TranslationValueModule::nths(std::get<Case>(x).Value, indices)};
}

}  // namespace Tarnwell::Lang::Translations::Detail
