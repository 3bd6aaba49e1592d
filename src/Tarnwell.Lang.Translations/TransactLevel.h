#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "ElementTypes.h"
#include "RunHeld.h"
#include "Simulation.Quendel.Blocks/BlockModule.h"
#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/Generator.h"
#include "Simulation.Quendel/Proc.h"
#include "Simulation.Quendel/ProcBuilder.h"
#include "TranslationComp.h"
#include "TranslationValue.h"
#include "TranslationValueModule.h"

namespace Tarnwell::Lang::Translations {

// Every operation that builds a transact-level element goes through this namespace, and nothing
// else in the library depends on what a block is. Each element is a step of the entering
// transact's process, invoked with its ProcId, ContParams and Point. Every step first makes the
// activated-cancellation check, hands the failures of what it computes to the exception
// continuation, and passes no simulated time of its own.
namespace TransactLevel {

namespace Detail {

namespace Q = ::Simulation::Quendel;

// A block whose value is known where the transact is, without a process step: run as a block, it
// passes Now(t, p) on after the cancellation check, an exception going to the exception
// continuation. An argument made of one is taken within the step that needs it.
template <typename T>
class ImmediateNode : public ::Simulation::Quendel::Blocks::Detail::BlockNode<AttributeTransact, T> {
public:
    virtual T Now(const AttributeTransact& t, const Q::Point& p) const = 0;

