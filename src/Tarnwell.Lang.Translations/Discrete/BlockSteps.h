#pragma once
// The per-transact machinery of the blocks that the translation builds itself. Included only by
// the .cpp files of this folder.
#include <array>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Simulation.Quendel.Blocks/Block.h"
#include "Simulation.Quendel/Proc.h"
#include "Simulation.Quendel/ProcBuilder.h"
#include "Tarnwell.Lang.Translations/ElementTypes.h"
#include "Tarnwell.Lang.Translations/TransactLevel.h"
#include "Tarnwell.Lang.Translations/TranslationComp.h"
#include "Tarnwell.Lang.Translations/TranslationValue.h"

namespace Tarnwell::Lang::Translations::TransactLevel {

namespace Q = ::Simulation::Quendel;

namespace Detail {

using TransactNode = Q::Blocks::Detail::BlockNode<AttributeTransact, AttributeTransact>;
using ChainNode = Q::Blocks::Detail::BlockNode<AttributeTransact, Unit>;

// A process that a continuation keeps while it waits.
inline Q::Ref<Q::ProcId> Keep(Q::ProcId& pid) { return Q::Ref<Q::ProcId>(&pid); }

// How a transact moves through a composed block: the block is one flat list of steps built here
// (and other blocks), then the rest of the chain. Steps that pass the transact on at once are run
// one after another by index; the first step that waits makes the transact's frame, which holds
// the transact, its process, its continuation and the index to go on from, and is the
// continuation of that step and of every later one that waits. A chain handed the transact by a
// process start makes the frame on entry instead, moving them in. Another block in the list is
// entered with a continuation of its own.
template <typename B>
class FlatChain;
template <typename B>
class Frame;

// Where a transact goes after a step: the part at index of chain, or with no chain the
// continuation (only where a step stands alone as a block). frame is the transact's frame when
// the step runs within it, with its transact.
template <typename B>
struct Rest {
    const FlatChain<B>* chain = nullptr;
    std::size_t index = 0;
    const Frame<B>* frame = nullptr;
};

// A transact at a step, on the stack of the call that runs the step: where it goes after the
// step, its process, continuation and point, and the transact a step made, once one did.
template <typename B>
struct Passage {
    Rest<B> rest;
    Q::ProcId& pid;
    const Q::ContParams<B>& c;
    const Q::Point& p;
    std::optional<AttributeTransact> made;
};

// A step built here. RunIn runs it for t: true when it passed the transact on at once (a new one
// in at.made when it made one, which may replace t itself), the caller going on; false when it
// took the transact over (it waits, or failed, or was cancelled), entering at.rest itself when
// it goes on.
class SequenceStep : public TransactNode {
public:
    virtual bool RunIn(const AttributeTransact& t, Passage<AttributeTransact>& at) const = 0;
    virtual bool RunIn(const AttributeTransact& t, Passage<Unit>& at) const = 0;
    // True when the step may wait in the transact's frame.
    virtual bool WaitsInFrame() const noexcept = 0;
};

// One part of a flat chain: a step built here, or any other block.
struct ChainPart {
    Q::Ref<const SequenceStep> step;
    BlockElement block;
};

// The list of a composed block and its rest: for a block, null when the transact goes to the
// continuation after the last part.
template <typename B>
class FlatChain final : public Q::Blocks::Detail::BlockNode<AttributeTransact, B> {
public:
    using Part = ChainPart;

    FlatChain(std::vector<Part> parts, Q::Blocks::Block<AttributeTransact, B> rest);

    void Invoke(const AttributeTransact& t, Q::ProcId& pid, const Q::ContParams<B>& c, const Q::Point& p) const override;
    void InvokeOwned(AttributeTransact&& t, Q::Ref<Q::ProcId>& pid, Q::ContParams<B>&& c,
                     const Q::Point& p) const override;

    // Runs the parts from index on for t; frame is the transact's frame when t is its transact.
    void RunFrom(std::size_t index, const AttributeTransact& t, Q::ProcId& pid, const Q::ContParams<B>& c, const Q::Point& p,
                 const Frame<B>* frame) const;

