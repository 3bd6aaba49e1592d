#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "ElementTypes.h"
#include "RunHeld.h"
#include "TranslationComp.h"
#include "TranslationValue.h"

namespace Tarnwell::Lang::Translations {

namespace Detail {
// Raised by the transact-level operations until the process and block layers land.
[[noreturn]] void TransactLevelPending();
}  // namespace Detail

// TRANSACT LEVEL: every operation that builds a transact-level element goes through this
// namespace, and nothing else in the library depends on what a block is. Each element is a step
// of the entering transact's process, invoked with its ProcId, ContParams and Point; each step
// first makes the activated-cancellation check. Until the block layer lands the operations raise
// an invalid-operation error; the comments say what each body does.
namespace TransactLevel {

// A block whose process yields x at the point where the transact entered.
template <typename T>
TransactElement<T> FromConst(const T&) {
    Detail::TransactLevelPending();
}
// A block whose process evaluates p for the run of its point (Proc.From); an exception of p goes
// to the exception continuation, and the transact is not passed on.
template <typename T>
TransactElement<T> FromParameter(const Parameter<T>&) {
    Detail::TransactLevelPending();
}
// As FromParameter, running s for the run of the point.
template <typename T>
TransactElement<T> FromSimulation(const SimulationOf<T>&) {
    Detail::TransactLevelPending();
}
// As FromParameter, evaluating d at the point.
template <typename T>
TransactElement<T> FromDynamics(const Dynamics<T>&) {
    Detail::TransactLevelPending();
}

// e followed by f (BlockModule.Map). An exception of f goes to the exception continuation of the
// transact's process, as block mapping does, and never escapes the process: the conversions
// between kinds apply their element functions through here.
template <typename U, typename F, typename T>
TransactElement<U> Map(const F&, const TransactElement<T>&) {
    Detail::TransactLevelPending();
}

// a with the transact, then b with the same transact, then f of the two results (BlockModule.Lift2).
template <typename C, typename F, typename A, typename B>
TransactElement<C> Lift2(const F&, const TransactElement<A>&, const TransactElement<B>&) {
    Detail::TransactLevelPending();
}

// The block that never passes its transact on (BlockModule.Never).
template <typename T>
TransactElement<T> Never() {
    Detail::TransactLevelPending();
}

// One process: the index blocks run one after another for the transact, each to its end
// (ProcModule.OfArray of BlockModule.Run); then Detail::SelectItem picks the element block, which
// runs for the same transact as the rest of the process. A selection error (a wrong index, too
// few or too many indices) goes to the exception continuation.
template <typename T>
TransactElement<T> Nths(const TranslationValue<TransactElement<T>>&, std::vector<TransactElement<std::int32_t>>) {
    Detail::TransactLevelPending();
}

// The block of liftAnd (Decisive false) and liftOr (Decisive true): b with the transact; a result
// equal to Decisive is passed on; otherwise y is run for the run of the point, brought up with
// toTransact, taken with toItem, and that block runs with the same transact. Every step makes the
// cancellation check; an exception on the way goes to the exception continuation.
template <bool Decisive>
TransactElement<bool> ShortCircuit(const TransactElement<bool>&, const RunHeld<SimulationOf<TranslationComp<bool>>>&) {
    Detail::TransactLevelPending();
}

// The block of a conditional whose condition is per transact: the condition's block with the
// transact; then the chosen part is run for the run of the point, brought up with toTransact,
// taken with toItem, and that block runs with the same transact, giving the result. Only the
// chosen part is run. Every step makes the cancellation check; an exception on the way goes to
// the exception continuation.
inline TransactElement<double> IfThenElse(const TransactElement<bool>&,
                                          const RunHeld<SimulationOf<TranslationComp<double>>>&,
                                          const RunHeld<SimulationOf<TranslationComp<double>>>&) {
    Detail::TransactLevelPending();
}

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