    void Invoke(const AttributeTransact& t, Q::ProcId&, const Q::ContParams<T>& c, const Q::Point& p) const final {
        Q::Detail::LiftStep<T>([&] { return Now(t, p); }, c, p);
    }
};

template <typename T, typename F>
class FnImmediateNode final : public ImmediateNode<T> {
public:
    explicit FnImmediateNode(F f) : f_(std::move(f)) {}
    T Now(const AttributeTransact& t, const Q::Point& p) const override { return f_(t, p); }

private:
    F f_;
};

// The block of now(t, p), a value known without a process step.
template <typename T, typename F>
TransactElement<T> MakeImmediate(F now) {
    using Node = ::Simulation::Quendel::Blocks::Detail::BlockNode<AttributeTransact, T>;
    return TransactElement<T>(Q::Ref<const Node>(Q::MakeRef<const FnImmediateNode<T, F>>(std::move(now))));
}

// The node of a block known without a process step, or null.
template <typename T>
const ImmediateNode<T>* AsImmediate(const TransactElement<T>& e) {
    return dynamic_cast<const ImmediateNode<T>*>(e.GetNode().get());
}

// A block that evaluates d where the transact entered; the transact itself is not used. An
// exception of d goes to the exception continuation. Every lift to the transact level goes
// through this one block per element type.
template <typename T>
TransactElement<T> Lifted(Dynamics<T> d) {
    return MakeImmediate<T>([d = std::move(d)](const AttributeTransact&, const Q::Point& p) { return d.Invoke(p); });
}

// The element functions of the transact level, shared by the blocks and their continuations. They
// are held type-erased: a block combinator is compiled once per element types, not once per
// function, and an indirect call costs nothing next to a process step.
template <typename T, typename U>
using MapFunction = std::shared_ptr<const std::function<U(const T&)>>;
template <typename A, typename B, typename C>
using Lift2Function = std::shared_ptr<const std::function<C(const A&, const B&)>>;

// e followed by f. When e answers: the cancellation check, f, the check again, then the answer.
// An exception of f goes to the exception continuation, as block mapping does.
template <typename T, typename U>
TransactElement<U> Mapped(MapFunction<T, U> f, TransactElement<T> e) {
    if (const ImmediateNode<T>* now = AsImmediate(e))
        return MakeImmediate<U>([f = std::move(f), e = std::move(e), now](const AttributeTransact& t, const Q::Point& p) {
            return (*f)(now->Now(t, p));
        });
    return TransactElement<U>([f = std::move(f), e = std::move(e)](const AttributeTransact& t, Q::ProcId& pid,
                                                                   const Q::ContParams<U>& c, const Q::Point& p) {
        if (Q::Detail::CancelIfActivated(c, p)) return;
        Q::ContFn<T> k([f, c](const T& x, const Q::Point& q) {
            if (Q::Detail::CancelIfActivated(c, q)) return;
            auto y = Q::Detail::MakeNext([&] { return (*f)(x); }, c.Aux, q);
            if (!y || Q::Detail::CancelIfActivated(c, q)) return;
            c.Cont(*y, q);
        });
        e.Invoke(t, pid, Q::ContParams<T>{std::move(k), c.Aux}, p);
    });
}

// first with the transact; then the block that pick makes of its value, pick(value, run), runs
// with the same transact as the rest of the process. Both steps make the cancellation check; an
// exception of pick goes to the exception continuation.
template <typename A, typename T, typename Pick>
TransactElement<T> Then(TransactElement<A> first, Pick pick) {
    auto shared = std::make_shared<const Pick>(std::move(pick));
    // A first block known without a step is read within the step that picks.
    if (const ImmediateNode<A>* now = AsImmediate(first))
        return TransactElement<T>([first = std::move(first), now, pick = std::move(shared)](
                                      const AttributeTransact& t, Q::ProcId& pid, const Q::ContParams<T>& c, const Q::Point& p) {
            if (Q::Detail::CancelIfActivated(c, p)) return;
            auto next = Q::Detail::MakeNext([&] { return (*pick)(now->Now(t, p), *p.Run); }, c.Aux, p);
            if (next) next->Invoke(t, pid, c, p);
        });
    return TransactElement<T>([first = std::move(first), pick = std::move(shared)](
                                  const AttributeTransact& t, Q::ProcId& pid, const Q::ContParams<T>& c,
                                  const Q::Point& p) {
        if (Q::Detail::CancelIfActivated(c, p)) return;
        Q::ContFn<A> k([pick, t, pid = Q::Ref<Q::ProcId>(&pid), c](const A& a, const Q::Point& q) {
            if (Q::Detail::CancelIfActivated(c, q)) return;
            auto next = Q::Detail::MakeNext([&] { return (*pick)(a, *q.Run); }, c.Aux, q);
            if (next) next->Invoke(t, *pid, c, q);
        });
        first.Invoke(t, pid, Q::ContParams<A>{std::move(k), c.Aux}, p);
    });
}

// The index blocks run one after another for the transact, each to its end, each after the
// cancellation check; the block answers their values.
TransactElement<Translations::Detail::IndexBuffer> Indices(std::vector<TransactElement<std::int32_t>> indices);

// What a fold block holds: the function, the initial state, and the item blocks of the record in
// row-major order, the value they belong to keeping them alive. One loop over that list serves
// every rank.
template <typename S, typename T>
struct FoldData {
    std::function<S(const S&, const T&)> f;
    S state0;
    TranslationValue<TransactElement<T>> owner;
    std::vector<const TransactElement<T>*> items;
};

// One transact's passage through a fold: its own accumulator. It holds the fold's data, so that
// the loop over the items stays valid whatever else lets go of the block.
template <typename S, typename T>
struct FoldPassage final : Q::Detail::RefCounted {
    FoldPassage(std::shared_ptr<const FoldData<S, T>> d, const AttributeTransact& t)
        : data(std::move(d)), transact(t), state(data->state0) {}
    std::shared_ptr<const FoldData<S, T>> data;
    AttributeTransact transact;
    S state;
};

template <typename S, typename T>
using PassageRef = Q::Ref<FoldPassage<S, T>>;

// The step of one item: the item block runs for the transact to its end; its result is folded in,
// an exception of f going to the exception continuation.
template <typename S, typename T>
Q::Proc<Q::Unit> FoldItemStep(const PassageRef<S, T>& passage, const TransactElement<T>* item) {
    return Q::Proc<Q::Unit>([passage, item](Q::ProcId& pid, const Q::ContParams<Q::Unit>& c, const Q::Point& p) {
        if (Q::Detail::CancelIfActivated(c, p)) return;
        Q::ContFn<T> k([passage, c](const T& a, const Q::Point& q) {
            if (Q::Detail::CancelIfActivated(c, q)) return;
            auto next = Q::Detail::MakeNext([&] { return passage->data->f(passage->state, a); }, c.Aux, q);
            if (!next) return;
            passage->state = std::move(*next);
            c.Cont(Q::unit, q);
        });
        item->Invoke(passage->transact, pid, Q::ContParams<T>{std::move(k), c.Aux}, p);
    });
}

// The loop over the items: the item step for each in turn. Items that complete at once go round
// without deepening the stack.
template <typename S, typename T>
Q::Proc<Q::Unit> FoldLoop(const PassageRef<S, T>& passage) {
    const auto& items = passage->data->items;
    return Q::ProcBuilder::For(std::span<const TransactElement<T>* const>(items),
                               [passage](const TransactElement<T>* e) { return FoldItemStep<S, T>(passage, e); });
}

// The fold block: per entering transact the cancellation check, a fresh passage starting at
// state0, the loop, and then the accumulator passed on.
template <typename S, typename T>
TransactElement<S> Fold(std::shared_ptr<const FoldData<S, T>> data) {
    return TransactElement<S>([data = std::move(data)](const AttributeTransact& t, Q::ProcId& pid,
                                                       const Q::ContParams<S>& c, const Q::Point& p) {
        if (Q::Detail::CancelIfActivated(c, p)) return;
        auto loop = Q::Detail::MakeNext(
            [&] {
                auto passage = Q::MakeRef<FoldPassage<S, T>>(data, t);
                Q::ContFn<Q::Unit> done([passage, c](const Q::Unit&, const Q::Point& q) {
                    if (Q::Detail::CancelIfActivated(c, q)) return;
                    S result = passage->state;
                    c.Cont(result, q);
                });
                return std::make_pair(FoldLoop<S, T>(passage), std::move(done));
            },
            c.Aux, p);
        if (!loop) return;
        loop->first.Invoke(pid, Q::ContParams<Q::Unit>{std::move(loop->second), c.Aux}, p);
    });
}

}  // namespace Detail

// An argument taken for each entering transact: known without a process step (a constant, a
// computation below the transact level evaluated where the transact is, or a block that needs no
// step of its own), or a block run for the transact to its end. Nothing can cancel a process
// between two synchronous checks, so an argument known at once needs no step of its own.
template <typename T>
class Argument {
public:
    static Argument Constant(T x) {
        Argument a;
        a.constant_ = std::move(x);
        return a;
    }
    static Argument Immediate(Dynamics<T> d) {
        Argument a;
        a.dynamics_ = std::move(d);
        return a;
    }
    static Argument Stepped(TransactElement<T> b) {
        Argument a;
        a.now_ = Detail::AsImmediate(b);
        a.block_ = std::move(b);
        return a;
    }

