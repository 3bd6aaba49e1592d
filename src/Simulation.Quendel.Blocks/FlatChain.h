#pragma once
#include <cstddef>
#include <exception>
#include <memory>
#include <tuple>
#include <utility>

#include "Block.h"
#include "BlockModule.h"
#include "Simulation.Quendel/ProcBuilder.h"
#include "Transact.h"

// How a transact moves through a flat chain. The chain is a fixed list of steps ended by a block,
// its steps known at compile time. Running it for a transact makes one frame, which holds the
// transact, its process and the chain's continuation. Steps that act at once run one after another
// in one function; a step that may wait (a seize, a hold) is handed the frame itself as its
// continuation, and the frame keeps where to go on: the entry of the steps after the waiting one.
// So "go on" is (frame, entry): the steps make no continuations of their own and copy nothing.
// A waiting step that can tell it goes on at once (a seize of a free facility) is asked first, and
// then the chain goes on in line, without calling the frame.
//
// Every step first makes the cancellation check of the chain, as a nested chain of blocks does,
// and an error of an acting step goes to the exception continuation; so a flat chain runs its
// steps, events and checks in exactly the order of the same steps nested block by block.
// A chain that ends by terminating the transact does so itself: the check, then the chain's
// continuation, which a process started on its own does not need to call.
namespace Simulation::Quendel::Blocks {

namespace Detail {

// A step that acts at once, f(t, p).
template <typename F>
struct FlatAct {
    F f;
};

// A step that may wait, f(t, pid, c, p), and goes on through c (handed over as an rvalue).
template <typename F>
struct FlatWait {
    F f;
};

// A step that may wait but first tries to go on at once: now(t, p) true when it did, and the
// chain goes on in line; otherwise it waits as a FlatWait step, f(t, pid, c, p).
template <typename N, typename F>
struct FlatTryWait {
    N now;
    F f;
};

template <typename S>
inline constexpr bool IsFlatWait = false;
template <typename F>
inline constexpr bool IsFlatWait<FlatWait<F>> = true;
template <typename N, typename F>
inline constexpr bool IsFlatWait<FlatTryWait<N, F>> = true;

template <typename S>
inline constexpr bool IsFlatTryWait = false;
template <typename N, typename F>
inline constexpr bool IsFlatTryWait<FlatTryWait<N, F>> = true;

// An acting step's error is kept from within its handler and handed to the exception
// continuation after it, so that the path without an error holds no exception pointer.
[[gnu::cold]] void KeepFlatError() noexcept;
[[gnu::cold]] void FailFlat(const ContParams<Unit>& c, const Point& p);

// Runs an acting step: true when it returned, false when it threw (its error kept).
template <typename F, typename X>
[[gnu::always_inline]] inline bool FlatTry(const F& f, const X& t, const Point& p) {
    try {
        f(t, p);
        return true;
    } catch (...) {
        KeepFlatError();
    }
    return false;
}

template <typename Node>
class FlatFrame;

template <typename T, typename... S>
class FlatChainNode final : public BlockNode<Transact<T>, Unit> {
public:
    using Frame = FlatFrame<FlatChainNode>;
    using Held = Ref<const ::Simulation::Quendel::Detail::ContNode<Unit>>;
    using Entry = void (*)(const Frame&, Held&, const Point&);

    FlatChainNode(std::tuple<S...> steps, Block<Transact<T>, Unit> tail)
        : steps_(std::move(steps)),
          terminates_(tail.GetNode() == BlockModule::Terminate<Transact<T>>().GetNode()),
          unheld_(terminates_ ? ProcModule::Detail::TopLevelNothing().GetNode().get() : nullptr),
          tail_(std::move(tail)) {}

    void Invoke(const Transact<T>& t, ProcId& pid, const ContParams<Unit>& c, const Point& p) const override {
        Held frame = MakeRef<const Frame>(*this, t, pid, c);
        const Frame& f = static_cast<const Frame&>(*frame);
        Go<0>(f, f.Id(), &frame, p);
    }
    void InvokeOwned(Transact<T>&& t, Ref<ProcId>& pid, ContParams<Unit>&& c, const Point& p) const override {
        Held frame = MakeRef<const Frame>(*this, std::move(t), std::move(pid), std::move(c));
        const Frame& f = static_cast<const Frame&>(*frame);
        Go<0, true>(f, f.Id(), &frame, p);
    }

private:
    friend Frame;

    // Runs the steps from index I for the frame's transact, until one waits or the tail is reached.
    template <std::size_t I>
    static void Resume(const Frame& frame, Held& self, const Point& p) {
        frame.chain_->template Go<I>(frame, frame.Id(), &self, p);
    }

    // owned, when not null, is the caller's own reference to the frame: the first waiting step is
    // handed it instead of a new one. Checked: the caller has just made the cancellation check, or
    // none can be active yet.
    template <std::size_t I, bool Checked = false>
    [[gnu::always_inline]] void Go(const Frame& frame, const ContId& id, Held* owned, const Point& p) const {
        const ContParams<Unit>& c = frame.c_;
        if constexpr (I < sizeof...(S)) {
            if (!Checked && id.CancellationActivated()) [[unlikely]] {
                ContInvoke::cancelCont(p, c);
                return;
            }
            const auto& step = std::get<I>(steps_);
            using Step = std::tuple_element_t<I, std::tuple<S...>>;
            if constexpr (IsFlatTryWait<Step>) {
                // Going on at once is what the continuation would do, called there: the next
                // step's cancellation check is the one it would make.
                if (step.now(frame.t_, p)) {
                    Go<I + 1>(frame, id, owned, p);
                    return;
                }
            }
            if constexpr (IsFlatWait<Step>) {
                frame.next_ = &Resume<I + 1>;
                ContFn<Unit> k = owned ? ContFn<Unit>(std::move(*owned)) : ContFn<Unit>(&frame);
                // The frame holds its parameters, never null: counted without a test.
                c.Aux->AddRef();
                step.f(frame.t_, *frame.pid_, ContParams<Unit>{std::move(k), Ref<const ContParamsAux>::Adopt(c.Aux.get())}, p);
            } else {
                if (!FlatTry(step.f, frame.t_, p)) [[unlikely]] {
                    FailFlat(c, p);
                    return;
                }
                Go<I + 1>(frame, id, owned, p);
            }
        } else {
            if (!terminates_) {
                tail_.Invoke(frame.t_, *frame.pid_, c, p);
                return;
            }
            if (id.CancellationActivated()) [[unlikely]] {
                ContInvoke::cancelCont(p, c);
                return;
            }
            // The frame holds no continuation when the process's own was the top-level nothing.
            if (c.Cont) c.Cont(unit, p);
        }
    }

