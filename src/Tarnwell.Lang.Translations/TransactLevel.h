#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ElementTypes.h"
#include "RunHeld.h"
#include "Simulation.Quendel.Blocks/BlockModule.h"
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

// A block that computes its value at the point where the transact entered; the transact itself is
// not used. An exception of compute goes to the exception continuation.
template <typename T, typename Compute>
TransactElement<T> Lifted(Compute compute) {
    return TransactElement<T>([compute = std::move(compute)](const AttributeTransact&, Q::ProcId&,
                                                              const Q::ContParams<T>& c, const Q::Point& p) {
        Q::Detail::LiftStep<T>([&] { return compute(p); }, c, p);
    });
}

// The shared part of an indexing block: the array of element blocks and the index blocks.
template <typename T>
struct NthsData {
    TranslationValue<TransactElement<T>> Value;
    std::vector<TransactElement<std::int32_t>> Indices;
};

// One pass of an indexing block for one transact. The node is the continuation of every index
// block in turn: it collects their integers, then selects the element block and runs it as the
// rest of the same process.
template <typename T>
class NthsRun final : public Q::Detail::ContNode<std::int32_t> {
    using Node = Q::Detail::ContNode<std::int32_t>;

public:
    NthsRun(std::shared_ptr<const NthsData<T>> data, AttributeTransact t, std::shared_ptr<Q::ProcId> pid,
            Q::ContParams<T> c)
        : data_(std::move(data)), t_(std::move(t)), pid_(std::move(pid)), c_(std::move(c)) {}

    void Call(const std::shared_ptr<const Node>& self, const std::int32_t& index, const Q::Point& q) const override {
        buffer_.Push(index);
        Next(self, q);
    }

    // Runs the next index block, or, when every index is known, the selected element block.
    void Next(const std::shared_ptr<const Node>& self, const Q::Point& q) const {
        if (Q::Detail::CancelIfActivated(c_, q)) return;
        const auto& indices = data_->Indices;
        if (buffer_.count < indices.size()) {
            indices[buffer_.count].Invoke(t_, *pid_, Q::ContParams<std::int32_t>{Q::ContFn<std::int32_t>(self), c_.Aux},
                                          q);
            return;
        }
        auto selected = Q::Detail::MakeNext(
            [&] { return &Translations::Detail::SelectItem(data_->Value, buffer_.values, buffer_.count); }, c_.Aux,
            q);
        if (selected) (*selected)->Invoke(t_, *pid_, c_, q);
    }

private:
    std::shared_ptr<const NthsData<T>> data_;
    AttributeTransact t_;
    std::shared_ptr<Q::ProcId> pid_;
    Q::ContParams<T> c_;
    mutable Translations::Detail::IndexBuffer buffer_;  // this pass's indices; one pass per node
};

}  // namespace Detail

// A block whose process yields x at the point where the transact entered.
template <typename T>
TransactElement<T> FromConst(const T& x) {
    namespace Q = ::Simulation::Quendel;
    return TransactElement<T>([x](const AttributeTransact&, Q::ProcId&, const Q::ContParams<T>& c, const Q::Point& p) {
        if (Q::Detail::CancelIfActivated(c, p)) return;
        c.Cont(x, p);
    });
}

// A block whose process evaluates p for the run of its point (Proc.From); an exception of p goes
// to the exception continuation, and the transact is not passed on.
template <typename T>
TransactElement<T> FromParameter(const Parameter<T>& p) {
    return Detail::Lifted<T>([p](const ::Simulation::Quendel::Point& q) { return p.Invoke(*q.Run); });
}
// As FromParameter, running s for the run of the point.
template <typename T>
TransactElement<T> FromSimulation(const SimulationOf<T>& s) {
    return Detail::Lifted<T>([s](const ::Simulation::Quendel::Point& q) { return s.Invoke(*q.Run); });
}
// As FromParameter, evaluating d at the point.
template <typename T>
TransactElement<T> FromDynamics(const Dynamics<T>& d) {
    return Detail::Lifted<T>([d](const ::Simulation::Quendel::Point& q) { return d.Invoke(q); });
}

// e followed by f. When e answers, the cancellation check, f, the check again, then the answer.
// An exception of f goes to the exception continuation of the transact's process, as block
// mapping does, and never escapes the process: the conversions between kinds apply their element
// functions through here, and a failing conversion (an integer overflow, a remainder by zero) must
// fail the transact's process, not the event that happened to resume it.
template <typename U, typename F, typename T>
TransactElement<U> Map(const F& f, const TransactElement<T>& e) {
    namespace Q = ::Simulation::Quendel;
    auto fn = std::make_shared<const F>(f);  // shared by the continuations, not copied per transact
    return TransactElement<U>([fn = std::move(fn), e](const AttributeTransact& t, Q::ProcId& pid,
                                                      const Q::ContParams<U>& c, const Q::Point& p) {
        if (Q::Detail::CancelIfActivated(c, p)) return;
        Q::ContFn<T> k([fn, c](const T& x, const Q::Point& q) {
            if (Q::Detail::CancelIfActivated(c, q)) return;
            auto y = Q::Detail::MakeNext([&] { return U((*fn)(x)); }, c.Aux, q);
            if (!y || Q::Detail::CancelIfActivated(c, q)) return;
            c.Cont(*y, q);
        });
        e.Invoke(t, pid, Q::ContParams<T>{std::move(k), c.Aux}, p);
    });
}

// a with the transact, then b with the same transact, then f of the two results (BlockModule.Lift2).
// An exception of f goes to the exception continuation.
template <typename C, typename F, typename A, typename B>
TransactElement<C> Lift2(const F& f, const TransactElement<A>& a, const TransactElement<B>& b) {
    return ::Simulation::Quendel::Blocks::BlockModule::Lift2(f, a, b);
}

// The block that never passes its transact on (BlockModule.Never); one shared value per type.
template <typename T>
TransactElement<T> Never() {
    return ::Simulation::Quendel::Blocks::BlockModule::Never<AttributeTransact, T>();
}

// One process: the index blocks run one after another for the transact, each to its end; then the
// indices select one element block (nths and toItem), which runs for the same transact as the rest
// of the process. Only that element is run. A selection error (a wrong index, too few or too many
// indices) goes to the exception continuation; every step makes the cancellation check.
template <typename T>
TransactElement<T> Nths(const TranslationValue<TransactElement<T>>& value,
                        std::vector<TransactElement<std::int32_t>> indices) {
    namespace Q = ::Simulation::Quendel;
    auto data = std::make_shared<const Detail::NthsData<T>>(Detail::NthsData<T>{value, std::move(indices)});
    return TransactElement<T>([data = std::move(data)](const AttributeTransact& t, Q::ProcId& pid,
                                                       const Q::ContParams<T>& c, const Q::Point& p) {
        // Next makes the cancellation check before the first index block.
        auto run = std::make_shared<const Detail::NthsRun<T>>(data, t, pid.shared_from_this(), c);
        run->Next(run, p);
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

// Indexing by transact-level indices: an item whose block runs the index blocks and then only the
// selected element block, per transact.
template <typename T>
TranslationValue<TransactElement<T>> transactNths(const TranslationValue<TransactElement<T>>& value,
                                                  std::vector<TransactElement<std::int32_t>> indices) {
    return TranslationItem(TransactLevel::Nths<T>(value, std::move(indices)));
}

}  // namespace TranslationValueModule

}  // namespace Tarnwell::Lang::Translations
