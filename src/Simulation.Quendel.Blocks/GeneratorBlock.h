#pragma once
#include <cstdint>
#include <memory>
#include <utility>

#include "Block.h"
#include "BlockModule.h"
#include "Simulation.Quendel/Arrival.h"
#include "Simulation.Quendel/AttributeMap.h"
#include "Simulation.Quendel/ProcBuilder.h"
#include "Simulation.Quendel/ProcModule.h"
#include "Simulation.Quendel/Stream.h"
#include "Transact.h"
#include "TransactModule.h"

namespace Simulation::Quendel::Blocks {

// The source of a block model: given a chain, the step that generates transacts into it. It
// completes only when generation ends.
template <typename T>
struct GeneratorBlock {
    Block<Block<T, Unit>, Unit> Invoke;
};

namespace Detail {

// Starts, at p, the process of a new transact under a new identity: it takes the transact, then
// runs the chain for it, as far as it goes without suspending.
template <typename A>
void StartTransactProcess(const Transact<A>& t, const Block<Transact<A>, Unit>& chain, const Point& p) {
    auto pid = ProcId::New(p.Run);
    ContParams<Unit> top = ProcModule::TopLevelCont(pid->ContId);
    pid->Prepare(p);
    const auto& tid = t.TransactId;
    // The common case goes on at once: the transact is free, not preempted and of the process's
    // priority, so taking it resumes directly and the chain starts in this event.
    if (!tid->ProcId && tid->PreemptionCount == 0 && tid->Priority == p.Priority) {
        tid->ProcId = pid;
        Trampoline::Drive([&] { BlockModule::RunAt(t, chain, *pid, top, p); });
        return;
    }
    ContFn<Unit> then([t, chain, pid, top](const Unit&, const Point& q) { BlockModule::RunAt(t, chain, *pid, top, q); });
    Trampoline::Drive([&] { TransactModule::TakeAt(tid, *pid, ContParams<Unit>{std::move(then), top.Aux}, p); });
}

// The generating loop: one continuation for every pull of the stream. It makes the transact of
// each arrival, starts its process, and asks for the next arrival in the same event.
template <typename A>
class GenerateLoop final : public ::Simulation::Quendel::Detail::ContNode<StreamItem<Arrival<A>>> {
    using Item = StreamItem<Arrival<A>>;
    using Node = ::Simulation::Quendel::Detail::ContNode<Item>;

public:
    GenerateLoop(Eventive<std::int32_t> priority, Block<Transact<A>, Unit> chain, Ref<ProcId> pid,
                 ContParams<Unit> c)
        : priority_(std::move(priority)), chain_(std::move(chain)), pid_(std::move(pid)), c_(std::move(c)) {}

    void Call(const Ref<const Node>& self, const Item& item, const Point& q) const override {
        if (item.IsStreamNil()) {
            c_.Cont(unit, q);
            return;
        }
        const StreamCons<Arrival<A>>& cons = item.AsCons();
        if (::Simulation::Quendel::Detail::CancelIfActivated(c_, q)) return;
        // One action: an error from the priority, the transact or its start stops the generation.
        auto started = ::Simulation::Quendel::Detail::MakeNext(
            [&] {
                std::int32_t pr = priority_.Invoke(q);
                StartTransactProcess(TransactModule::New(cons.Item1, pr), chain_, q);
                return true;
            },
            c_.Aux, q);
        if (started) Pull(cons.Item2, self, q);
    }

    void Pull(const Stream<Arrival<A>>& stream, const Ref<const Node>& self, const Point& p) const {
        if (::Simulation::Quendel::Detail::CancelIfActivated(c_, p)) return;
        stream.Invoke.Invoke(*pid_, ContParams<Item>{ContFn<Item>(self), c_.Aux}, p);
    }

private:
    Eventive<std::int32_t> priority_;
    Block<Transact<A>, Unit> chain_;
    Ref<ProcId> pid_;
    ContParams<Unit> c_;
};

}  // namespace Detail

namespace GeneratorBlockModule {

// Each transact's priority is the priority computation evaluated at its arrival.
template <typename A>
GeneratorBlock<Transact<A>> ByStreamC(Eventive<std::int32_t> priority, Stream<Arrival<A>> stream) {
    using Chain = Block<Transact<A>, Unit>;
    return GeneratorBlock<Transact<A>>{Block<Chain, Unit>(
        [priority = std::move(priority), stream = std::move(stream)](const Chain& chain, ProcId& pid,
                                                                    const ContParams<Unit>& c, const Point& p) {
            Ref<const ::Simulation::Quendel::Detail::ContNode<StreamItem<Arrival<A>>>> loop =
                MakeRef<const Detail::GenerateLoop<A>>(priority, chain, Ref<ProcId>(&pid), c);
            static_cast<const Detail::GenerateLoop<A>&>(*loop).Pull(stream, loop, p);
        })};
}

// Every transact has the given priority, and the generating process runs with it: it switches to
// that priority before its first pull, so the stream's holds are scheduled with it.
template <typename A>
GeneratorBlock<Transact<A>> ByStream(std::int32_t priority, Stream<Arrival<A>> stream) {
    Eventive<std::int32_t> constant([priority](const Point&) { return priority; });
    Stream<Arrival<A>> prioritised{
        ProcBuilder::Combine<StreamItem<Arrival<A>>>(ProcModule::WithPriority(priority), std::move(stream.Invoke))};
    return ByStreamC(std::move(constant), std::move(prioritised));
}

extern template GeneratorBlock<Transact<AttributeMap>> ByStreamC(Eventive<std::int32_t>, Stream<Arrival<AttributeMap>>);
extern template GeneratorBlock<Transact<AttributeMap>> ByStream(std::int32_t, Stream<Arrival<AttributeMap>>);

}  // namespace GeneratorBlockModule

}  // namespace Simulation::Quendel::Blocks
