#pragma once
// The single-server queue as a block model: a generator block with exponential arrivals feeds a
// chain of queue, seize, depart, advance (exponential service), release and terminate.
#include <cstdint>
#include <functional>
#include <optional>

#include "Simulation.Quendel.Blocks/BlockModule.h"
#include "Simulation.Quendel.Blocks/FacilityModule.h"
#include "Simulation.Quendel.Blocks/FlatChain.h"
#include "Simulation.Quendel.Blocks/GeneratorBlock.h"
#include "Simulation.Quendel.Blocks/Queue.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/Generator.h"
#include "Simulation.Quendel/RunModule.h"
#include "Simulation.Quendel/StreamExtraModule.h"
#include "Simulation.Quendel/StreamModule.h"

namespace Simulation::Quendel::Blocks::Testing {

struct MM1 {
    ::Simulation::Quendel::Blocks::Queue Queue;
    Facility<AttributeMap> Server;
};

// The time of a service, drawn when it begins.
using ServiceTime = std::function<double(const Point&)>;

inline ServiceTime ExponentialService(double mean) {
    return [mean](const Point& p) { return p.Run->Generator->NextExponential(mean); };
}

// The chain for one queue and one server, flat: the transact runs through it in one frame, and
// the seize and the hold go on through that frame.
inline Block<Transact<AttributeMap>, Unit> MM1Chain(const MM1& m, ServiceTime service) {
    using X = Transact<AttributeMap>;
    auto queue = m.Queue;
    auto server = m.Server;
    return FlatChain<AttributeMap>()
        .Action([queue](const X& t, const Point& p) { QueueModule::EnqueueAt(*t.TransactId, 1, queue, p); })
        .Step([server](const X& t, const Point& p) { return FacilityModule::SeizeNowAt(t, server, p); },
              [server](const X& t, ProcId& pid, ContParams<Unit>&& c, const Point& p) {
                  FacilityModule::SeizeAt(t, server, pid, std::move(c), p);
              })
        .Action([queue](const X& t, const Point& p) { QueueModule::DequeueAt(*t.TransactId, 1, queue, p); })
        .Step([service](const X&, ProcId& pid, ContParams<Unit>&& c, const Point& p) {
            ProcModule::HoldAt(service(p), pid, std::move(c), p);
        })
        .Action([server](const X& t, const Point& p) {
            FacilityModule::ReleaseOrReturnWhenPreemptingAt(t, std::optional<bool>(false), server, p);
        })
        .Then(BlockModule::Terminate<X>());
}

// Makes the queue and the server at the run's start and starts the generator there; customers
// arrive until the run ends, or `customers` of them when that is given.
inline MM1 StartMM1(const Run& r, double arrivalMean, double serviceMean, std::optional<std::int32_t> customers = std::nullopt) {
    Point start = RunModule::integStartPoint(r);
    MM1 m{QueueModule::CreateAt(start), FacilityModule::CreateAt<AttributeMap>(start)};
    auto arrivals = StreamExtraModule::RandomExponentialMap(arrivalMean);
    if (customers) arrivals = StreamModule::Take(*customers, arrivals);
    // As a translated model starts its generator blocks: once per run, at the start time.
    auto generator = GeneratorBlockModule::ByStream(0, arrivals);
    EventiveModule::RunInStartTime(ProcModule::Run(BlockModule::Run(MM1Chain(m, ExponentialService(serviceMean)), generator.Invoke))).Invoke(r);
    return m;
}

}  // namespace Simulation::Quendel::Blocks::Testing