    const std::vector<Part>& Parts() const noexcept { return parts_; }
    const Q::Blocks::Block<AttributeTransact, B>& RestBlock() const noexcept { return rest_; }
    // The continuation a frame need not hold: the top-level nothing, after a terminating chain.
    const Q::Detail::ContNode<Unit>* Unheld() const noexcept { return terminates_ ? nothing_ : nullptr; }

private:
    // Enters part i, another block; out of line, so that running the steps saves no registers for it.
    [[gnu::noinline]] void EnterBlock(std::size_t i, const AttributeTransact& t, Q::ProcId& pid, const Q::ContParams<B>& c,
                                      const Q::Point& p) const;

    std::vector<Part> parts_;
    Q::Blocks::Block<AttributeTransact, B> rest_;
    // A chain that ends by terminating the transact does so itself; a process started on its own
    // needs no call of its continuation then.
    bool terminates_ = false;
    const Q::Detail::ContNode<Unit>* nothing_ = nullptr;
    // A chain with a step that waits in the frame makes the frame on entry, taking over the
    // transact and the continuation a process start hands it, rather than copying them at the wait.
    bool framed_ = false;
};

extern template class FlatChain<AttributeTransact>;
extern template class FlatChain<Unit>;

// Enters rest with t, from a continuation.
template <typename B>
void Enter(const Rest<B>& rest, const AttributeTransact& t, Q::ProcId& pid, const Q::ContParams<B>& c, const Q::Point& p) {
    if constexpr (std::is_same_v<B, AttributeTransact>) {
        if (!rest.chain) {
            c.Cont(t, p);
            return;
        }
    }
    rest.chain->RunFrom(rest.index, t, pid, c, p, rest.frame);
}

// One transact's passage through a flat chain from its first wait on: the continuation of every
// step of the chain that waits. Each wait sets the index to go on from and hands the frame on, so
// a passage makes one frame however many of its steps wait. A frame with no chain passes the
// transact to the continuation. Its process, transact and parameters are dropped by hand, so that
// its end tests only what may be null.
template <typename B>
class Frame final : public Q::Detail::ContNode<Unit> {
public:
    Frame(const FlatChain<B>* chain, std::size_t index, const AttributeTransact& t, Q::ProcId& pid, const Q::ContParams<B>& c)
        : chain_(chain), t_(t), pid_(&pid), c_(c), index_(index) {
        pid_->AddRef();
        Hold();
    }
    // Takes over the transact, the reference to the process and the continuation.
    Frame(const FlatChain<B>* chain, std::size_t index, AttributeTransact&& t, Q::Ref<Q::ProcId>&& pid,
          Q::ContParams<B>&& c)
        : chain_(chain),
          t_(std::move(t)),
          pid_(pid.get()),
          c_(std::move(c)),
          index_(index) {
        pid.Forget();
        Hold();
    }
    [[gnu::flatten]] ~Frame() override {
        Q::Detail::Release(pid_);
        Q::Blocks::Detail::ReleaseTransactId(t_.TransactId.get());
        Q::Detail::Release(c_.Aux.get());
        std::destroy_at(&c_.Cont);
        std::destroy_at(&t_.Value);
    }

    void Call(Q::Ref<const Q::Detail::ContNode<Unit>>&, const Unit&, const Q::Point& q) const override;

    // The frame waits again, to go on from index.
    const Frame* GoOnFrom(std::size_t index) const noexcept {
        index_ = index;
        return this;
    }
    std::size_t Resumes() const noexcept { return resumes_; }
    const AttributeTransact& Transact() const noexcept { return t_; }
    Q::ProcId& Pid() const noexcept { return *pid_; }
    const Q::ContParams<B>& Cont() const noexcept { return c_; }

private:
    // A terminating chain's end calls the process's continuation only when it does something.
    void Hold() noexcept {
        // Its end drops its process, transact, chain and parameters: whatever they free deeply
        // goes through the queue of deep destructions on its own.
        endsInLine_ = true;
        if constexpr (std::is_same_v<B, Unit>)
            if (chain_ && c_.Cont.GetNode().get() == chain_->Unheld()) c_.Cont.Forget();
    }

