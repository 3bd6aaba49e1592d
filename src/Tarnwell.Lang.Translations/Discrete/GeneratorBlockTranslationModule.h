#pragma once
#include <cstdint>
#include <span>

#include "Tarnwell.Lang.Translations/ElementTypes.h"
#include "Tarnwell.Lang.Translations/Translation.h"

// Generator blocks: sources that send new transacts into the chain they are given.
namespace Tarnwell::Lang::Translations::GeneratorBlockTranslationModule {

GeneratorBlockTranslation arr(std::int32_t startIndex, std::span<const GeneratorBlockTranslation> items);
GeneratorBlockTranslation nths(const GeneratorBlockTranslation& x, std::span<const std::int32_t> indices);

// The generator whose transacts come from the stream's arrivals, with priority 0.
GeneratorBlockElement byStream(const StreamElement& stream);
// The action that, run in a run, starts at the start time a process in which the generator sends
// its transacts into the chain.
ActionElement run(const GeneratorBlockElement& generator, const BlockChainElement& chain);

}  // namespace Tarnwell::Lang::Translations::GeneratorBlockTranslationModule
