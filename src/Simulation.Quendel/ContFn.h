#pragma once
#include <concepts>
#include <type_traits>
#include <utility>

#include "Point.h"
#include "Ref.h"
#include "Trampoline.h"

namespace Simulation::Quendel {

namespace Detail {

// The immutable body of a continuation. It receives its own reference, so that a continuation
// that hands itself on (a loop that goes round) needs no allocation per pass: the caller's
// reference, held for the call and dropped after it, which such a continuation may take over.
template <typename T>
class ContNode : public RefCounted {
public:
    virtual void Call(Ref<const ContNode>& self, const T& a, const Point& p) const = 0;
};

template <typename T, typename F>
class FnContNode final : public ContNode<T> {
public:
    template <typename G>
    explicit FnContNode(G&& f) : f_(std::forward<G>(f)) {}
    void Call(Ref<const ContNode<T>>&, const T& a, const Point& p) const override { f_(a, p); }

private:
    F f_;
};

}  // namespace Detail

// A continuation: a counted, immutable callable taking the value and the point at which the
// computation goes on. Copies share the callable. A call made deep in the stack is handed to the
// nearest trampoline driver, so continuation calls must be in tail position (or driven).
template <typename T>
class ContFn {
public:
    using Node = Detail::ContNode<T>;

    ContFn() = default;
    explicit ContFn(Ref<const Node> node) noexcept : node_(std::move(node)) {}
    // Takes a new reference to a node that may be referenced elsewhere (a loop handing itself on).
    explicit ContFn(const Node* node) noexcept : node_(node) {}

    template <typename F>
        requires(!std::is_same_v<std::decay_t<F>, ContFn> && !std::is_convertible_v<F, Ref<const Node>> &&
                 !std::is_convertible_v<F, const Node*> &&
                 std::is_invocable_v<const std::decay_t<F>&, const T&, const Point&>)
    ContFn(F&& f) : node_(MakeRef<const Detail::FnContNode<T, std::decay_t<F>>>(std::forward<F>(f))) {}

    // The callable is held for the duration of the call, so it may be called from a field that
    // the call itself clears.
    void operator()(const T& a, const Point& p) const {
        Ref<const Node> node = node_;
        Enter(node, a, p);
    }

    // The call of a continuation that its owner drops with it (one taken out of a hold slot or an
    // event): the callable goes with the call instead of being counted once more for it.
    // With EndInLine the reference it drops then, often the last of a transact's frame (from
    // the event of a hold), is dropped by ReleaseInLine.
    template <bool EndInLine = false>
    void CallOnce(const T& a, const Point& p) && {
        if constexpr (EndInLine) {
            const Node* rest;
            {
                Ref<const Node> node = std::move(node_);
                Enter(node, a, p);
                // Let go of before the release, so that the local's end is known to drop nothing
                // (a bounced node left it empty: then there is nothing to release).
                rest = node.get();
                node.Forget();
            }
            if (rest) Detail::ReleaseInLine(rest);
        } else {
            Ref<const Node> node = std::move(node_);
            Enter(node, a, p);
        }
    }

    explicit operator bool() const noexcept { return static_cast<bool>(node_); }
    const Ref<const Node>& GetNode() const noexcept { return node_; }

    // A continuation over an immortal node (see Detail::Lasting): its count is never touched, so
    // none is taken for it, and Forget lets go of it without one.
    static ContFn OfImmortal(const Node* node) noexcept {
        ContFn f;
        f.node_ = Ref<const Node>::Adopt(node);
        return f;
    }
    void Forget() noexcept { node_.Forget(); }

private:
    // Calls the node held by the caller for the call, or hands it over to the nearest trampoline
    // when the stack is deep (leaving `node` empty).
    [[gnu::always_inline]] static void Enter(Ref<const Node>& node, const T& a, const Point& p) {
        if (Trampoline::Deep()) [[unlikely]] {
            Bounce(std::move(node), a, p);
            return;
        }
        Trampoline::Level level;
        node->Call(node, a, p);
    }
    // Out of line, so that the direct call saves no registers for the rare bounce.
    [[gnu::noinline]] static void Bounce(Ref<const Node> node, const T& a, const Point& p) {
        Trampoline::Bounce([node = std::move(node), a, p]() mutable { node->Call(node, a, p); });
    }

    Ref<const Node> node_;
};

}  // namespace Simulation::Quendel