    Q::Ref<const FlatChain<B>> chain_;
    union {
        AttributeTransact t_;
    };
    Q::ProcId* pid_;
    union {
        Q::ContParams<B> c_;
    };
    mutable std::size_t index_;        // where the transact goes on after the current wait
    mutable std::size_t resumes_ = 0;  // the waits that went on so far
};

extern template class Frame<AttributeTransact>;
extern template class Frame<Unit>;

// The frame of a transact's first wait in a passage, which goes on into rest.
template <typename B>
Q::Ref<const Frame<B>> NewFrame(const Rest<B>& rest, const AttributeTransact& t, Q::ProcId& pid, const Q::ContParams<B>& c);

extern template Q::Ref<const Frame<AttributeTransact>> NewFrame(const Rest<AttributeTransact>&, const AttributeTransact&,
                                                                 Q::ProcId&, const Q::ContParams<AttributeTransact>&);
extern template Q::Ref<const Frame<Unit>> NewFrame(const Rest<Unit>&, const AttributeTransact&, Q::ProcId&,
                                                   const Q::ContParams<Unit>&);

// The exception being handled, kept for FailKept; called only from a handler. With the two, the
// exception continuation is called outside the handler, as every step does, while the path
// without an error holds no exception pointer.
void KeepCurrent() noexcept;
// Hands the exception kept last to the exception continuation.
void FailKept(const Q::Ref<const Q::ContParamsAux>& aux, const Q::Point& p);

// Runs a step that may wait, step(ContParams<Unit>&&), whose continuation, the transact's frame,
// enters at.rest; a step that keeps its continuation moves it in. An error the step raises before
// it goes on goes to the exception continuation; one raised after it, by what followed, is not
// the step's and travels on.
template <typename B, typename Step>
[[gnu::always_inline]] inline void WaitThenPass(const Step& step, const AttributeTransact& t, const Passage<B>& at) {
    const Rest<B>& rest = at.rest;
    const Q::ContParams<B>& c = at.c;
    // A frame that goes on is held by the call resuming it, so only a new one is held here.
    Q::Ref<const Frame<B>> made;
    const Frame<B>* frame = rest.frame ? rest.frame->GoOnFrom(rest.index) : (made = NewFrame(rest, t, at.pid, c)).get();
    const std::size_t resumes = frame->Resumes();
    // The parameters are held by the frame, never null: counted without a test.
    c.Aux->AddRef();
    try {
        step(Q::ContParams<Unit>{Q::ContFn<Unit>(static_cast<const Q::Detail::ContNode<Unit>*>(frame)),
                                 Q::Ref<const Q::ContParamsAux>::Adopt(c.Aux.get())});
        return;
    } catch (...) {
        if (frame->Resumes() != resumes) throw;
        KeepCurrent();
    }
    FailKept(c.Aux, at.p);
}

// The entries of a step from one template, Run<B>(t, at).
template <typename Derived>
class StepNode : public SequenceStep {
public:
    // Standing alone: the transact goes to the continuation.
    void Invoke(const AttributeTransact& t, Q::ProcId& pid, const Q::ContParams<AttributeTransact>& c,
                const Q::Point& p) const final {
        Passage<AttributeTransact> at{{}, pid, c, p, {}};
        if (self().template Run<AttributeTransact>(t, at)) c.Cont(at.made ? *at.made : t, p);
    }
    bool RunIn(const AttributeTransact& t, Passage<AttributeTransact>& at) const final {
        return self().template Run<AttributeTransact>(t, at);
    }
    bool RunIn(const AttributeTransact& t, Passage<Unit>& at) const final { return self().template Run<Unit>(t, at); }

private:
    const Derived& self() const { return static_cast<const Derived&>(*this); }
};

// Runs act(); true when it returned, false when it threw and its error went to the exception
// continuation. Inline, so that a step that acts costs no call of its own.
template <typename Act>
[[gnu::always_inline]] inline bool Attempt(const Act& act, const Q::Ref<const Q::ContParamsAux>& aux, const Q::Point& p) {
    try {
        act();
        return true;
    } catch (...) {
        KeepCurrent();
    }
    FailKept(aux, p);
    return false;
}

// What a block does once its arguments are known.
enum class Shape {
    Act,        // acts at once, then passes the transact on
    Transform,  // passes on a transact it makes at once
    Wait,       // a process step that may wait, then passes the transact on
};

// The traits of an operation: its argument type, their number and its shape.
template <typename V, std::size_t N, Shape S>
struct Operation {
    using Value = V;
    static constexpr std::size_t Arity = N;
    static constexpr Detail::Shape Shape = S;
};

// A block of an operation and its arguments. Op gives Value, Arity, Shape and, by its shape,
// void Act(t, values, p), AttributeTransact Transform(t, values, p) or
// void Wait(t, values, pid, ContParams<Unit>, p), a wait that may also give bool Now(t, values, p),
// true when it went on at once without its continuation. For each transact: the cancellation check, the
// arguments in order (an immediate one within the step, a stepped one run to its end), then the
// operation at the current time, its error going to the exception continuation. The step is made
// for the kind of its arguments, so that it carries only the code that evaluates them.
enum class ArgumentKind {
    Constant,   // known once for all transacts
    Immediate,  // each evaluated within the step
    Stepped,    // some run as blocks of their own
};

template <typename Op, ArgumentKind Kind = ArgumentKind::Stepped>
class OpStep final : public StepNode<OpStep<Op, Kind>> {
public:
    using Value = typename Op::Value;
    static constexpr std::size_t Arity = Op::Arity;
    using Values = std::array<Value, Arity>;

