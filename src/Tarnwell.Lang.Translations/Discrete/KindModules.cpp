// The modules of the block chain, generator block, stream and signal kinds.
#include <utility>

#include "BlockChainTranslationModule.h"
#include "BlockSteps.h"
#include "GeneratorBlockTranslationModule.h"
#include "Tarnwell.Lang.Translations/KindArrays.h"
#include "Simulation.Quendel.Blocks/BlockModule.h"
#include "Simulation.Quendel.Blocks/GeneratorBlock.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/ProcModule.h"
#include "Simulation.Quendel/StreamBuilder.h"
#include "Simulation.Quendel/StreamModule.h"
#include "SignalTranslationModule.h"
#include "StreamTranslationModule.h"

namespace Tarnwell::Lang::Translations {

namespace Q = ::Simulation::Quendel;

// The array operations that the kinds share.
#define TARNWELL_KIND_ARRAY_OPERATIONS(Kind)                                                                          \
    Kind arr(std::int32_t startIndex, std::span<const Kind> items) { return Detail::KindArrays::arr(startIndex, items); } \
    Kind nths(const Kind& x, std::span<const std::int32_t> indices) { return Detail::KindArrays::nths(x, indices); }


namespace BlockChainTranslationModule {

const BlockChainElement& terminate() { return Q::Blocks::BlockModule::Terminate<AttributeTransact>(); }

// The macro defines the two functions that the header declares. The qualified names in its body
// matter: a plain arr or nths could find the function being defined and call itself.
TARNWELL_KIND_ARRAY_OPERATIONS(BlockChainTranslation)

BlockChainElement compose(const BlockElement& block, const BlockChainElement& chain) {
    return TransactLevel::ComposeSteps(block, chain);
}

// The lambda is needed because compose is overloaded and its bare name could not be deduced as an
// argument; with elements as its parameters it picks the overload above, so this one does not
// recurse.
BlockChainTranslation compose(const BlockTranslation& block, const BlockChainTranslation& chain) {
    return BlockChainDictionaryTranslation{TranslationValueModule::lift2(
        [](const BlockElement& a, const BlockChainElement& b) { return compose(a, b); }, std::get<0>(block).Value,
        std::get<0>(chain).Value)};
}

}  // namespace BlockChainTranslationModule

namespace GeneratorBlockTranslationModule {

TARNWELL_KIND_ARRAY_OPERATIONS(GeneratorBlockTranslation)

GeneratorBlockElement byStream(const StreamElement& stream) {
    return Q::Blocks::GeneratorBlockModule::ByStream<AttributeMap>(0, stream);
}

// Read from the inside out: the chain is joined to the generator's Invoke, ProcModule::Run turns
// that process into an event-level action, and RunInStartTime turns this into a simulation, the
// type of ActionElement. The call only builds the action.
ActionElement run(const GeneratorBlockElement& generator, const BlockChainElement& chain) {
    return Q::EventiveModule::RunInStartTime(Q::ProcModule::Run(Q::Blocks::BlockModule::Run(chain, generator.Invoke)));
}

}  // namespace GeneratorBlockTranslationModule

namespace StreamTranslationModule {

TARNWELL_KIND_ARRAY_OPERATIONS(StreamTranslation)

StreamTranslation take(const StreamTranslation& stream, const Parameter<std::int32_t>& count) {
    // The stream is unwrapped to an item during the call, whereas the count waits until the stream
    // is read.
    StreamElement s = TranslationValueModule::toItem(std::get<0>(stream).Value);
    // The parameter is lifted to a process so that Bind can wait for its value; with a count of 3
    // the lambda then gives Take(3, s). The lambda owns its stream and is not mutable, so s stays
    // unchanged however often it is called.
    StreamElement taken = Q::StreamBuilder::Bind(
        Q::Proc<std::int32_t>::From(count), [s = std::move(s)](const std::int32_t& n) { return Q::StreamModule::Take(n, s); });
    return StreamDictionaryTranslation{TranslationItem(std::move(taken))};
}

const StreamElement& empty() {
    // The static is itself a reference, so it relies on Lasting to keep the stream alive; it is
    // bound once, on the first call.
    static const StreamElement& none = Q::Detail::Lasting([] { return Q::StreamBuilder::Zero<AttributeArrival>(); });
    return none;
}

}  // namespace StreamTranslationModule

namespace SignalTranslationModule {

TARNWELL_KIND_ARRAY_OPERATIONS(SignalTranslation)

}  // namespace SignalTranslationModule

#undef TARNWELL_KIND_ARRAY_OPERATIONS

}  // namespace Tarnwell::Lang::Translations
