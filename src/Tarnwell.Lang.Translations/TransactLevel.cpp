/*
 * Builds transact-level blocks that may take several process steps: reading a list of indices,
 * choosing between lazily translated parts, and drawing a number from mixed arguments. Index lists
 * and draws take the shortest path their inputs allow: if everything is known without a process
 * step, one immediate block does the work; otherwise each entering transact gets its own loop
 * object, which serves as the continuation of the blocks it runs. The two choices hand a pick
 * function to Detail::Then, so a part is translated after the deciding value has arrived.
 * Arguments sorts translated values by level, and that sorting settles which path a draw takes.
 */
#include "TransactLevel.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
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
    // Both callers run this inside the pick function of Then, so an exception from the translation
    // or from toItem reaches the exception continuation of the process.
    return TranslationValueModule::toItem(TranslationCompModule::toTransact(part.Get().Invoke(run)));
}

// One run of the index blocks for one transact. The node is the continuation of every index block
// in turn; it collects their values and answers them once the last one has answered.
class IndexLoop final : public Q::Detail::ContNode<std::int32_t> {
    using Node = Q::Detail::ContNode<std::int32_t>;
    using Indices = std::vector<TransactElement<std::int32_t>>;

public:
    // The loop can outlive the call that starts it when an index block waits, so it keeps its own
    // transact and a counted reference to the process id instead of the caller's references.
    IndexLoop(std::shared_ptr<const Indices> indices, AttributeTransact t, Q::Ref<Q::ProcId> pid,
              Q::ContParams<IndexBuffer> c)
        : indices_(std::move(indices)), t_(std::move(t)), pid_(std::move(pid)), c_(std::move(c)) {}

    void Call(Q::Ref<const Node>& self, const std::int32_t& index, const Q::Point& q) const override {
        // The push must come first: buffer_.count is also the position of the next block to run.
        buffer_.Push(index);
        Next(self, q);
    }

    // Entered once from Indices and again after each answer, so the cancellation check stands
    // before each block and before the final answer. With two indices it runs at counts 0, 1 and
    // 2, and the third pass answers c_.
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


// One draw for one transact whose arguments include blocks. The node is the continuation of every
// block argument in turn; it collects the values and draws once the last one has answered.
template <typename R>
class DrawLoop final : public Q::Detail::ContNode<double> {
    using Node = Q::Detail::ContNode<double>;
    using Arguments = std::vector<DrawArgument>;

public:
    DrawLoop(DrawFunction<R> draw, std::shared_ptr<const Arguments> arguments, AttributeTransact t,
             Q::Ref<Q::ProcId> pid, Q::ContParams<R> c)
        : draw_(draw), arguments_(std::move(arguments)), t_(std::move(t)), pid_(std::move(pid)), c_(std::move(c)) {}

    void Call(Q::Ref<const Node>& self, const double& value, const Q::Point& q) const override {
        // next_ still names the block that was running, so the value lands in that block's own
        // slot.
        values_[next_++] = value;
        Next(self, q);
    }

    // The arguments up to the next block evaluated here; that block run; or, after the last
    // argument, the draw.
    void Next(const Q::Ref<const Node>& self, const Q::Point& q) const {
        if (Q::Detail::CancelIfActivated(c_, q)) return;
        const Arguments& arguments = *arguments_;
        auto ready = Q::Detail::MakeNext(
            [&] {
                // For the arguments 2, a stepped block and 5, the first pass stores 2 and stops at
                // next_ = 1; the block's answer fills slot 1; the second pass stores 5, reaches
                // next_ = 3 and draws. Arguments after a block are read at the point q where it
                // answered.
                while (next_ < arguments.size() && arguments[next_].IsImmediate()) {
                    values_[next_] = arguments[next_].Now(t_, q);
                    ++next_;
                }
                return next_ < arguments.size() ? std::optional<R>() : std::optional<R>(draw_(*q.Run->Generator, values_));
            },
            c_.Aux, q);
        // The two empty states differ: an empty ready means that an argument or the draw threw and
        // the exception has been passed on, while an empty *ready means that a block must still
        // run.
        if (!ready) return;
        if (*ready) {
            c_.Cont(**ready, q);
            return;
        }
        arguments[next_].Block().Invoke(t_, *pid_, Q::ContParams<double>{Q::ContFn<double>(self), c_.Aux}, q);
    }

private:
    DrawFunction<R> draw_;
    std::shared_ptr<const Arguments> arguments_;
    AttributeTransact t_;
    Q::Ref<Q::ProcId> pid_;
    Q::ContParams<R> c_;
    mutable double values_[MaxDrawArguments] = {};
    mutable std::size_t next_ = 0;  // one loop per entering transact
};

}  // namespace

namespace Detail {

TransactElement<IndexBuffer> Indices(std::vector<TransactElement<std::int32_t>> indices) {
    // Indices all known without a step are read within one.
    std::vector<const ImmediateNode<std::int32_t>*> now;
    // The pointers in now do not own their nodes; the immediate block captures indices as well to
    // keep them alive.
    for (const auto& index : indices) now.push_back(AsImmediate(index));
    // An empty list passes this test too and gives an empty buffer.
    if (std::all_of(now.begin(), now.end(), [](const auto* n) { return n != nullptr; }))
        return MakeImmediate<IndexBuffer>([indices, now](const AttributeTransact& t, const Q::Point& p) {
            IndexBuffer buffer;
            for (const auto* index : now) buffer.Push(index->Now(t, p));
            return buffer;
        });
    auto shared = std::make_shared<const std::vector<TransactElement<std::int32_t>>>(std::move(indices));
    return TransactElement<IndexBuffer>([shared = std::move(shared)](const AttributeTransact& t, Q::ProcId& pid,
                                                                     const Q::ContParams<IndexBuffer>& c,
                                                                     const Q::Point& p) {
        // The buffer belongs to one passage, so each entering transact gets a new loop. Handing
        // the reference to Next lets a pending continuation keep the loop alive after this
        // function returns.
        Q::Ref<const Q::Detail::ContNode<std::int32_t>> loop = Q::MakeRef<const IndexLoop>(shared, t, Q::Ref<Q::ProcId>(&pid), c);
        static_cast<const IndexLoop&>(*loop).Next(loop, p);
    });
}

}  // namespace Detail