    OpStep(Op op, std::array<Argument<Value>, Arity> args) : op_(std::move(op)), args_(std::move(args)) {
        for (const auto& a : args_) {
            immediate_ = immediate_ && a.IsImmediate();
            constant_ = constant_ && a.IsConstant();
        }
        if (constant_)
            for (std::size_t i = 0; i < Arity; ++i) constants_[i] = args_[i].ConstantValue();
    }

    template <typename B>
    [[gnu::always_inline]] bool Run(const AttributeTransact& t, Passage<B>& at) const {
        if (Q::Detail::CancelIfActivated(at.c, at.p)) return false;
        if constexpr (Kind == ArgumentKind::Constant) {
            return Perform<B>(t, constants_, at);
        } else if (Kind == ArgumentKind::Immediate || immediate_) {
            Values values;
            return Attempt([&] { values = Now(t, at.p); }, at.c.Aux, at.p) && Perform<B>(t, values, at);
        } else {
            StartPassage<B>(t, at);
            return false;
        }
    }

    // The operation with its values: true when the transact passes on at once.
    template <typename B>
    [[gnu::always_inline]] bool Perform(const AttributeTransact& t, const Values& v, Passage<B>& at) const {
        const Q::Point& p = at.p;
        if constexpr (Op::Shape == Shape::Act) {
            return Attempt([&] { op_.Act(t, v, p); }, at.c.Aux, p);
        } else if constexpr (Op::Shape == Shape::Transform) {
            // t may be the transact in at.made: the new one is made before at.made is set.
            std::optional<AttributeTransact> made;
            if (!Attempt([&] { made.emplace(op_.Transform(t, v, p)); }, at.c.Aux, p)) return false;
            at.made = std::move(made);
            return true;
        } else {
            // A wait that can tell it goes on at once passes the transact on in line, as its
            // continuation would; the next step's cancellation check is the one it would make.
            if constexpr (requires { op_.Now(t, v, p); }) {
                bool now = false;
                if (!Attempt([&] { now = op_.Now(t, v, p); }, at.c.Aux, p)) return false;
                if (now) return true;
            }
            WaitThenPass<B>([&](Q::ContParams<Unit>&& k) { op_.Wait(t, v, at.pid, std::move(k), p); }, t, at);
            return false;
        }
    }

    const Argument<Value>& ArgumentAt(std::size_t i) const { return args_[i]; }

    // A step with stepped arguments waits in a passage of its own.
    bool WaitsInFrame() const noexcept override {
        return Op::Shape == Shape::Wait && (Kind != ArgumentKind::Stepped || immediate_);
    }

private:
    Values Now(const AttributeTransact& t, const Q::Point& p) const {
        Values v{};
        for (std::size_t i = 0; i < Arity; ++i) v[i] = args_[i].Now(t, p);
        return v;
    }

    template <typename B>
    void StartPassage(const AttributeTransact& t, const Passage<B>& at) const;

