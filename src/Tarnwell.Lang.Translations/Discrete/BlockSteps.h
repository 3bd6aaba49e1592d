#pragma once
// The per-transact machinery of the blocks that the translation builds itself. Included only by
// the .cpp files of this folder.
#include <array>
#include <cstddef>
#include <exception>
#include <type_traits>
#include <utility>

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

// Passes the transact to the block after this one, or, with none, to the continuation.
template <typename B>
void PassTo(const Q::Blocks::Block<AttributeTransact, B>* next, const AttributeTransact& t, Q::ProcId& pid,
            const Q::ContParams<B>& c, const Q::Point& p) {
    if constexpr (std::is_same_v<B, AttributeTransact>) {
        if (!next) {
            c.Cont(t, p);
            return;
        }
    }
    next->Invoke(t, pid, c, p);
}

// A block built here that can run the block after it itself once it passes its transact on: a
// composition then needs no continuation of its own where the block does not wait.
class SequenceStep : public TransactNode {
public:
    virtual void RunThen(const AttributeTransact& t, const BlockElement& next, Q::ProcId& pid,
                         const Q::ContParams<AttributeTransact>& c, const Q::Point& p) const = 0;
    virtual void RunThen(const AttributeTransact& t, const BlockChainElement& next, Q::ProcId& pid,
                         const Q::ContParams<Unit>& c, const Q::Point& p) const = 0;
};

// The three entries of a step from one template, Run<B>(t, next or null, pid, c, p).
template <typename Derived>
class StepNode : public SequenceStep {
public:
    void Invoke(const AttributeTransact& t, Q::ProcId& pid, const Q::ContParams<AttributeTransact>& c,
                const Q::Point& p) const final {
        self().template Run<AttributeTransact>(t, nullptr, pid, c, p);
    }
    void RunThen(const AttributeTransact& t, const BlockElement& next, Q::ProcId& pid,
                 const Q::ContParams<AttributeTransact>& c, const Q::Point& p) const final {
        self().template Run<AttributeTransact>(t, &next, pid, c, p);
    }
    void RunThen(const AttributeTransact& t, const BlockChainElement& next, Q::ProcId& pid, const Q::ContParams<Unit>& c,
                 const Q::Point& p) const final {
        self().template Run<Unit>(t, &next, pid, c, p);
    }

private:
    const Derived& self() const { return static_cast<const Derived&>(*this); }
};

// The continuation of a step that may wait: when the step goes on, the transact passes on. It
// notes that it was entered, so that an error raised after it is not taken for the step's own.
template <typename B>
class StepCont final : public Q::Detail::ContNode<Unit> {
public:
    StepCont(AttributeTransact t, Q::Blocks::Block<AttributeTransact, B> next, Q::Ref<Q::ProcId> pid, Q::ContParams<B> c)
        : t_(std::move(t)), next_(std::move(next)), pid_(std::move(pid)), c_(std::move(c)) {}

    void Call(const Q::Ref<const Q::Detail::ContNode<Unit>>&, const Unit&, const Q::Point& q) const override {
        entered_ = true;
        PassTo<B>(next_ ? &next_ : nullptr, t_, *pid_, c_, q);
    }
    bool Entered() const noexcept { return entered_; }

private:
    AttributeTransact t_;
    Q::Blocks::Block<AttributeTransact, B> next_;
    Q::Ref<Q::ProcId> pid_;
    Q::ContParams<B> c_;
    mutable bool entered_ = false;  // one continuation per passage
};