template <bool Decisive>
TransactElement<bool> ShortCircuit(const TransactElement<bool>& b, const LazyPart<bool>& y) {
    // One constant block per value of Decisive serves every decided transact; being static, it
    // needs no capture in the lambda.
    static const TransactElement<bool>& decided = Q::Detail::Lasting([] { return FromConst(Decisive); });
    return Detail::Then<bool, bool>(b, [y](bool value, const Q::Run& run) {
        if (value == Decisive) return decided;
        return BlockOf(y, run);
    });
}

// The header only declares the template, so other source files link against these two
// instantiations.
template TransactElement<bool> ShortCircuit<false>(const TransactElement<bool>&, const LazyPart<bool>&);
template TransactElement<bool> ShortCircuit<true>(const TransactElement<bool>&, const LazyPart<bool>&);

TransactElement<double> IfThenElse(const TransactElement<bool>& condition, const LazyPart<double>& thenPart,
                                   const LazyPart<double>& elsePart) {
    return Detail::Then<bool, double>(condition, [thenPart, elsePart](bool value, const Q::Run& run) {
        return BlockOf(value ? thenPart : elsePart, run);
    });
}

template <typename T>
TranslationValue<Argument<T>> Arguments(const TranslationComp<T>& x) {
    using TranslationValueModule::map;
    switch (x.Case()) {
    // A constant keeps its plain value instead of becoming a Dynamics, which lets Draw read it
    // while the block is built.
    case CompCase::ConstTranslation: return map([](const T& c) { return Argument<T>::Constant(c); }, x.ConstValue());
    case CompCase::ParameterTranslation:
        return map([](const Parameter<T>& e) { return Argument<T>::Immediate(Dynamics<T>::From(e)); }, x.ParameterValue());
    case CompCase::SimulationTranslation:
        return map([](const SimulationOf<T>& e) { return Argument<T>::Immediate(Dynamics<T>::From(e)); },
                   x.SimulationValue());
    case CompCase::DynamicsTranslation:
        return map([](const Dynamics<T>& e) { return Argument<T>::Immediate(e); }, x.DynamicsValue());
    case CompCase::TransactTranslation:
        // Stepped looks for an immediate node in the block, so even a transact-level element can
        // count as immediate.
        return map([](const TransactElement<T>& e) { return Argument<T>::Stepped(e); }, x.TransactValue());
    }
    Translations::Detail::WrongCase();
}

template TranslationValue<Argument<std::int32_t>> Arguments(const TranslationComp<std::int32_t>&);
template TranslationValue<Argument<bool>> Arguments(const TranslationComp<bool>&);
template TranslationValue<Argument<double>> Arguments(const TranslationComp<double>&);

template <typename R>
TransactElement<R> Draw(DrawFunction<R> draw, std::vector<DrawArgument> arguments) {
    // The values go into arrays of MaxDrawArguments slots with no further bounds check, so a
    // longer list is refused while the block is being built.
    if (arguments.size() > MaxDrawArguments) throw std::logic_error("A draw takes at most three arguments.");
    // Both flags are taken before arguments is moved into shared. A constant argument is also
    // immediate, so the constant case is tested first. An empty list satisfies both and draws with
    // every slot zero.
    const bool immediate =
        std::all_of(arguments.begin(), arguments.end(), [](const DrawArgument& a) { return a.IsImmediate(); });
    const bool constant =
        std::all_of(arguments.begin(), arguments.end(), [](const DrawArgument& a) { return a.IsConstant(); });
    if (constant) {
        std::array<double, MaxDrawArguments> values{};
        for (std::size_t i = 0; i < arguments.size(); ++i) values[i] = arguments[i].ConstantValue();
        return Detail::MakeImmediate<R>([draw, values](const AttributeTransact&, const Q::Point& p) {
            return draw(*p.Run->Generator, values.data());
        });
    }
    auto shared = std::make_shared<const std::vector<DrawArgument>>(std::move(arguments));
    if (immediate)
        return Detail::MakeImmediate<R>([draw, shared](const AttributeTransact& t, const Q::Point& p) {
            double values[MaxDrawArguments] = {};
            // An argument that throws leaves before draw is called.
            for (std::size_t i = 0; i < shared->size(); ++i) values[i] = (*shared)[i].Now(t, p);
            return draw(*p.Run->Generator, values);
        });
    return TransactElement<R>([draw, shared](const AttributeTransact& t, Q::ProcId& pid, const Q::ContParams<R>& c,
                                             const Q::Point& p) {
        // values_ and next_ change during a passage, so the loop is made per transact, while the
        // argument list is shared by all of them.
        Q::Ref<const Q::Detail::ContNode<double>> loop =
            Q::MakeRef<const DrawLoop<R>>(draw, shared, t, Q::Ref<Q::ProcId>(&pid), c);
        static_cast<const DrawLoop<R>&>(*loop).Next(loop, p);
    });
}

// A draw with another result type needs its own instantiation here.
template TransactElement<double> Draw<double>(DrawFunction<double>, std::vector<DrawArgument>);
template TransactElement<std::int32_t> Draw<std::int32_t>(DrawFunction<std::int32_t>, std::vector<DrawArgument>);

}  // namespace Tarnwell::Lang::Translations::TransactLevel
