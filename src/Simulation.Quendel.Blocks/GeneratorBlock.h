#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "Block.h"
#include "BlockModule.h"
#include "Simulation.Quendel/Arrival.h"
#include "Simulation.Quendel/AttributeMap.h"
#include "Simulation.Quendel/ProcBuilder.h"
#include "Simulation.Quendel/ProcModule.h"
#include "Simulation.Quendel/Stream.h"
#include "Simulation.Quendel/StreamBuilder.h"
#include "Simulation.Quendel/StreamModule.h"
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

// The start of a transact's process that must first take the transact (held by another process,
// preempted, or of another priority): out of line, as it is rare.
template <typename A>
[[gnu::noinline]] void StartTakingTransact(Transact<A> t, const Block<Transact<A>, Unit>& chain, Ref<ProcId> pid,
                                           ContParams<Unit> top, const Point& p) {
    const auto& tid = t.TransactId;
    ContFn<Unit> then([t, chain, pid, top](const Unit&, const Point& q) { BlockModule::RunAt(t, chain, *pid, top, q); });
    Trampoline::Drive([&] { TransactModule::TakeAt(tid, *pid, ContParams<Unit>{std::move(then), top.Aux}, p); });
}

// Starts, at p, the process of a transact made just now under a new identity: it takes the
// transact, then runs the chain for it, as far as it goes without suspending. Inlined into the
// generating loop, which starts one for every arrival.
template <typename A>
[[gnu::always_inline]] inline void StartTransactProcess(Transact<A>&& t, const Block<Transact<A>, Unit>& chain,
                                                        const Point& p) {
    ContParams<Unit> top;
    auto pid = ProcId::NewTopLevel(p.Run, top);
    pid->PrepareNew();
    const auto& tid = t.TransactId;
    // The common case goes on at once: a new transact is free and not preempted, so when it has
    // the process's priority taking it resumes directly and the chain starts in this event, handed
    // the transact, the process's continuation and this reference to the process. The chain's
    // cancellation check is left out: the chain was made just now, and nothing has run since
    // that could cancel it.
    if (tid->Priority == p.Priority) [[likely]] {
        tid->ProcId = pid;
        Trampoline::Drive([&] { chain.InvokeOwned(std::move(t), pid, std::move(top), p); });
        return;
    }
    StartTakingTransact(std::move(t), chain, std::move(pid), std::move(top), p);
}

template <typename A>
class ArrivalPulls;

// The generating loop: one continuation for every pull of the stream. It makes the transact of
// each arrival, starts its process, and asks for the next arrival in the same event. A random
// arrival stream is pulled without its items: the loop hands it to ArrivalPulls.
template <typename A>
class GenerateLoop final : public ::Simulation::Quendel::Detail::ContNode<StreamItem<Arrival<A>>> {
    using Item = StreamItem<Arrival<A>>;
    using Node = ::Simulation::Quendel::Detail::ContNode<Item>;

public:
    // A constant priority, when known, is used without evaluating the computation.
    GenerateLoop(Eventive<std::int32_t> priority, std::optional<std::int32_t> constant, Block<Transact<A>, Unit> chain,
                 Ref<ProcId> pid, ContParams<Unit> c)
        : priority_(std::move(priority)), constant_(constant), chain_(std::move(chain)), pid_(std::move(pid)), c_(std::move(c)) {}

    void Call(Ref<const Node>& self, const Item& item, const Point& q) const override {
        if (item.IsStreamNil()) {
            c_.Cont(unit, q);
            return;
        }
        const StreamCons<Arrival<A>>& cons = item.AsCons();
        if (Start(cons.Item1, q)) Pull(cons.Item2, self, q);
    }

    // Starts the transact of an arrival; false when the generation stopped there.
    bool Start(const Arrival<A>& arrival, const Point& q) const {
        return StartWith([&](std::int32_t pr) { return TransactModule::New(arrival, pr); }, q);
    }

