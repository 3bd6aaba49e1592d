#pragma once
#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

#include "NodePool.h"
#include "Point.h"
#include "Trampoline.h"

namespace Simulation::Quendel {

namespace Detail {

// Drops a reference to a shared node. A node whose release frees a chain of further nodes (a long
// continuation chain, a deeply nested step) would otherwise be destroyed by recursion as deep as
// the chain; inside a release already under way the node is queued and freed by the outer loop.
void ReleaseLater(std::shared_ptr<const void>&& node) noexcept;

// A shared pointer to an immutable node that lets go of it through ReleaseLater.
template <typename N>
class NodePtr {
public:
    NodePtr() = default;
    NodePtr(std::shared_ptr<N> p) : p_(std::move(p)) {}
    NodePtr(const NodePtr&) = default;
    NodePtr(NodePtr&&) noexcept = default;
    NodePtr& operator=(const NodePtr& other) {
        NodePtr copy(other);
        std::swap(p_, copy.p_);
        return *this;
    }
    NodePtr& operator=(NodePtr&& other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }
    ~NodePtr() {
        if (!p_) return;
        // Only the last owner frees the node; the others just let go. (Should another thread let
        // go meanwhile, this one frees it directly: its parts still go through ReleaseLater.)
        if (p_.use_count() > 1)
            p_.reset();
        else
            ReleaseLater(std::move(p_));
    }

    const std::shared_ptr<N>& Get() const { return p_; }

private:
    std::shared_ptr<N> p_;
};

// The immutable body of a continuation. It receives its own owning pointer, so that a continuation
// that hands itself on (a loop that goes round) needs no allocation per pass.
template <typename T>
class ContNode {
public:
    virtual ~ContNode() = default;
    virtual void Call(const std::shared_ptr<const ContNode>& self, const T& a, const Point& p) const = 0;
};

template <typename T, typename F>
class FnContNode final : public ContNode<T> {
public:
    template <typename G>
    explicit FnContNode(G&& f) : f_(std::forward<G>(f)) {}
    void Call(const std::shared_ptr<const ContNode<T>>&, const T& a, const Point& p) const override { f_(a, p); }

private:
    F f_;
};

}  // namespace Detail

// A continuation: a shared, immutable callable taking the value and the point at which the
// computation goes on. Copies share the callable. A call made deep in the stack is handed to the
// nearest trampoline driver, so continuation calls must be in tail position (or driven).
template <typename T>
class ContFn {
public:
    using Node = Detail::ContNode<T>;

    ContFn() = default;
    explicit ContFn(std::shared_ptr<const Node> node) : node_(std::move(node)) {}

    template <typename F>
        requires(!std::is_same_v<std::decay_t<F>, ContFn> && std::is_invocable_v<const std::decay_t<F>&, const T&, const Point&>)
    ContFn(F&& f) : node_(Detail::NodePool::MakeShared<const Detail::FnContNode<T, std::decay_t<F>>>(std::forward<F>(f))) {}

    // The callable is held for the duration of the call, so it may be called from a field that
    // the call itself clears.
    void operator()(const T& a, const Point& p) const {
        std::shared_ptr<const Node> node = node_.Get();
        if (Trampoline::Deep()) {
            Trampoline::Bounce([node = std::move(node), a, p] { node->Call(node, a, p); });
            return;
        }
        node->Call(node, a, p);
    }

    explicit operator bool() const { return node_.Get() != nullptr; }
    const std::shared_ptr<const Node>& GetNode() const { return node_.Get(); }

private:
    Detail::NodePtr<const Node> node_;
};

}  // namespace Simulation::Quendel
