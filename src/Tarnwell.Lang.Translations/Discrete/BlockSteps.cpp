#include "BlockSteps.h"

#include <cstdint>
#include <vector>

#include "Simulation.Quendel.Blocks/BlockModule.h"

namespace Tarnwell::Lang::Translations::TransactLevel {

namespace {

using Q::ContFn;
using Q::ContParams;
using Q::Point;
using Q::ProcId;
template <typename B>
using To = Q::Blocks::Block<AttributeTransact, B>;
template <typename B>
using Node = Q::Blocks::Detail::BlockNode<AttributeTransact, B>;

// A step built here, then the rest: the step runs the rest itself.
template <typename B>
class ThenNode final : public Node<B> {
public:
    ThenNode(Q::Ref<const Detail::SequenceStep> first, To<B> rest) : first_(std::move(first)), rest_(std::move(rest)) {}

    void Invoke(const AttributeTransact& t, ProcId& pid, const ContParams<B>& c, const Point& p) const override {
        first_->RunThen(t, rest_, pid, c, p);
    }

    const Q::Ref<const Detail::SequenceStep>& First() const { return first_; }
    const To<B>& Rest() const { return rest_; }

private:
    Q::Ref<const Detail::SequenceStep> first_;
    To<B> rest_;
};

// Any other block, then the rest, entered from the block's continuation.
template <typename B>
class ContinuedNode final : public Node<B> {
public:
    ContinuedNode(BlockElement first, To<B> rest) : first_(std::move(first)), rest_(std::move(rest)) {}

    void Invoke(const AttributeTransact& t, ProcId& pid, const ContParams<B>& c, const Point& p) const override {
        if (Q::Detail::CancelIfActivated(c, p)) return;
        ContFn<AttributeTransact> k([rest = rest_, pid = Detail::Keep(pid), c](const AttributeTransact& u, const Point& q) {
            rest.Invoke(u, *pid, c, q);
        });
        first_.Invoke(t, pid, ContParams<AttributeTransact>{std::move(k), c.Aux}, p);
    }

    const BlockElement& First() const { return first_; }
    const To<B>& Rest() const { return rest_; }

private:
    BlockElement first_;
    To<B> rest_;
};

bool IsIdentity(const BlockElement& x) {
    return x.GetNode() == Q::Blocks::BlockModule::Identity<AttributeTransact>().GetNode();
}

// The parts of a block in the order they run: a composition is opened, the identity dropped.
std::vector<BlockElement> Parts(const BlockElement& x) {
    std::vector<BlockElement> parts;
    BlockElement current = x;
    for (;;) {
        const auto& node = current.GetNode();
        if (const auto* then = dynamic_cast<const ThenNode<AttributeTransact>*>(node.get())) {
            parts.emplace_back(Q::Ref<const Detail::TransactNode>(then->First()));
            current = then->Rest();
        } else if (const auto* continued = dynamic_cast<const ContinuedNode<AttributeTransact>*>(node.get())) {
            parts.push_back(continued->First());
            current = continued->Rest();
        } else {
            if (!IsIdentity(current)) parts.push_back(current);
            return parts;
        }
    }
}

template <typename B>
To<B> Prepend(const BlockElement& part, To<B> rest) {
    if (const auto* step = dynamic_cast<const Detail::SequenceStep*>(part.GetNode().get()))
        return To<B>(Q::Ref<const Node<B>>(Q::MakeRef<const ThenNode<B>>(Q::Ref<const Detail::SequenceStep>(step), std::move(rest))));
    return To<B>(Q::Ref<const Node<B>>(Q::MakeRef<const ContinuedNode<B>>(part, std::move(rest))));
}

// The parts of first, then rest, built from the end.
template <typename B>
To<B> Compose(const BlockElement& first, To<B> rest) {
    std::vector<BlockElement> parts = Parts(first);
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) rest = Prepend<B>(*it, std::move(rest));
    return rest;
}

}  // namespace

BlockElement ComposeSteps(const BlockElement& first, const BlockElement& second) {
    // A composition is kept flat from its first part on, so second is already in order; an
    // identity at the end is dropped, since the last part passes the transact on by itself.
    if (IsIdentity(second)) return first;
    return Compose<AttributeTransact>(first, second);
}

BlockChainElement ComposeSteps(const BlockElement& first, const BlockChainElement& second) {
    return Compose<Unit>(first, second);
}

}  // namespace Tarnwell::Lang::Translations::TransactLevel