    // The same for the transact that make gives for a priority.
    template <typename Make>
    [[gnu::always_inline]] bool StartWith(const Make& make, const Point& q) const {
        if (::Simulation::Quendel::Detail::CancelIfActivated(c_, q)) return false;
        // One action: an error from the priority, the transact or its start stops the generation.
        auto started = ::Simulation::Quendel::Detail::MakeNext(
            [&]() __attribute__((always_inline)) {
                std::int32_t pr = constant_ ? *constant_ : priority_.Invoke(q);
                StartTransactProcess(make(pr), chain_, q);
                return true;
            },
            c_.Aux, q);
        return started.has_value();
    }

    void Pull(const Stream<Arrival<A>>& stream, const Ref<const Node>& self, const Point& p) const {
        if (::Simulation::Quendel::Detail::CancelIfActivated(c_, p)) return;
        using Random = StreamModule::Detail::RandomArrivalNode<A>;
        if (const auto* random = dynamic_cast<const Random*>(stream.Invoke.GetNode().get())) {
            MakeRef<const ArrivalPulls<A>>(self, *random)->Pull(p);
            return;
        }
        stream.Invoke.Invoke(*pid_, ContParams<Item>{ContFn<Item>(self), c_.Aux}, p);
    }

    ProcId& Pid() const noexcept { return *pid_; }
    const ContParams<Unit>& Params() const noexcept { return c_; }

private:
    Eventive<std::int32_t> priority_;
    std::optional<std::int32_t> constant_;
    Block<Transact<A>, Unit> chain_;
    Ref<ProcId> pid_;
    ContParams<Unit> c_;
};

// The pulls of a random arrival stream by one generating loop, kept in one node: it waits in the
// generator's hold slot as the hold's continuation, and at each arrival takes the place of the
// stream of the rest, so a pull makes no object. It does what the stream's own pulls do, in the
// same order (cancellation checks, the time check, the draw, the hold).
template <typename A>
class ArrivalPulls final : public ::Simulation::Quendel::Detail::ContNode<Unit> {
    using Random = StreamModule::Detail::RandomArrivalNode<A>;
    using LoopNode = ::Simulation::Quendel::Detail::ContNode<StreamItem<Arrival<A>>>;

public:
    ArrivalPulls(Ref<const LoopNode> loop, const Random& stream)
        : loop_(std::move(loop)), sampler_(stream.Sampler), previous_(stream.Previous), remaining_(stream.Remaining) {
        // The stream may have been made before the run: the pulls hold a sampler made in it.
        if (!previous_) sampler_ = MakeRef<const StreamModule::Detail::ArrivalSampler<A>>(*sampler_);
    }

    // The first pull: on the generator's process, with the loop's exception and cancellation
    // continuations. It must come at the time of the stream's previous arrival, if any.
    void Pull(const Point& p) const {
        if (::Simulation::Quendel::Detail::CancelIfActivated(Loop().Params(), p)) return;
        if (previous_ && p.Time != *previous_) throw std::runtime_error(StreamModule::ArrivalTimeMessage);
        Draw(p, nullptr);
    }

    // The hold is over: the arrival comes now. Every arrival passes here: one function for it all.
    [[gnu::flatten]] void Call(Ref<const ::Simulation::Quendel::Detail::ContNode<Unit>>& self, const Unit&,
                               const Point& q) const override {
        double t = q.Time;
        remaining_ = Random::Rest(remaining_);
        // The transact is made of the drawn (or the stream's only) value directly, with the time and
        // delay of the arrival.
        auto make = [&](std::int32_t pr) __attribute__((always_inline)) {
            return Transact<A>{TransactModule::NewId(delay_, t, pr), sampler_->Value ? *sampler_->Value : std::move(*value_)};
        };
        if (!Loop().StartWith(make, q)) return;
        if (remaining_ == 0) {
            Loop().Pull(StreamBuilderImpl::zeroS<Arrival<A>>(), loop_, q);
            return;
        }
        // The next pull, in this frame: it comes at the time of this arrival, so only the
        // cancellation that starting the transact may have caused is checked.
        if (::Simulation::Quendel::Detail::CancelIfActivated(Loop().Params(), q)) return;
        Draw(q, &self);
    }

private:
    const GenerateLoop<A>& Loop() const noexcept { return static_cast<const GenerateLoop<A>&>(*loop_); }

