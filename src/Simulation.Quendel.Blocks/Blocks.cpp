/*
 * Keeps the error of a failed flat chain per thread until it is passed to the chain's exception
 * continuation, and instantiates the attribute-map splits and stream generators.
 */
#include "Blocks.h"

#include <exception>

#include "FlatChain.h"
#include "GeneratorBlock.h"
#include "Simulation.Quendel/AttributeMap.h"

namespace Simulation::Quendel::Blocks {

namespace Detail {

namespace {
thread_local std::exception_ptr flatError;
}  // namespace

// Must run inside a catch handler: elsewhere current_exception gives null, and FailFlat would pass
// that null on.
void KeepFlatError() noexcept { flatError = std::current_exception(); }

void FailFlat(const ContParams<Unit>& c, const Point& p) {
    // The slot is emptied before ECont runs, so an error kept by code that ECont calls is not
    // wiped afterwards.
    std::exception_ptr error = std::move(flatError);
    flatError = nullptr;
    c.Aux->ECont(error, p);
}

}  // namespace Detail

// The blocks of translated models carry attribute maps: their heavier templates are made once here.
template Block<Transact<AttributeMap>, Transact<AttributeMap>> Blocks::Split(std::vector<Block<Transact<AttributeMap>, Unit>>);
template Block<Transact<AttributeMap>, Transact<AttributeMap>> Blocks::SplitByCount(std::int32_t, Block<Transact<AttributeMap>, Unit>);
template GeneratorBlock<Transact<AttributeMap>> GeneratorBlockModule::ByStreamC(Eventive<std::int32_t>,
                                                                               Stream<Arrival<AttributeMap>>);
template GeneratorBlock<Transact<AttributeMap>> GeneratorBlockModule::ByStream(std::int32_t, Stream<Arrival<AttributeMap>>);

}  // namespace Simulation::Quendel::Blocks
