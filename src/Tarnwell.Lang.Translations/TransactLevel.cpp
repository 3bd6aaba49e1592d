#include "TransactLevel.h"

#include <memory>
#include <utility>

#include "TranslationCompModule.h"

namespace Tarnwell::Lang::Translations::TransactLevel {

namespace {

namespace Q = ::Simulation::Quendel;

template <typename T>
using LazyPart = RunHeld<SimulationOf<TranslationComp<T>>>;

// The translation that a lazy part yields in the run, brought up to one block.
template <typename T>
TransactElement<T> BlockOf(const LazyPart<T>& part, const Q::Run& run) {
    return TranslationValueModule::toItem(TranslationCompModule::toTransact(part.Get().Invoke(run)));
}

// The condition's block with the transact; then the block that pick gives for the condition's
// value, pick(value, run), runs with the same transact as the rest of the process. An exception of
// pick goes to the exception continuation.
template <typename T, typename Pick>
TransactElement<T> Choosing(TransactElement<bool> condition, Pick pick) {
    auto shared = std::make_shared<const Pick>(std::move(pick));
    return TransactElement<T>([condition = std::move(condition), pick = std::move(shared)](
                                  const AttributeTransact& t, Q::ProcId& pid, const Q::ContParams<T>& c,
                                  const Q::Point& p) {
        if (Q::Detail::CancelIfActivated(c, p)) return;
        Q::ContFn<bool> k([pick, t, pid = pid.shared_from_this(), c](const bool& value, const Q::Point& q) {
            if (Q::Detail::CancelIfActivated(c, q)) return;
            auto next = Q::Detail::MakeNext([&] { return (*pick)(value, *q.Run); }, c.Aux, q);
            if (next) next->Invoke(t, *pid, c, q);
        });
        condition.Invoke(t, pid, Q::ContParams<bool>{std::move(k), c.Aux}, p);
    });
}

}  // namespace

template <bool Decisive>
TransactElement<bool> ShortCircuit(const TransactElement<bool>& b, const LazyPart<bool>& y) {
    static const TransactElement<bool>& decided = *new TransactElement<bool>(FromConst(Decisive));
    return Choosing<bool>(b, [y](bool value, const Q::Run& run) {
        if (value == Decisive) return decided;
        return BlockOf(y, run);
    });
}

template TransactElement<bool> ShortCircuit<false>(const TransactElement<bool>&, const LazyPart<bool>&);
template TransactElement<bool> ShortCircuit<true>(const TransactElement<bool>&, const LazyPart<bool>&);

TransactElement<double> IfThenElse(const TransactElement<bool>& condition, const LazyPart<double>& thenPart,
                                   const LazyPart<double>& elsePart) {
    return Choosing<double>(condition, [thenPart, elsePart](bool value, const Q::Run& run) {
        return BlockOf(value ? thenPart : elsePart, run);
    });
}

}  // namespace Tarnwell::Lang::Translations::TransactLevel