    // The draw of the next arrival and the hold until it.
    [[gnu::always_inline]] void Draw(const Point& p,
                                     Ref<const ::Simulation::Quendel::Detail::ContNode<Unit>>* self) const {
        const ContParams<Unit>& c = Loop().Params();
        // The draw goes straight into the pulls' state; an error leaves it as it was.
        auto drawn = ::Simulation::Quendel::Detail::MakeNext(
            [&]() __attribute__((always_inline)) {
                if (sampler_->Value) {
                    delay_ = sampler_->Delay.Invoke(*p.Run);
                    return true;
                }
                std::pair<double, A> draw = sampler_->Sampler.Invoke(*p.Run);
                delay_ = draw.first;
                value_.emplace(std::move(draw.second));
                return true;
            },
            c.Aux, p);
        if (!drawn) return;
        ProcModule::HoldWith(delay_, Loop().Pid(),
                             ContParams<Unit>{self ? ContFn<Unit>(std::move(*self)) : ContFn<Unit>(this), c.Aux}, p);
    }

    Ref<const LoopNode> loop_;
    mutable Ref<const StreamModule::Detail::ArrivalSampler<A>> sampler_;
    // The time the first pull must come at, if any; later pulls come at their own arrivals.
    std::optional<double> previous_;
    mutable std::int32_t remaining_;
    mutable double delay_ = 0.0;
    mutable std::optional<A> value_;
};

}  // namespace Detail

namespace Detail {

template <typename A>
GeneratorBlock<Transact<A>> GenerateByStream(Eventive<std::int32_t> priority, std::optional<std::int32_t> constant,
                                             Stream<Arrival<A>> stream) {
    using Chain = Block<Transact<A>, Unit>;
    return GeneratorBlock<Transact<A>>{Block<Chain, Unit>(
        [priority = std::move(priority), constant, stream = std::move(stream)](const Chain& chain, ProcId& pid,
                                                                              const ContParams<Unit>& c, const Point& p) {
            Ref<const ::Simulation::Quendel::Detail::ContNode<StreamItem<Arrival<A>>>> loop =
                MakeRef<const GenerateLoop<A>>(priority, constant, chain, Ref<ProcId>(&pid), c);
            static_cast<const GenerateLoop<A>&>(*loop).Pull(stream, loop, p);
        })};
}

}  // namespace Detail

namespace GeneratorBlockModule {

// Each transact's priority is the priority computation evaluated at its arrival.
template <typename A>
GeneratorBlock<Transact<A>> ByStreamC(Eventive<std::int32_t> priority, Stream<Arrival<A>> stream) {
    return Detail::GenerateByStream(std::move(priority), std::nullopt, std::move(stream));
}

// Every transact has the given priority, and the generating process runs with it: it switches to
// that priority before its first pull, so the stream's holds are scheduled with it.
template <typename A>
GeneratorBlock<Transact<A>> ByStream(std::int32_t priority, Stream<Arrival<A>> stream) {
    Eventive<std::int32_t> constant([priority](const Point&) { return priority; });
    Stream<Arrival<A>> prioritised{
        ProcBuilder::Combine<StreamItem<Arrival<A>>>(ProcModule::WithPriority(priority), std::move(stream.Invoke))};
    return Detail::GenerateByStream(std::move(constant), priority, std::move(prioritised));
}

extern template GeneratorBlock<Transact<AttributeMap>> ByStreamC(Eventive<std::int32_t>, Stream<Arrival<AttributeMap>>);
extern template GeneratorBlock<Transact<AttributeMap>> ByStream(std::int32_t, Stream<Arrival<AttributeMap>>);

}  // namespace GeneratorBlockModule

}  // namespace Simulation::Quendel::Blocks
