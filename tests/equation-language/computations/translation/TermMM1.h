#pragma once
// The single-server queue written as equations write it, as term trees on the units of a system:
// customers arrive by an exponential stream, queue, seize the server, depart, are served for an
// exponential time, release the server and leave.
#include <cstdint>
#include <optional>

#include "../terms/TermTesting.h"
#include "equation-language/computations/terms/blocks/BlockConstructTerms.h"
#include "equation-language/computations/terms/blocks/DoActionTerm.h"
#include "equation-language/computations/terms/levels/ConstantTerm.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/random/RandomTerms.h"
#include "equation-language/computations/terms/resources/CreateEntityTerm.h"
#include "equation-language/computations/terms/streams/StreamTerms.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"

namespace Tarnwell::Lang::Computations::Testing {

// Sets the units "queue", "server", "customer", "arrivals" and "start" of t's root space. The
// customers keep coming until the run ends, or `customers` of them when that is given.
inline void SetTermMM1(const TermSystem& t, double arrivalMean, double serviceMean,
                       std::optional<std::int32_t> customers = std::nullopt) {
    using namespace Terms;
    auto var = [](const char* name) { return VariableTerm::Make(name); };
    auto then = [](CompTermPtr a, CompTermPtr b) { return ComposeBlockTerm::Make(std::move(a), std::move(b)); };
    TermSystem::Set(t.Unit("queue"), CreateQueueTerm::Make());
    TermSystem::Set(t.Unit("server"), CreateFacilityTerm::Make());
    TermSystem::Set(t.Unit("customer"),
                    then(then(then(then(then(BlockForms::Queue(var("queue")), BlockForms::Seize(var("server"))),
                                        BlockForms::Depart(var("queue"))),
                                   AdvanceBlockTerm::Make(ExponentialTerm::Make(DoubleTerm::Make(serviceMean)))),
                              BlockForms::Release(var("server"))),
                         CompTerm::TerminateBlock()));
    CompTermPtr arrivals = ExponentialStreamTerm::Make(ConstantTerm::Make(DoubleTerm::Make(arrivalMean)));
    if (customers) arrivals = TakeStreamTerm::Make(arrivals, ConstantTerm::Make(IntegerTerm::Make(*customers)));
    TermSystem::Set(t.Unit("arrivals"), arrivals);
    TermSystem::Set(t.Unit("start"), DoActionTerm::Make(BlockForms::RunByStream(var("arrivals"), var("customer"))));
}

}  // namespace Tarnwell::Lang::Computations::Testing