    Op op_;
    std::array<Argument<Value>, Arity> args_;
    bool immediate_ = true;
    bool constant_ = true;  // then the values are known once for all transacts
    Values constants_{};
};

// One transact's way through the arguments of an OpStep: the continuation of every stepped
// argument in turn. It collects the values and performs the operation after the last one.
template <typename Op, typename B>
class ArgumentPassage final : public Q::Detail::ContNode<typename Op::Value> {
    using Value = typename Op::Value;
    using Node = Q::Detail::ContNode<Value>;

public:
    ArgumentPassage(Q::Ref<const OpStep<Op>> step, AttributeTransact t, const Rest<B>& rest, Q::Ref<Q::ProcId> pid,
                    Q::ContParams<B> c)
        : step_(std::move(step)), t_(std::move(t)), chain_(rest.chain), index_(rest.index), pid_(std::move(pid)),
          c_(std::move(c)) {}

    void Call(Q::Ref<const Node>& self, const Value& v, const Q::Point& q) const override {
        values_[count_++] = v;
        Next(self, q);
    }

    void Next(const Q::Ref<const Node>& self, const Q::Point& q) const {
        if (Q::Detail::CancelIfActivated(c_, q)) return;
        while (count_ < OpStep<Op>::Arity && step_->ArgumentAt(count_).IsImmediate()) {
            auto v = Q::Detail::MakeNext([&] { return step_->ArgumentAt(count_).Now(t_, q); }, c_.Aux, q);
            if (!v) return;
            values_[count_++] = *v;
        }
        if (count_ < OpStep<Op>::Arity) {
            step_->ArgumentAt(count_).Block().Invoke(t_, *pid_, Q::ContParams<Value>{Q::ContFn<Value>(self), c_.Aux}, q);
            return;
        }
        Passage<B> at{{chain_.get(), index_, nullptr}, *pid_, c_, q, {}};
        if (step_->template Perform<B>(t_, values_, at)) Enter<B>(at.rest, at.made ? *at.made : t_, *pid_, c_, q);
    }

private:
    Q::Ref<const OpStep<Op>> step_;
    AttributeTransact t_;
    Q::Ref<const FlatChain<B>> chain_;
    std::size_t index_;
    Q::Ref<Q::ProcId> pid_;
    Q::ContParams<B> c_;
    mutable typename OpStep<Op>::Values values_{};
    mutable std::size_t count_ = 0;
};

template <typename Op, ArgumentKind Kind>
template <typename B>
void OpStep<Op, Kind>::StartPassage(const AttributeTransact& t, const Passage<B>& at) const {
    if constexpr (Kind == ArgumentKind::Stepped && Arity > 0) {
        auto passage = Q::MakeRef<const ArgumentPassage<Op, B>>(Q::Ref<const OpStep<Op>>(this), t, at.rest, Keep(at.pid), at.c);
        passage->Next(Q::Ref<const Q::Detail::ContNode<Value>>(passage), at.p);
    }
}

// The block of an operation whose arguments are given one element each.
template <typename Op>
BlockElement MakeOpBlock(Op op, std::array<Argument<typename Op::Value>, Op::Arity> args) {
    auto make = [&]<ArgumentKind Kind>() {
        return BlockElement(Q::Ref<const TransactNode>(Q::MakeRef<const OpStep<Op, Kind>>(std::move(op), std::move(args))));
    };
    // An operation without arguments has only the one kind, and only its step is compiled.
    if constexpr (Op::Arity == 0) {
        return make.template operator()<ArgumentKind::Constant>();
    } else {
        bool constant = true;
        bool immediate = true;
        for (const auto& a : args) {
            constant = constant && a.IsConstant();
            immediate = immediate && a.IsImmediate();
        }
        if (constant) return make.template operator()<ArgumentKind::Constant>();
        if (immediate) return make.template operator()<ArgumentKind::Immediate>();
        return make.template operator()<ArgumentKind::Stepped>();
    }
}

}  // namespace Detail

// Composition. A composed block keeps the flat list of its parts: composing again never nests
// deeper, and a part built here runs the next part itself.
BlockElement ComposeSteps(const BlockElement& first, const BlockElement& second);
BlockChainElement ComposeSteps(const BlockElement& first, const BlockChainElement& second);

}  // namespace Tarnwell::Lang::Translations::TransactLevel
