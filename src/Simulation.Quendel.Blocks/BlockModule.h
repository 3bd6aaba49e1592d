#pragma once
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include "Block.h"
#include "Simulation.Quendel/ProcBuilder.h"
#include "Simulation.Quendel/ProcModule.h"

// Running blocks and the elementary blocks and combinators. Every step first makes the
// cancellation check of its chain; errors of user functions go to the exception continuation.
namespace Simulation::Quendel::Blocks::BlockModule {

// Runs block for a inside the process, in the same event: the process step of the block.
template <typename A, typename B>
void RunAt(const A& a, const Block<A, B>& block, ProcId& pid, const ContParams<B>& c, const Point& p) {
    if (::Simulation::Quendel::Detail::CancelIfActivated(c, p)) return;
    block.Invoke(a, pid, c, p);
}
// RunAt with the input, the continuation and the caller's reference to the process handed over to
// the block.
template <typename A, typename B>
void RunOwnedAt(A&& a, const Block<A, B>& block, Ref<ProcId>& pid, ContParams<B>&& c, const Point& p) {
    if (::Simulation::Quendel::Detail::CancelIfActivated(c, p)) return;
    block.InvokeOwned(std::move(a), pid, std::move(c), p);
}
template <typename A, typename B>
Proc<B> Run(A a, Block<A, B> block) {
    return Proc<B>([a = std::move(a), block = std::move(block)](ProcId& pid, const ContParams<B>& c, const Point& p) {
        RunAt(a, block, pid, c, p);
    });
}

// Passes its input on unchanged.
template <typename A>
const Block<A, A>& Identity() {
    static const Block<A, A>& identity = ::Simulation::Quendel::Detail::Lasting([] {
        return Block<A, A>([](const A& a, ProcId&, const ContParams<A>& c, const Point& p) {
            if (::Simulation::Quendel::Detail::CancelIfActivated(c, p)) return;
            c.Cont(a, p);
        });
    });
    return identity;
}

// Drops its input and completes.
template <typename A>
const Block<A, Unit>& Terminate() {
    static const Block<A, Unit>& terminate = ::Simulation::Quendel::Detail::Lasting([] {
        return Block<A, Unit>([](const A&, ProcId&, const ContParams<Unit>& c, const Point& p) {
            if (::Simulation::Quendel::Detail::CancelIfActivated(c, p)) return;
            c.Cont(unit, p);
        });
    });
    return terminate;
}

// Never passes anything on: the process is passivated for good.
template <typename A, typename B>
const Block<A, B>& Never() {
    static const Block<A, B>& never = ::Simulation::Quendel::Detail::Lasting([] {
        return Block<A, B>([](const A&, ProcId& pid, const ContParams<B>& c, const Point& p) {
            static const Proc<B>& step = ::Simulation::Quendel::Detail::Lasting([] { return ProcModule::Never<B>(); });
            step.Invoke(pid, c, p);
        });
    });
    return never;
}

// block, followed by f.
template <typename F, typename C, typename A, typename B = std::decay_t<std::invoke_result_t<const F&, const A&>>>
Block<C, B> Map(F f, Block<C, A> block) {
    return Block<C, B>([f = std::move(f), block = std::move(block)](const C& x, ProcId& pid, const ContParams<B>& c,
                                                                   const Point& p) {
        if (::Simulation::Quendel::Detail::CancelIfActivated(c, p)) return;
        ContFn<A> k([f, c](const A& y, const Point& q) {
            auto b = ::Simulation::Quendel::Detail::MakeNext([&] { return f(y); }, c.Aux, q);
            if (b) c.Cont(*b, q);
        });
        block.Invoke(x, pid, ContParams<A>{std::move(k), c.Aux}, p);
    });
}

// comp1, then comp2 on the same input from the point where comp1 answered, combined by f.
template <typename F, typename D, typename A, typename B,
          typename C = std::decay_t<std::invoke_result_t<const F&, const A&, const B&>>>
Block<D, C> Lift2(F f, Block<D, A> comp1, Block<D, B> comp2) {
    return Block<D, C>([f = std::move(f), comp1 = std::move(comp1), comp2 = std::move(comp2)](
                           const D& x, ProcId& pid, const ContParams<C>& c, const Point& p) {
        if (::Simulation::Quendel::Detail::CancelIfActivated(c, p)) return;
        ContFn<A> k1([f, comp2, x, pid = Ref<ProcId>(&pid), c](const A& y1, const Point& q1) {
            ContFn<B> k2([f, y1, c](const B& y2, const Point& q2) {
                auto r = ::Simulation::Quendel::Detail::MakeNext([&] { return f(y1, y2); }, c.Aux, q2);
                if (r) c.Cont(*r, q2);
            });
            comp2.Invoke(x, *pid, ContParams<B>{std::move(k2), c.Aux}, q1);
        });
        comp1.Invoke(x, pid, ContParams<A>{std::move(k1), c.Aux}, p);
    });
}

}  // namespace Simulation::Quendel::Blocks::BlockModule