// Runs a step that may wait, step(ContParams<Unit>&&), then passes t on; a step that keeps its
// continuation moves it in. An error the step raises before it goes on goes to the exception
// continuation; one raised after it, by what followed, is not the step's and travels on.
template <typename B, typename Step>
void WaitThenPass(const Step& step, const AttributeTransact& t, const Q::Blocks::Block<AttributeTransact, B>* next,
                  Q::ProcId& pid, const Q::ContParams<B>& c, const Q::Point& p) {
    auto k = Q::MakeRef<const StepCont<B>>(t, next ? *next : Q::Blocks::Block<AttributeTransact, B>(), Keep(pid), c);
    std::exception_ptr error;
    try {
        step(Q::ContParams<Unit>{Q::ContFn<Unit>(Q::Ref<const Q::Detail::ContNode<Unit>>(k)), c.Aux});
    } catch (...) {
        if (k->Entered()) throw;
        error = std::current_exception();
    }
    if (error) c.Aux->ECont(error, p);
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
// void Wait(t, values, pid, ContParams<Unit>, p). For each transact: the cancellation check, the
// arguments in order (an immediate one within the step, a stepped one run to its end), then the
// operation at the current time, its error going to the exception continuation.
template <typename Op>
class OpStep final : public StepNode<OpStep<Op>> {
public:
    using Value = typename Op::Value;
    static constexpr std::size_t Arity = Op::Arity;
    using Values = std::array<Value, Arity>;

    OpStep(Op op, std::array<Argument<Value>, Arity> args) : op_(std::move(op)), args_(std::move(args)) {
        for (const auto& a : args_) immediate_ = immediate_ && a.IsImmediate();
    }

    template <typename B>
    void Run(const AttributeTransact& t, const Q::Blocks::Block<AttributeTransact, B>* next, Q::ProcId& pid,
             const Q::ContParams<B>& c, const Q::Point& p) const {
        if (Q::Detail::CancelIfActivated(c, p)) return;
        if constexpr (Arity == 0) {
            Perform<B>(t, Values{}, next, pid, c, p);
        } else if (immediate_) {
            auto values = Q::Detail::MakeNext([&] { return Now(t, p); }, c.Aux, p);
            if (values) Perform<B>(t, *values, next, pid, c, p);
        } else {
            StartPassage<B>(t, next, pid, c, p);
        }
    }

    template <typename B>
    void Perform(const AttributeTransact& t, const Values& v, const Q::Blocks::Block<AttributeTransact, B>* next,
                 Q::ProcId& pid, const Q::ContParams<B>& c, const Q::Point& p) const {
        if constexpr (Op::Shape == Shape::Act) {
            auto done = Q::Detail::MakeNext(
                [&] {
                    op_.Act(t, v, p);
                    return true;
                },
                c.Aux, p);
            if (done) PassTo<B>(next, t, pid, c, p);
        } else if constexpr (Op::Shape == Shape::Transform) {
            auto passed = Q::Detail::MakeNext([&] { return op_.Transform(t, v, p); }, c.Aux, p);
            if (passed) PassTo<B>(next, *passed, pid, c, p);
        } else {
            WaitThenPass<B>([&](Q::ContParams<Unit>&& k) { op_.Wait(t, v, pid, std::move(k), p); }, t, next, pid, c, p);
        }
    }

    const Argument<Value>& ArgumentAt(std::size_t i) const { return args_[i]; }

private:
    Values Now(const AttributeTransact& t, const Q::Point& p) const {
        Values v{};
        for (std::size_t i = 0; i < Arity; ++i) v[i] = args_[i].Now(t, p);
        return v;
    }

    template <typename B>
    void StartPassage(const AttributeTransact& t, const Q::Blocks::Block<AttributeTransact, B>* next, Q::ProcId& pid,
                      const Q::ContParams<B>& c, const Q::Point& p) const;

    Op op_;
    std::array<Argument<Value>, Arity> args_;
    bool immediate_ = true;
};

// One transact's way through the arguments of an OpStep: the continuation of every stepped
// argument in turn. It collects the values and performs the operation after the last one.
template <typename Op, typename B>
class ArgumentPassage final : public Q::Detail::ContNode<typename Op::Value> {
    using Value = typename Op::Value;
    using Node = Q::Detail::ContNode<Value>;

public:
    ArgumentPassage(Q::Ref<const OpStep<Op>> step, AttributeTransact t, Q::Blocks::Block<AttributeTransact, B> next,
                    Q::Ref<Q::ProcId> pid, Q::ContParams<B> c)
        : step_(std::move(step)), t_(std::move(t)), next_(std::move(next)), pid_(std::move(pid)), c_(std::move(c)) {}

    void Call(const Q::Ref<const Node>& self, const Value& v, const Q::Point& q) const override {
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
        step_->template Perform<B>(t_, values_, next_ ? &next_ : nullptr, *pid_, c_, q);
    }

private:
    Q::Ref<const OpStep<Op>> step_;
    AttributeTransact t_;
    Q::Blocks::Block<AttributeTransact, B> next_;
    Q::Ref<Q::ProcId> pid_;
    Q::ContParams<B> c_;
    mutable typename OpStep<Op>::Values values_{};
    mutable std::size_t count_ = 0;
};

template <typename Op>
template <typename B>
void OpStep<Op>::StartPassage(const AttributeTransact& t, const Q::Blocks::Block<AttributeTransact, B>* next,
                              Q::ProcId& pid, const Q::ContParams<B>& c, const Q::Point& p) const {
    if constexpr (Arity > 0) {
        auto passage = Q::MakeRef<const ArgumentPassage<Op, B>>(
            Q::Ref<const OpStep<Op>>(this), t, next ? *next : Q::Blocks::Block<AttributeTransact, B>(), Keep(pid), c);
        passage->Next(Q::Ref<const Q::Detail::ContNode<Value>>(passage), p);
    }
}

// The block of an operation whose arguments are given one element each.
template <typename Op>
BlockElement MakeOpBlock(Op op, std::array<Argument<typename Op::Value>, Op::Arity> args) {
    return BlockElement(Q::Ref<const TransactNode>(Q::MakeRef<const OpStep<Op>>(std::move(op), std::move(args))));
}

}  // namespace Detail

// Composition. A composed block keeps the flat list of its parts: composing again never nests
// deeper, and a part built here runs the next part itself.
BlockElement ComposeSteps(const BlockElement& first, const BlockElement& second);
BlockChainElement ComposeSteps(const BlockElement& first, const BlockChainElement& second);

}  // namespace Tarnwell::Lang::Translations::TransactLevel
