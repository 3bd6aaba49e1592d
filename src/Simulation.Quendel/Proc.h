#pragma once
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "Computation.h"
#include "ContFn.h"
#include "ContInvoke.h"
#include "ContParams.h"
#include "ProcId.h"
#include "Trampoline.h"

namespace Simulation::Quendel {

template <typename T>
class Proc;

namespace Detail {

// The immutable body of a process step. It receives its own owning pointer, so that the
// continuations it makes can keep it without copying what it holds.
template <typename T>
class ProcNode : public RefCounted {
public:
    virtual void Invoke(const Ref<const ProcNode>& self, ProcId& pid, const ContParams<T>& c, const Point& p) const = 0;
};

template <typename T, typename F>
class FnProcNode final : public ProcNode<T> {
public:
    template <typename G>
    explicit FnProcNode(G&& f) : f_(std::forward<G>(f)) {}
    void Invoke(const Ref<const ProcNode<T>>&, ProcId& pid, const ContParams<T>& c, const Point& p) const override {
        f_(pid, c, p);
    }

private:
    F f_;
};

// If the chain's cancellation is active, consumes it, runs the cancellation continuation and
// gives true: the step then does nothing else.
template <typename T>
bool CancelIfActivated(const ContParams<T>& c, const Point& p) {
    if (!c.Aux->Id->CancellationActivated()) return false;
    ContInvoke::cancelCont(p, c);
    return true;
}

// The lift of a lower kind: the cancellation check, then the value, its exception going to the
// exception continuation; the continuation itself is called outside the catch.
template <typename T, typename Compute>
void LiftStep(const Compute& compute, const ContParams<T>& c, const Point& p) {
    if (CancelIfActivated(c, p)) return;
    std::optional<T> value;
    std::exception_ptr error;
    try {
        value.emplace(compute());
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        c.Aux->ECont(error, p);
        return;
    }
    c.Cont(*value, p);
}

}  // namespace Detail

// A discrete process step in continuation-passing form: invoked with the process identity, a
// continuation and a point, it resumes the continuation with its value, now or from a later event.
// A value over a counted immutable callable; copies share it.
template <typename T>
class Proc {
public:
    using ValueType = T;
    using Node = Detail::ProcNode<T>;

    Proc() = default;
    explicit Proc(Ref<const Node> node) noexcept : node_(std::move(node)) {}

    template <typename F>
        requires(!std::is_same_v<std::decay_t<F>, Proc> && !std::is_convertible_v<F, Ref<const Node>> &&
                 std::is_invocable_v<const std::decay_t<F>&, ProcId&, const ContParams<T>&, const Point&>)
    explicit Proc(F&& f) : node_(MakeRef<const Detail::FnProcNode<T, std::decay_t<F>>>(std::forward<F>(f))) {}

    // Runs the step for process pid. A tail call: made deep in the stack, it is handed to the
    // nearest trampoline driver.
    void Invoke(ProcId& pid, const ContParams<T>& c, const Point& p) const {
        if (Trampoline::Deep()) [[unlikely]] {
            BounceInvoke(pid, c, p);
            return;
        }
        Trampoline::Level level;
        node_->Invoke(node_, pid, c, p);
    }

    const Ref<const Node>& GetNode() const noexcept { return node_; }
    explicit operator bool() const noexcept { return static_cast<bool>(node_); }

    static Proc From(const Proc& m) { return m; }
    static Proc From(Parameter<T> m) {
        return Proc([m = std::move(m)](ProcId&, const ContParams<T>& c, const Point& p) {
            Detail::LiftStep<T>([&] { return m.Invoke(*p.Run); }, c, p);
        });
    }
    static Proc From(::Simulation::Quendel::Simulation<T> m) {
        return Proc([m = std::move(m)](ProcId&, const ContParams<T>& c, const Point& p) {
            Detail::LiftStep<T>([&] { return m.Invoke(*p.Run); }, c, p);
        });
    }
    static Proc From(Dynamics<T> m) {
        return Proc([m = std::move(m)](ProcId&, const ContParams<T>& c, const Point& p) {
            Detail::LiftStep<T>([&] { return m.Invoke(p); }, c, p);
        });
    }
    static Proc From(Eventive<T> m) {
        return Proc([m = std::move(m)](ProcId&, const ContParams<T>& c, const Point& p) {
            Detail::LiftStep<T>([&] { return m.Invoke(p); }, c, p);
        });
    }

private:
    // Out of line, so that the direct call saves no registers for the rare bounce.
    [[gnu::noinline]] void BounceInvoke(ProcId& pid, const ContParams<T>& c, const Point& p) const {
        Trampoline::Bounce([node = node_, pid = Ref<ProcId>(&pid), c, p] { node->Invoke(node, *pid, c, p); });
    }

    Ref<const Node> node_;
};

}  // namespace Simulation::Quendel
