#include "TransactLevel.h"

#include <memory>
#include <utility>

#include "TranslationCompModule.h"

namespace Tarnwell::Lang::Translations::TransactLevel {

namespace {

namespace Q = ::Simulation::Quendel;
using Translations::Detail::IndexBuffer;

template <typename T>
using LazyPart = RunHeld<SimulationOf<TranslationComp<T>>>;

// The translation that a lazy part yields in the run, brought up to one block.
template <typename T>
TransactElement<T> BlockOf(const LazyPart<T>& part, const Q::Run& run) {
    return TranslationValueModule::toItem(TranslationCompModule::toTransact(part.Get().Invoke(run)));
}

// One run of the index blocks for one transact. The node is the continuation of every index block
// in turn; it collects their values and answers them once the last one has answered.
class IndexLoop final : public Q::Detail::ContNode<std::int32_t> {
    using Node = Q::Detail::ContNode<std::int32_t>;
    using Indices = std::vector<TransactElement<std::int32_t>>;

public:
    IndexLoop(std::shared_ptr<const Indices> indices, AttributeTransact t, Q::Ref<Q::ProcId> pid,
              Q::ContParams<IndexBuffer> c)
        : indices_(std::move(indices)), t_(std::move(t)), pid_(std::move(pid)), c_(std::move(c)) {}

    void Call(const Q::Ref<const Node>& self, const std::int32_t& index, const Q::Point& q) const override {
        buffer_.Push(index);
        Next(self, q);
    }

    void Next(const Q::Ref<const Node>& self, const Q::Point& q) const {
        if (Q::Detail::CancelIfActivated(c_, q)) return;
        if (buffer_.count < indices_->size()) {
            (*indices_)[buffer_.count].Invoke(
                t_, *pid_, Q::ContParams<std::int32_t>{Q::ContFn<std::int32_t>(self), c_.Aux}, q);
            return;
        }
        c_.Cont(buffer_, q);
    }

private:
    std::shared_ptr<const Indices> indices_;
    AttributeTransact t_;
    Q::Ref<Q::ProcId> pid_;
    Q::ContParams<IndexBuffer> c_;
    mutable IndexBuffer buffer_;  // one loop per entering transact
};

}  // namespace

namespace Detail {

TransactElement<IndexBuffer> Indices(std::vector<TransactElement<std::int32_t>> indices) {
    auto shared = std::make_shared<const std::vector<TransactElement<std::int32_t>>>(std::move(indices));
    return TransactElement<IndexBuffer>([shared = std::move(shared)](const AttributeTransact& t, Q::ProcId& pid,
                                                                     const Q::ContParams<IndexBuffer>& c,
                                                                     const Q::Point& p) {
        Q::Ref<const Q::Detail::ContNode<std::int32_t>> loop = Q::MakeRef<const IndexLoop>(shared, t, Q::Ref<Q::ProcId>(&pid), c);
        static_cast<const IndexLoop&>(*loop).Next(loop, p);
    });
}

}  // namespace Detail

template <bool Decisive>
TransactElement<bool> ShortCircuit(const TransactElement<bool>& b, const LazyPart<bool>& y) {
    static const TransactElement<bool>& decided = Q::Detail::Lasting([] { return FromConst(Decisive); });
    return Detail::Then<bool, bool>(b, [y](bool value, const Q::Run& run) {
        if (value == Decisive) return decided;
        return BlockOf(y, run);
    });
}

template TransactElement<bool> ShortCircuit<false>(const TransactElement<bool>&, const LazyPart<bool>&);
template TransactElement<bool> ShortCircuit<true>(const TransactElement<bool>&, const LazyPart<bool>&);

TransactElement<double> IfThenElse(const TransactElement<bool>& condition, const LazyPart<double>& thenPart,
                                   const LazyPart<double>& elsePart) {
    return Detail::Then<bool, double>(condition, [thenPart, elsePart](bool value, const Q::Run& run) {
        return BlockOf(value ? thenPart : elsePart, run);
    });
}

}  // namespace Tarnwell::Lang::Translations::TransactLevel