    std::tuple<S...> steps_;
    const bool terminates_;
    // The continuation a frame need not hold: the top-level nothing, after a terminating chain.
    const ::Simulation::Quendel::Detail::ContNode<Unit>* const unheld_;
    Block<Transact<T>, Unit> tail_;
};

// A transact's run through a flat chain; it is the continuation of whichever of its steps waits.
// Its chain and process are counted by hand, so that its end drops them without a test each.
template <typename T, typename... S>
class FlatFrame<FlatChainNode<T, S...>> final : public ::Simulation::Quendel::Detail::ContNode<Unit> {
    using Chain = FlatChainNode<T, S...>;

public:
    FlatFrame(const Chain& chain, const Transact<T>& t, ProcId& pid, const ContParams<Unit>& c)
        : chain_(&chain), t_(t), pid_(&pid), c_(c) {
        pid_->AddRef();
        Hold();
    }
    // Takes over the transact, the reference to the process and the continuation.
    FlatFrame(const Chain& chain, Transact<T>&& t, Ref<ProcId>&& pid, ContParams<Unit>&& c)
        : chain_(&chain),
          t_(std::move(t)),
          pid_(pid.get()),
          c_(std::move(c)) {
        pid.Forget();
        Hold();
    }
    // Every transact's run ends here: its references are dropped in line, not by a call each, and
    // those never null without a test.
    [[gnu::flatten]] ~FlatFrame() override {
        ::Simulation::Quendel::Detail::Release(pid_);
        ReleaseTransactId(t_.TransactId.get());
        ::Simulation::Quendel::Detail::Release(chain_);
        ::Simulation::Quendel::Detail::ReleaseAux(c_.Aux.get());
        std::destroy_at(&c_.Cont);
        std::destroy_at(&t_.Value);
    }

    // The waiting step is over: go on with the steps after it.
    void Call(Ref<const ::Simulation::Quendel::Detail::ContNode<Unit>>& self, const Unit&,
              const Point& q) const override {
        next_(*this, self, q);
    }

private:
    friend Chain;

    void Hold() noexcept {
        // Its end drops its process, transact, chain and parameters: whatever they free deeply
        // goes through the queue of deep destructions on its own.
        endsInLine_ = true;
        chain_->AddRef();
        // A terminating chain's end calls the process's continuation only when it does something.
        if (c_.Cont.GetNode().get() == chain_->unheld_) c_.Cont.Forget();
    }
    const ContId& Id() const noexcept { return *c_.Aux->Id; }

    const Chain* chain_;
    // Both dropped by hand, member by member.
    union {
        Transact<T> t_;
    };
    ProcId* pid_;
    union {
        ContParams<Unit> c_;
    };
    mutable typename Chain::Entry next_ = nullptr;
};

}  // namespace Detail

// Builds a flat chain step by step, in the order the transact passes them; each step adds to the
// chain's type, so that the steps run inline, one after another.
template <typename T, typename... S>
class FlatChain {
public:
    using X = Transact<T>;

    FlatChain() = default;
    explicit FlatChain(std::tuple<S...> steps) : steps_(std::move(steps)) {}

    // Acts at once, action(t, p), and passes t on.
    template <typename F>
    [[nodiscard]] FlatChain<T, S..., Detail::FlatAct<F>> Action(F action) const {
        return FlatChain<T, S..., Detail::FlatAct<F>>(std::tuple_cat(steps_, std::tuple(Detail::FlatAct<F>{std::move(action)})));
    }
    // A process step, step(t, pid, c, p), that goes on through c (handed over as an rvalue).
    template <typename F>
    [[nodiscard]] FlatChain<T, S..., Detail::FlatWait<F>> Step(F step) const {
        return FlatChain<T, S..., Detail::FlatWait<F>>(std::tuple_cat(steps_, std::tuple(Detail::FlatWait<F>{std::move(step)})));
    }
    // A process step that may go on at once: now(t, p) true when it did, the chain then going on
    // in line without a continuation; otherwise step(t, pid, c, p) as Step.
    template <typename N, typename F>
    [[nodiscard]] FlatChain<T, S..., Detail::FlatTryWait<N, F>> Step(N now, F step) const {
        return FlatChain<T, S..., Detail::FlatTryWait<N, F>>(
            std::tuple_cat(steps_, std::tuple(Detail::FlatTryWait<N, F>{std::move(now), std::move(step)})));
    }
    // The chain ended by tail, as one block.
    [[nodiscard]] Block<X, Unit> Then(Block<X, Unit> tail) const {
        return Block<X, Unit>(MakeRef<const Detail::FlatChainNode<T, S...>>(steps_, std::move(tail)));
    }

private:
    std::tuple<S...> steps_;
};

}  // namespace Simulation::Quendel::Blocks