    bool IsImmediate() const noexcept { return !block_ || now_; }
    bool IsConstant() const noexcept { return !block_ && !dynamics_; }
    const T& ConstantValue() const noexcept { return constant_; }
    // The value of an immediate argument for the transact at the point; in line, as every
    // argument of every step asks for it.
    [[gnu::always_inline]] T Now(const AttributeTransact& t, const ::Simulation::Quendel::Point& p) const {
        if (now_) return now_->Now(t, p);
        return dynamics_ ? dynamics_.Invoke(p) : constant_;
    }
    const TransactElement<T>& Block() const noexcept { return block_; }

private:
    T constant_{};
    Dynamics<T> dynamics_;
    TransactElement<T> block_;
    const Detail::ImmediateNode<T>* now_ = nullptr;  // block_'s node when it needs no step
};

// The arguments of a translated value, of its shape: each element as the transact level would
// take it (toTransact), without building the lifted blocks of the levels below it. Compiled for
// integers, booleans and doubles.
template <typename T>
TranslationValue<Argument<T>> Arguments(const TranslationComp<T>& x);

// One argument of a per-transact draw. Integers travel as doubles, which hold them exactly.
using DrawArgument = Argument<double>;

inline constexpr std::size_t MaxDrawArguments = 3;

// What draws one number: the generator of the run and the argument values in order.
template <typename R>
using DrawFunction = R (*)(::Simulation::Quendel::Generator& generator, const double* arguments);

// The block of a per-transact draw: for each transact, after the cancellation check, the
// arguments in order (a block argument run for the transact to its end), then one number drawn
// from the generator of the run, passed on where the last argument answered. Nothing is kept:
// every evaluation draws anew. An error on the way goes to the exception continuation. Arguments
// that need no process step are evaluated in the one step of the draw.
template <typename R>
TransactElement<R> Draw(DrawFunction<R> draw, std::vector<DrawArgument> arguments);

// A block whose process yields x at the point where the transact entered.
template <typename T>
TransactElement<T> FromConst(const T& x) {
    return Detail::Lifted(::Simulation::Quendel::DynamicsBuilder::Return(x));
}
// A block whose process evaluates p for the run of its point (Proc.From); an exception of p goes
// to the exception continuation, and the transact is not passed on.
template <typename T>
TransactElement<T> FromParameter(const Parameter<T>& p) {
    return Detail::Lifted(Dynamics<T>::From(p));
}
// As FromParameter, running s for the run of the point.
template <typename T>
TransactElement<T> FromSimulation(const SimulationOf<T>& s) {
    return Detail::Lifted(Dynamics<T>::From(s));
}
// As FromParameter, evaluating d at the point.
template <typename T>
TransactElement<T> FromDynamics(const Dynamics<T>& d) {
    return Detail::Lifted(d);
}

// e followed by f. An exception of f goes to the exception continuation of the transact's
// process, as block mapping does, and never escapes the process: the conversions between kinds
// apply their element functions through here, and a failing conversion (an integer overflow, a
// remainder by zero) must fail the transact's process, not the event that happened to resume it.
template <typename U, typename F, typename T>
TransactElement<U> Map(const F& f, const TransactElement<T>& e) {
    return Detail::Mapped<T, U>(std::make_shared<const std::function<U(const T&)>>(f), e);
}

namespace Detail {

// Lift2 of two blocks known without a step: a, then b, then f, within one step.
template <typename C, typename A, typename B>
TransactElement<C> ImmediateLift2(std::function<C(const A&, const B&)> f, const TransactElement<A>& a,
                                  const TransactElement<B>& b) {
    return MakeImmediate<C>([f = std::move(f), a, b, x = AsImmediate(a), y = AsImmediate(b)](const AttributeTransact& t,
                                                                                             const Q::Point& p) {
        const A first = x->Now(t, p);
        return f(first, y->Now(t, p));
    });
}

}  // namespace Detail

// a with the transact, then b with the same transact, then f of the two results (BlockModule.Lift2).
// An exception of f goes to the exception continuation.
template <typename C, typename F, typename A, typename B>
TransactElement<C> Lift2(const F& f, const TransactElement<A>& a, const TransactElement<B>& b) {
    if (Detail::AsImmediate(a) && Detail::AsImmediate(b))
        return Detail::ImmediateLift2<C, A, B>(std::function<C(const A&, const B&)>(f), a, b);
    return ::Simulation::Quendel::Blocks::BlockModule::Lift2(std::function<C(const A&, const B&)>(f), a, b);
}

// The block that never passes its transact on (BlockModule.Never); one shared value per type.
template <typename T>
TransactElement<T> Never() {
    return ::Simulation::Quendel::Blocks::BlockModule::Never<AttributeTransact, T>();
}

// The fold of an array of item blocks (foldTransact): one block per pair of state and item types,
// whatever the rank, f held type-erased.
template <typename S, typename T, typename F>
TransactElement<S> Fold(const F& f, S state0, const TranslationValue<TransactElement<T>>& x) {
    std::vector<Translations::Detail::RecordShape> shape;
    std::vector<const TransactElement<T>*> items;
    Translations::Detail::FlattenArray(x, shape, items);
    return Detail::Fold<S, T>(std::make_shared<const Detail::FoldData<S, T>>(Detail::FoldData<S, T>{
        std::function<S(const S&, const T&)>(f), std::move(state0), x, std::move(items)}));
}

// One process: the index blocks run one after another for the transact, each to its end; then the
// indices select one element block (nths and toItem), which runs for the same transact as the rest
// of the process. Only that element is run. A selection error (a wrong index, too few or too many
// indices) goes to the exception continuation; every step makes the cancellation check.
template <typename T>
TransactElement<T> Nths(const TranslationValue<TransactElement<T>>& value,
                        std::vector<TransactElement<std::int32_t>> indices) {
    using Translations::Detail::IndexBuffer;
    return Detail::Then<IndexBuffer, T>(Detail::Indices(std::move(indices)),
                                        [value](const IndexBuffer& buffer, const ::Simulation::Quendel::Run&) {
                                            return Translations::Detail::SelectItem(value, buffer.values, buffer.count);
                                        });
}

// The block of liftAnd (Decisive false) and liftOr (Decisive true): b with the transact; a result
// equal to Decisive is passed on; otherwise y is run for the run of the point, brought up with
// toTransact, taken with toItem, and that block runs with the same transact. Every step makes the
// cancellation check; an exception on the way goes to the exception continuation.
template <bool Decisive>
TransactElement<bool> ShortCircuit(const TransactElement<bool>& b, const RunHeld<SimulationOf<TranslationComp<bool>>>& y);

// The block of a conditional whose condition is per transact: the condition's block with the
// transact; then the chosen part is run for the run of the point, brought up with toTransact,
// taken with toItem, and that block runs with the same transact, giving the result. Only the
// chosen part is run. Every step makes the cancellation check; an exception on the way goes to
// the exception continuation.
TransactElement<double> IfThenElse(const TransactElement<bool>& condition,
                                   const RunHeld<SimulationOf<TranslationComp<double>>>& thenPart,
                                   const RunHeld<SimulationOf<TranslationComp<double>>>& elsePart);

}  // namespace TransactLevel

namespace TranslationValueModule {

// The fold over blocks: one item holding one block. For an item, the block yields f(state0, its
// result); for an array, TransactLevel::Fold. Nothing runs when it is built.
template <typename F, typename S, typename T>
TranslationValue<TransactElement<S>> foldTransact(F f, S state0, const TranslationValue<TransactElement<T>>& x) {
    if (x.IsItem())
        return TranslationItem(TransactLevel::Map<S>(
            [f = std::move(f), state0 = std::move(state0)](const T& a) -> S { return f(state0, a); }, x.Item()));
    return TranslationItem(TransactLevel::Fold<S, T>(f, std::move(state0), x));
}

// Indexing by transact-level indices: an item whose block runs the index blocks and then only the
// selected element block, per transact.
template <typename T>
TranslationValue<TransactElement<T>> transactNths(const TranslationValue<TransactElement<T>>& value,
                                                  std::vector<TransactElement<std::int32_t>> indices) {
    return TranslationItem(TransactLevel::Nths<T>(value, std::move(indices)));
}

}  // namespace TranslationValueModule

}  // namespace Tarnwell::Lang::Translations
