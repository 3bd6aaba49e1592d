#include "BlockSteps.h"

#include <cstddef>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Simulation.Quendel.Blocks/BlockModule.h"
#include "Simulation.Quendel/ProcModule.h"

namespace Tarnwell::Lang::Translations::TransactLevel {

namespace Detail {

using Q::ContFn;
using Q::ContParams;
using Q::Point;
using Q::ProcId;
template <typename B>
using To = Q::Blocks::Block<AttributeTransact, B>;

template <typename B>
void Frame<B>::Call(Q::Ref<const Q::Detail::ContNode<Unit>>&, const Unit&, const Point& q) const {
    ++resumes_;
    Enter<B>(Rest<B>{chain_.get(), index_, this}, t_, *pid_, c_, q);
}

template class Frame<AttributeTransact>;
template class Frame<Unit>;

template <typename B>
Q::Ref<const Frame<B>> NewFrame(const Rest<B>& rest, const AttributeTransact& t, ProcId& pid, const ContParams<B>& c) {
    return Q::MakeRef<const Frame<B>>(rest.chain, rest.index, t, pid, c);
}

template Q::Ref<const Frame<AttributeTransact>> NewFrame(const Rest<AttributeTransact>&, const AttributeTransact&, ProcId&,
                                                         const ContParams<AttributeTransact>&);
template Q::Ref<const Frame<Unit>> NewFrame(const Rest<Unit>&, const AttributeTransact&, ProcId&, const ContParams<Unit>&);

namespace {
thread_local std::exception_ptr kept;
}  // namespace

void KeepCurrent() noexcept { kept = std::current_exception(); }

void FailKept(const Q::Ref<const Q::ContParamsAux>& aux, const Point& p) {
    std::exception_ptr error = std::move(kept);
    kept = nullptr;
    aux->ECont(error, p);
}

template <typename B>
FlatChain<B>::FlatChain(std::vector<Part> parts, Q::Blocks::Block<AttributeTransact, B> rest)
    : parts_(std::move(parts)), rest_(std::move(rest)) {
    if constexpr (std::is_same_v<B, Unit>) {
        terminates_ = rest_.GetNode() == Q::Blocks::BlockModule::Terminate<AttributeTransact>().GetNode();
        nothing_ = Q::ProcModule::Detail::TopLevelNothing().GetNode().get();
    }
    for (const Part& part : parts_) framed_ = framed_ || (part.step && part.step->WaitsInFrame());
}

template <typename B>
void FlatChain<B>::Invoke(const AttributeTransact& t, ProcId& pid, const ContParams<B>& c, const Point& p) const {
    RunFrom(0, t, pid, c, p, nullptr);
}

template <typename B>
void FlatChain<B>::InvokeOwned(AttributeTransact&& t, Q::Ref<ProcId>& pid, ContParams<B>&& c, const Point& p) const {
    if (!framed_) {
        RunFrom(0, t, *pid, c, p, nullptr);
        return;
    }
    Q::Ref<const Frame<B>> frame = Q::MakeRef<const Frame<B>>(this, 0, std::move(t), std::move(pid), std::move(c));
    RunFrom(0, frame->Transact(), frame->Pid(), frame->Cont(), p, frame.get());
}

template <typename B>
void FlatChain<B>::RunFrom(std::size_t index, const AttributeTransact& t, ProcId& pid, const ContParams<B>& c, const Point& p,
                           const Frame<B>* frame) const {
    Passage<B> at{{this, index, frame}, pid, c, p, {}};
    // The list is fixed: its bounds are read once, not again after every step's call.
    const Part* const parts = parts_.data();
    const std::size_t count = parts_.size();
    const AttributeTransact* current = &t;
    for (std::size_t i = index; i < count; ++i) {
        const Part& part = parts[i];
        if (!part.step) {
            EnterBlock(i, *current, pid, c, p);
            return;
        }
        at.rest.index = i + 1;
        if (!part.step->RunIn(*current, at)) return;
        if (at.made) [[unlikely]] {
            // A step made a new transact, which goes on; the frame serves only while the transact
            // is its own.
            current = &*at.made;
            at.rest.frame = nullptr;
        }
    }
    if constexpr (std::is_same_v<B, AttributeTransact>) {
        if (!rest_) {
            c.Cont(*current, p);
            return;
        }
    } else if (terminates_) {
        if (Q::Detail::CancelIfActivated(c, p)) return;
        // A frame holds no continuation when the process's own was the top-level nothing.
        if (c.Cont && c.Cont.GetNode().get() != nothing_) c.Cont(Q::unit, p);
        return;
    }
    rest_.Invoke(*current, pid, c, p);
}

template <typename B>
void FlatChain<B>::EnterBlock(std::size_t i, const AttributeTransact& t, ProcId& pid, const ContParams<B>& c, const Point& p) const {
    // Another block, entered with a continuation that goes on with the next part.
    if (Q::Detail::CancelIfActivated(c, p)) return;
    ContFn<AttributeTransact> k(
        [chain = Q::Ref<const FlatChain>(this), next = i + 1, pid = Keep(pid), c](const AttributeTransact& u, const Point& q) {
            chain->RunFrom(next, u, *pid, c, q, nullptr);
        });
    parts_[i].block.Invoke(t, pid, ContParams<AttributeTransact>{std::move(k), c.Aux}, p);
}

template class FlatChain<AttributeTransact>;
template class FlatChain<Unit>;

}  // namespace Detail

namespace {

using Detail::FlatChain;
template <typename B>
using To = Q::Blocks::Block<AttributeTransact, B>;
template <typename B>
using Node = Q::Blocks::Detail::BlockNode<AttributeTransact, B>;

bool IsIdentity(const BlockElement& x) {
    return x.GetNode() == Q::Blocks::BlockModule::Identity<AttributeTransact>().GetNode();
}

using Part = Detail::ChainPart;

Part PartOf(const BlockElement& x) {
    if (const auto* step = dynamic_cast<const Detail::SequenceStep*>(x.GetNode().get()))
        return Part{Q::Ref<const Detail::SequenceStep>(step), {}};
    return Part{nullptr, x};
}

// The parts of a block in the order they run: a composition is opened, the identity dropped.
void AppendParts(const BlockElement& x, std::vector<Part>& parts) {
    if (const auto* flat = dynamic_cast<const FlatChain<AttributeTransact>*>(x.GetNode().get())) {
        parts.insert(parts.end(), flat->Parts().begin(), flat->Parts().end());
        if (flat->RestBlock()) AppendParts(flat->RestBlock(), parts);
        return;
    }
    if (!IsIdentity(x)) parts.push_back(PartOf(x));
}

// The parts of first, then those of rest when it is a flat chain of the same kind, then what
// rest ends with.
template <typename B>
To<B> Compose(const BlockElement& first, To<B> rest) {
    std::vector<Part> parts;
    AppendParts(first, parts);
    if (const auto* flat = dynamic_cast<const FlatChain<B>*>(rest.GetNode().get())) {
        parts.insert(parts.end(), flat->Parts().begin(), flat->Parts().end());
        rest = flat->RestBlock();
    }
    if constexpr (std::is_same_v<B, AttributeTransact>) {
        // A step at the end runs as the last part, and the transact then goes to the continuation.
        if (rest && dynamic_cast<const Detail::SequenceStep*>(rest.GetNode().get())) {
            parts.push_back(PartOf(rest));
            rest = To<B>();
        }
    }
    if (parts.empty() && rest) return rest;
    return To<B>(Q::Ref<const Node<B>>(Q::MakeRef<const FlatChain<B>>(std::move(parts), std::move(rest))));
}

}  // namespace

BlockElement ComposeSteps(const BlockElement& first, const BlockElement& second) {
    // An identity at the end is dropped, since the last part passes the transact on by itself.
    if (IsIdentity(second)) return first;
    return Compose<AttributeTransact>(first, second);
}

BlockChainElement ComposeSteps(const BlockElement& first, const BlockChainElement& second) {
    return Compose<Unit>(first, second);
}

}  // namespace Tarnwell::Lang::Translations::TransactLevel
