#pragma once
#include <cstddef>
#include <exception>
#include <utility>
#include <vector>

#include "Block.h"
#include "BlockModule.h"
#include "Simulation.Quendel/ProcBuilder.h"
#include "Transact.h"

// How a transact moves through a flat chain. The chain is an array of steps ended by a block.
// Running it for a transact makes one frame, which holds the transact, its process, the chain's
// continuation and the index of the step the transact is at. Steps that act at once run one after
// another in a loop; a step that may wait (a seize, a hold) is handed the frame itself as its
// continuation, and resuming the frame goes on at the next index. So "go on" is (frame, index):
// the steps make no continuations of their own and copy nothing.
//
// Every step first makes the cancellation check of the chain, as a nested chain of blocks does,
// and an error of an acting step goes to the exception continuation; so a flat chain runs its
// steps, events and checks in exactly the order of the same steps nested block by block.
// A chain that ends by terminating the transact does so in its own loop: the check, then the
// chain's continuation, which a process started on its own does not need to call.
namespace Simulation::Quendel::Blocks {

namespace Detail {

// One step of a flat chain: it acts at once, or it may wait and goes on through its continuation.
template <typename T>
class FlatStep : public ::Simulation::Quendel::Detail::RefCounted {
public:
    explicit FlatStep(bool waits) noexcept : Waits(waits) {}
    const bool Waits;
    // Acts; false when the action raised, after its error went to the exception continuation of c.
    virtual bool Act(const Transact<T>&, const ContParams<Unit>&, const Point&) const { return true; }
    // The continuation comes as an rvalue: a step that keeps it moves it in.
    virtual void Wait(const Transact<T>&, ProcId&, ContParams<Unit>&&, const Point&) const {}
};

template <typename T, typename F>
class FlatAction final : public FlatStep<T> {
public:
    explicit FlatAction(F f) : FlatStep<T>(false), f_(std::move(f)) {}
    bool Act(const Transact<T>& t, const ContParams<Unit>& c, const Point& p) const override {
        std::exception_ptr error;
        try {
            f_(t, p);
            return true;
        } catch (...) {
            error = std::current_exception();
        }
        c.Aux->ECont(error, p);
        return false;
    }

private:
    F f_;
};

template <typename T, typename F>
class FlatWait final : public FlatStep<T> {
public:
    explicit FlatWait(F f) : FlatStep<T>(true), f_(std::move(f)) {}
    void Wait(const Transact<T>& t, ProcId& pid, ContParams<Unit>&& c, const Point& p) const override {
        f_(t, pid, std::move(c), p);
    }

private:
    F f_;
};

template <typename T>
class FlatChainNode;

// A transact's run through a flat chain; it is the continuation of whichever of its steps waits.
template <typename T>
class FlatFrame final : public ::Simulation::Quendel::Detail::ContNode<Unit> {
public:
    FlatFrame(Ref<const FlatChainNode<T>> chain, const Transact<T>& t, ProcId& pid, const ContParams<Unit>& c)
        : chain_(std::move(chain)), t_(t), pid_(&pid), c_(c) {}
    FlatFrame(Ref<const FlatChainNode<T>> chain, Transact<T>&& t, ProcId& pid, ContParams<Unit>&& c)
        : chain_(std::move(chain)), t_(std::move(t)), pid_(&pid), c_(std::move(c)) {}

    // The step at index at_ is over: go on with the next one.
    void Call(const Ref<const ::Simulation::Quendel::Detail::ContNode<Unit>>&, const Unit&, const Point& q) const override {
        chain_->RunFrom(*this, at_ + 1, q);
    }

private:
    friend class FlatChainNode<T>;
    Ref<const FlatChainNode<T>> chain_;
    Transact<T> t_;
    Ref<ProcId> pid_;
    ContParams<Unit> c_;
    mutable std::size_t at_ = 0;
};

template <typename T>
class FlatChainNode final : public BlockNode<Transact<T>, Unit> {
public:
    FlatChainNode(std::vector<Ref<const FlatStep<T>>> steps, Block<Transact<T>, Unit> tail)
        : steps_(std::move(steps)),
          terminates_(tail.GetNode() == BlockModule::Terminate<Transact<T>>().GetNode()),
          nothing_(ProcModule::Detail::TopLevelNothing().GetNode().get()),
          tail_(std::move(tail)) {}

    void Invoke(const Transact<T>& t, ProcId& pid, const ContParams<Unit>& c, const Point& p) const override {
        Ref<const FlatFrame<T>> frame = MakeRef<const FlatFrame<T>>(Ref<const FlatChainNode>(this), t, pid, c);
        RunFrom(*frame, 0, p);
    }
    void InvokeOwned(Transact<T>&& t, ProcId& pid, ContParams<Unit>&& c, const Point& p) const override {
        Ref<const FlatFrame<T>> frame =
            MakeRef<const FlatFrame<T>>(Ref<const FlatChainNode>(this), std::move(t), pid, std::move(c));
        RunFrom(*frame, 0, p);
    }

    // Runs the steps from index i for the frame's transact, until one waits or the tail is reached.
    void RunFrom(const FlatFrame<T>& frame, std::size_t i, const Point& p) const {
        const ContParams<Unit>& c = frame.c_;
        // The frame keeps its parameters, and they keep the chain's identity, for the whole call.
        const ContId& id = *c.Aux->Id;
        const std::size_t n = steps_.size();
        for (; i < n; ++i) {
            if (id.CancellationActivated()) [[unlikely]] {
                ContInvoke::cancelCont(p, c);
                return;
            }
            const FlatStep<T>& step = *steps_[i];
            if (step.Waits) {
                frame.at_ = i;
                step.Wait(frame.t_, *frame.pid_, ContParams<Unit>{ContFn<Unit>(&frame), c.Aux}, p);
                return;
            }
            if (!step.Act(frame.t_, c, p)) return;
        }
        if (!terminates_) {
            tail_.Invoke(frame.t_, *frame.pid_, c, p);
            return;
        }
        if (::Simulation::Quendel::Detail::CancelIfActivated(c, p)) return;
        if (c.Cont.GetNode().get() != nothing_) c.Cont(unit, p);
    }

private:
    std::vector<Ref<const FlatStep<T>>> steps_;
    const bool terminates_;
    const ::Simulation::Quendel::Detail::ContNode<Unit>* const nothing_;
    Block<Transact<T>, Unit> tail_;
};

}  // namespace Detail

// Builds a flat chain step by step, in the order the transact passes them.
template <typename T>
class FlatChain {
public:
    using X = Transact<T>;

    // Acts at once, action(t, p), and passes t on.
    template <typename F>
    FlatChain& Action(F action) {
        steps_.push_back(MakeRef<const Detail::FlatAction<T, F>>(std::move(action)));
        return *this;
    }
    // A process step, step(t, pid, c, p), that goes on through c (handed over as an rvalue).
    template <typename F>
    FlatChain& Step(F step) {
        steps_.push_back(MakeRef<const Detail::FlatWait<T, F>>(std::move(step)));
        return *this;
    }
    // The chain ended by tail, as one block.
    Block<X, Unit> Then(Block<X, Unit> tail) const {
        return Block<X, Unit>(MakeRef<const Detail::FlatChainNode<T>>(steps_, std::move(tail)));
    }

private:
    std::vector<Ref<const Detail::FlatStep<T>>> steps_;
};

}  // namespace Simulation::Quendel::Blocks
