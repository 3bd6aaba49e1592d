#pragma once
#include <utility>

#include "Simulation.Quendel.Blocks/Block.h"
#include "Simulation.Quendel.Blocks/BlockModule.h"
#include "Simulation.Quendel.Blocks/Transact.h"

// Composing block chains the way a model does: blocks one after another, resource operations as
// blocks that pass their transact on.
namespace Simulation::Quendel::Blocks::Testing {

template <typename T>
using TransactBlock = Block<Transact<T>, Transact<T>>;

// b1, then b2 on b1's output, in the same process and event.
template <typename A, typename B, typename C>
Block<A, C> Then(Block<A, B> b1, Block<B, C> b2) {
    return Block<A, C>([b1 = std::move(b1), b2 = std::move(b2)](const A& a, ProcId& pid, const ContParams<C>& c, const Point& p) {
        ContFn<B> k([b2, pid = Ref<ProcId>(&pid), c](const B& b, const Point& q) { b2.Invoke(b, *pid, c, q); });
        b1.Invoke(a, pid, ContParams<B>{std::move(k), c.Aux}, p);
    });
}

template <typename A, typename B, typename... Rest>
auto Chain(Block<A, B> first, Rest... rest) {
    if constexpr (sizeof...(Rest) == 0)
        return first;
    else
        return Then(std::move(first), Chain(std::move(rest)...));
}

// A block that runs a process step for its transact, step(t, pid, c, p), then passes t on.
template <typename T, typename F>
TransactBlock<T> StepBlock(F step) {
    return TransactBlock<T>([step = std::move(step)](const Transact<T>& t, ProcId& pid, const ContParams<Transact<T>>& c,
                                                    const Point& p) {
        if (::Simulation::Quendel::Detail::CancelIfActivated(c, p)) return;
        ContFn<Unit> k([t, c](const Unit&, const Point& q) { c.Cont(t, q); });
        step(t, pid, ContParams<Unit>{std::move(k), c.Aux}, p);
    });
}

// Chains built from the end: an action, then the rest of the chain, with no continuation of its
// own in between.
template <typename T, typename F, typename B>
Block<Transact<T>, B> ActionThen(F action, Block<Transact<T>, B> next) {
    return Block<Transact<T>, B>([action = std::move(action), next = std::move(next)](const Transact<T>& t, ProcId& pid,
                                                                                    const ContParams<B>& c, const Point& p) {
        if (::Simulation::Quendel::Detail::CancelIfActivated(c, p)) return;
        auto done = ::Simulation::Quendel::Detail::MakeNext(
            [&] {
                action(t, p);
                return true;
            },
            c.Aux, p);
        if (done) next.Invoke(t, pid, c, p);
    });
}

// A process step, step(t, pid, c, p), then the rest of the chain. The step is handed its
// continuation as an rvalue: a step that keeps it (a hold, a wait) moves it in, copying nothing.
template <typename T, typename F, typename B>
Block<Transact<T>, B> StepThen(F step, Block<Transact<T>, B> next) {
    return Block<Transact<T>, B>([step = std::move(step), next = std::move(next)](const Transact<T>& t, ProcId& pid,
                                                                                const ContParams<B>& c, const Point& p) {
        if (::Simulation::Quendel::Detail::CancelIfActivated(c, p)) return;
        ContFn<Unit> k([t, next, pid = Ref<ProcId>(&pid), c](const Unit&, const Point& q) { next.Invoke(t, *pid, c, q); });
        step(t, pid, ContParams<Unit>{std::move(k), c.Aux}, p);
    });
}

// A block that acts at once, action(t, p), then passes t on; an error goes to the exception
// continuation.
template <typename T, typename F>
TransactBlock<T> ActionBlock(F action) {
    return ActionThen<T>(std::move(action), BlockModule::Identity<Transact<T>>());
}

}  // namespace Simulation::Quendel::Blocks::Testing
