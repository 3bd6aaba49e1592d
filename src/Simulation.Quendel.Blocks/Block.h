#pragma once
#include <memory>
#include <type_traits>
#include <utility>

#include "Simulation.Quendel/ContFn.h"
#include "Simulation.Quendel/ContParams.h"
#include "Simulation.Quendel/ProcId.h"
#include "Simulation.Quendel/Trampoline.h"

namespace Simulation::Quendel::Blocks {

namespace Detail {

// The immutable body of a block: one virtual call per invocation.
template <typename A, typename B>
class BlockNode : public ::Simulation::Quendel::Detail::RefCounted {
public:
    virtual void Invoke(const A& a, ProcId& pid, const ContParams<B>& c, const Point& p) const = 0;
    // The same with the input and the continuation handed over, right after the caller made the
    // chain's cancellation check (or where none can be active yet, in a chain made just now): a
    // node that keeps them moves them in, and need not check again.
    // pid is the caller's own reference to the process, which such a node takes over as well.
    virtual void InvokeOwned(A&& a, Ref<ProcId>& pid, ContParams<B>&& c, const Point& p) const {
        Invoke(a, *pid, c, p);
    }
};

template <typename A, typename B, typename F>
class FnBlockNode final : public BlockNode<A, B> {
public:
    template <typename G>
    explicit FnBlockNode(G&& f) : f_(std::forward<G>(f)) {}
    void Invoke(const A& a, ProcId& pid, const ContParams<B>& c, const Point& p) const override { f_(a, pid, c, p); }

private:
    F f_;
};

}  // namespace Detail

// A process step with an input: run for a value in some process, it passes an output on to its
// continuation (now or from a later event), calls its exception or cancellation continuation, or
// never goes on. A cheap value over a counted, immutable callable; blocks hold no state and may be
// shared by any number of chains. A block chain is a Block<Transact<A>, Unit>.
//
// How a transact moves: its generator starts one process for it (a ProcId that the transact's
// identity names as its carrier) and runs the chain there, as far as it goes within the event.
// A block that waits (a seize, a hold) keeps the one live continuation of the process where it
// waits, and the event that ends the wait resumes it. A chain nested block by block makes a
// continuation per waiting block; a flat chain (FlatChain.h) runs its steps inline in one frame
// per transact, and that frame is the continuation every waiting step is handed.
template <typename A, typename B>
class Block {
public:
    using InputType = A;
    using OutputType = B;
    using Node = Detail::BlockNode<A, B>;

    Block() = default;
    explicit Block(Ref<const Node> node) noexcept : node_(std::move(node)) {}

    template <typename F>
        requires(!std::is_same_v<std::decay_t<F>, Block> && !std::is_convertible_v<F, Ref<const Node>> &&
                 std::is_invocable_v<const std::decay_t<F>&, const A&, ProcId&, const ContParams<B>&, const Point&>)
    explicit Block(F&& f) : node_(MakeRef<const Detail::FnBlockNode<A, B, std::decay_t<F>>>(std::forward<F>(f))) {}

    // Runs the block for a in process pid. A tail call: made deep in the stack, it is handed to
    // the nearest trampoline driver.
    void Invoke(const A& a, ProcId& pid, const ContParams<B>& c, const Point& p) const {
        if (Trampoline::Deep()) [[unlikely]] {
            BounceInvoke(a, pid, c, p);
            return;
        }
        Trampoline::Level level;
        node_->Invoke(a, pid, c, p);
    }

    // Invoke, handing over the input, the continuation and the reference to the process (a
    // process's start hands them to its chain), right after the caller made the chain's
    // cancellation check (see RunOwnedAt), or where no cancellation can be active yet (a chain
    // made just now).
    void InvokeOwned(A&& a, Ref<ProcId>& pid, ContParams<B>&& c, const Point& p) const {
        if (Trampoline::Deep()) [[unlikely]] {
            BounceInvoke(a, *pid, c, p);
            return;
        }
        Trampoline::Level level;
        node_->InvokeOwned(std::move(a), pid, std::move(c), p);
    }

    const Ref<const Node>& GetNode() const noexcept { return node_; }
    explicit operator bool() const noexcept { return static_cast<bool>(node_); }

private:
    // Out of line, so that the direct call saves no registers for the rare bounce.
    [[gnu::noinline]] void BounceInvoke(const A& a, ProcId& pid, const ContParams<B>& c, const Point& p) const {
        Trampoline::Bounce([node = node_, a, pid = Ref<ProcId>(&pid), c, p] { node->Invoke(a, *pid, c, p); });
    }

    Ref<const Node> node_;
};

}  // namespace Simulation::Quendel::Blocks
