#pragma once
#include <cstdint>
#include <span>

#include "Tarnwell.Lang.Translations/ElementTypes.h"
#include "Tarnwell.Lang.Translations/Translation.h"

// Block chains: blocks from a transact to nothing, in which the transact's way ends.
namespace Tarnwell::Lang::Translations::BlockChainTranslationModule {

// The chain that ends every transact that enters it; one shared value.
const BlockChainElement& terminate();

// The chains as an array one rank higher starting at startIndex; "The array has zero length."
// for none, and the shape checks of TranslationValueModule::arr.
BlockChainTranslation arr(std::int32_t startIndex, std::span<const BlockChainTranslation> items);
// The element reached by the indices in turn, the first in the outermost dimension.
BlockChainTranslation nths(const BlockChainTranslation& x, std::span<const std::int32_t> indices);

// The block, then the chain, on what the block passes on, in the same process.
BlockChainElement compose(const BlockElement& block, const BlockChainElement& chain);
// The same element by element; values of different ranks are refused.
BlockChainTranslation compose(const BlockTranslation& block, const BlockChainTranslation& chain);

}  // namespace Tarnwell::Lang::Translations::BlockChainTranslationModule
