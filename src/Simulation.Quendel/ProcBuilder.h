#pragma once
#include <concepts>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "Proc.h"

namespace Simulation::Quendel {

namespace Detail {

// The error of a step is kept from within its handler and handed to the exception continuation
// after it, out of line: the path without an error then holds no exception pointer to destroy.
[[gnu::cold]] void KeepNextError() noexcept;
[[gnu::cold]] void FailNext(const Ref<const ContParamsAux>& aux, const Point& p);

// Computes the next step from user code; an exception goes to the exception continuation and
// gives nothing. The caller invokes the step outside the catch. Always inlined: on the hot paths
// (each arrival, each loop pass) a frame of its own costs more than the step it guards.
template <typename Make>
[[gnu::always_inline]] inline auto MakeNext(const Make& make, const Ref<const ContParamsAux>& aux, const Point& p)
    -> std::optional<std::decay_t<decltype(make())>> {
    try {
        return make();
    } catch (...) {
        KeepNextError();
    }
    FailNext(aux, p);
    return std::nullopt;
}

// A continuation that carries on a composed step: the step's node, the process and the step's own
// continuation.
template <typename A, typename T>
class ChainCont : public ContNode<A> {
public:
    ChainCont(Ref<const ProcNode<T>> node, Ref<ProcId> pid, ContParams<T> c)
        : node_(std::move(node)), pid_(std::move(pid)), c_(std::move(c)) {}

protected:
    Ref<const ProcNode<T>> node_;
    Ref<ProcId> pid_;
    ContParams<T> c_;
};

// The start of a composed step: the cancellation check, then its first step with a continuation
// of kind Next that carries on with the rest.
template <typename Next, typename A, typename T>
void StartChain(const Proc<A>& first, const Ref<const ProcNode<T>>& self, ProcId& pid, const ContParams<T>& c,
                const Point& p) {
    if (CancelIfActivated(c, p)) return;
    ContFn<A> k(Ref<const ContNode<A>>(MakeRef<const Next>(self, Ref<ProcId>(&pid), c)));
    first.Invoke(pid, ContParams<A>{std::move(k), c.Aux}, p);
}

template <typename K, typename T>
using BindResult = std::decay_t<std::invoke_result_t<const K&, const T&>>;

template <typename T, typename K>
class BindNode final : public ProcNode<typename BindResult<K, T>::ValueType> {
    using U = typename BindResult<K, T>::ValueType;

    // The continuation of m: makes the next step from m's value and runs it with the outer one.
    class Next final : public ChainCont<T, U> {
    public:
        using ChainCont<T, U>::ChainCont;
        void Call(Ref<const ContNode<T>>&, const T& a, const Point& q) const override {
            const auto& k = static_cast<const BindNode&>(*this->node_).k_;
            auto m2 = MakeNext([&] { return k(a); }, this->c_.Aux, q);
            if (m2) m2->Invoke(*this->pid_, this->c_, q);
        }
    };

public:
    BindNode(Proc<T> m, K k) : m_(std::move(m)), k_(std::move(k)) {}

    void Invoke(const Ref<const ProcNode<U>>& self, ProcId& pid, const ContParams<U>& c, const Point& p) const override {
        StartChain<Next>(m_, self, pid, c, p);
    }

private:
    Proc<T> m_;
    K k_;
};

template <typename T>
class CombineNode final : public ProcNode<T> {
    class Next final : public ChainCont<Unit, T> {
    public:
        using ChainCont<Unit, T>::ChainCont;
        void Call(Ref<const ContNode<Unit>>&, const Unit&, const Point& q) const override {
            static_cast<const CombineNode&>(*this->node_).m2_.Invoke(*this->pid_, this->c_, q);
        }
    };

public:
    CombineNode(Proc<Unit> m1, Proc<T> m2) : m1_(std::move(m1)), m2_(std::move(m2)) {}

    void Invoke(const Ref<const ProcNode<T>>& self, ProcId& pid, const ContParams<T>& c, const Point& p) const override {
        StartChain<Next>(m1_, self, pid, c, p);
    }

private:
    Proc<Unit> m1_;
    Proc<T> m2_;
};

// A loop whose condition held when it was built. One continuation serves every pass: after each
// pass it evaluates the condition again and either ends or hands itself to the body once more.
template <typename Cond>
class WhileNode final : public ProcNode<Unit> {
    class Loop final : public ChainCont<Unit, Unit> {
    public:
        using ChainCont<Unit, Unit>::ChainCont;
        void Call(Ref<const ContNode<Unit>>& self, const Unit&, const Point& q) const override {
            const auto& loop = static_cast<const WhileNode&>(*node_);
            auto go = MakeNext([&] { return static_cast<bool>(loop.cond_()); }, c_.Aux, q);
            if (!go) return;
            if (CancelIfActivated(c_, q)) return;
            if (!*go) {
                c_.Cont(unit, q);
                return;
            }
            loop.body_.Invoke(*pid_, ContParams<Unit>{ContFn<Unit>(self), c_.Aux}, q);
        }
    };

public:
    WhileNode(Cond cond, Proc<Unit> body) : cond_(std::move(cond)), body_(std::move(body)) {}

    void Invoke(const Ref<const ProcNode<Unit>>& self, ProcId& pid, const ContParams<Unit>& c, const Point& p) const override {
        StartChain<Loop>(body_, self, pid, c, p);
    }

private:
    mutable Cond cond_;  // a condition may keep state of its own
    Proc<Unit> body_;
};

// Enumerators of sequences that a loop can release: MoveNext, Current and Dispose, where Dispose
// may fail.
template <typename E>
concept LoopEnumerator = requires(E& e) {
    { e.MoveNext() } -> std::convertible_to<bool>;
    e.Current();
    e.Dispose();
};

template <typename S>
concept EnumerableSequence = requires(const S& s) {
    { s.GetEnumerator() } -> LoopEnumerator;
};

// The enumerator of a plain range (an array, a vector, a lazy range): it keeps the range and
// walks it in order; releasing it cannot fail.
template <typename Range>
class RangeEnumerator {
public:
    explicit RangeEnumerator(Range range) : range_(std::move(range)) {}
    RangeEnumerator(const RangeEnumerator&) = delete;
    RangeEnumerator& operator=(const RangeEnumerator&) = delete;

    bool MoveNext() {
        if (!it_) {
            it_.emplace(std::begin(range_));
        } else {
            ++*it_;
        }
        return *it_ != std::end(range_);
    }
    decltype(auto) Current() const { return **it_; }
    void Dispose() noexcept { it_.reset(); }

private:
    Range range_;
    std::optional<decltype(std::begin(std::declval<Range&>()))> it_;
};

template <typename S>
struct EnumeratorOf {
    using Type = RangeEnumerator<S>;
    static std::unique_ptr<Type> Get(S s) { return std::make_unique<Type>(std::move(s)); }
};

template <EnumerableSequence S>
struct EnumeratorOf<S> {
    using Type = std::decay_t<decltype(std::declval<const S&>().GetEnumerator())>;
    static std::unique_ptr<Type> Get(S s) { return std::make_unique<Type>(s.GetEnumerator()); }
};

// The state of one loop over a sequence: its enumerator, released once however the loop ends.
template <typename E, typename F>
struct ForState {
    ForState(std::unique_ptr<E> e, F f) : enumerator(std::move(e)), body(std::move(f)) {}
    std::unique_ptr<E> enumerator;
    F body;
    bool disposed = false;

    void Dispose() {
        if (disposed) return;
        disposed = true;
        enumerator->Dispose();
    }
};

}  // namespace Detail

namespace ProcBuilderImpl {

// Resumes with nothing, after the cancellation check.
inline const Proc<Unit>& zeroP() {
    static const Proc<Unit>& zero = Detail::Lasting([] {
        return Proc<Unit>([](ProcId&, const ContParams<Unit>& c, const Point& p) {
            if (Detail::CancelIfActivated(c, p)) return;
            c.Cont(unit, p);
        });
    });
    return zero;
}

// Runs body while cond holds. cond is evaluated now, when the loop is built, and again after each
// pass, at the time the pass completes.
template <typename Cond>
Proc<Unit> whileP(Cond cond, Proc<Unit> body) {
    if (!cond()) return zeroP();
    return Proc<Unit>(MakeRef<const Detail::WhileNode<Cond>>(std::move(cond), std::move(body)));
}

// Runs the step f(x) for each element x of s, in order. The enumerator is taken now, so the step
// runs once; it is released exactly once however the loop ends, a failure to release replacing
// the outcome unless the loop was cancelled.
template <typename S, typename F>
Proc<Unit> forP(S s, F f) {
    using Enumerators = Detail::EnumeratorOf<std::decay_t<S>>;
    using E = typename Enumerators::Type;
    using State = Detail::ForState<E, F>;
    auto state = std::make_shared<State>(Enumerators::Get(std::move(s)), std::move(f));
    return Proc<Unit>([state](ProcId& pid, const ContParams<Unit>& c, const Point& p) {
        if (Detail::CancelIfActivated(c, p)) return;
        ContFn<Unit> d1([state, c](const Unit&, const Point& q) {
            std::exception_ptr error;
            try {
                state->Dispose();
            } catch (...) {
                error = std::current_exception();
            }
            if (error)
                c.Aux->ECont(error, q);
            else
                c.Cont(unit, q);
        });
        ContFn<std::exception_ptr> d2([state, c](const std::exception_ptr& ex, const Point& q) {
            std::exception_ptr error = ex;
            try {
                state->Dispose();
            } catch (...) {
                error = std::current_exception();
            }
            c.Aux->ECont(error, q);
        });
        ContFn<Unit> d3([state, c](const Unit& a, const Point& q) {
            try {
                state->Dispose();
            } catch (...) {
            }
            c.Aux->CCont(a, q);
        });
        ContParams<Unit> inner{std::move(d1), MakeAux(std::move(d2), std::move(d3), c.Aux->Id)};
        // The loop proper: the first MoveNext happens when it starts running.
        if (Detail::CancelIfActivated(inner, p)) return;
        Proc<Unit> body([state](ProcId& pid2, const ContParams<Unit>& c2, const Point& r) {
            if (Detail::CancelIfActivated(c2, r)) return;
            auto m = Detail::MakeNext([&] { return state->body(state->enumerator->Current()); }, c2.Aux, r);
            if (m) m->Invoke(pid2, c2, r);
        });
        auto loop = Detail::MakeNext(
            [&] { return whileP([state] { return static_cast<bool>(state->enumerator->MoveNext()); }, std::move(body)); },
            inner.Aux, p);
        if (loop) loop->Invoke(pid, inner, p);
    });
}

}  // namespace ProcBuilderImpl

// The operations with which process steps are chained. Each composed step checks the chain's
// cancellation first, and an exception from the user code that makes the next step goes to the
// exception continuation.
struct ProcBuilder {
    template <typename T>
    static Proc<std::decay_t<T>> Return(T value) {
        using V = std::decay_t<T>;
        return Proc<V>([value = V(std::move(value))](ProcId&, const ContParams<V>& c, const Point& p) {
            if (Detail::CancelIfActivated(c, p)) return;
            c.Cont(value, p);
        });
    }

    template <typename T>
    static Proc<T> ReturnFrom(Proc<T> m) {
        return m;
    }

    static const Proc<Unit>& Zero() { return ProcBuilderImpl::zeroP(); }

    // m, then the step k makes of its value, with the same continuation.
    template <typename T, typename K>
    static Detail::BindResult<K, T> Bind(Proc<T> m, K k) {
        using U = typename Detail::BindResult<K, T>::ValueType;
        return Proc<U>(MakeRef<const Detail::BindNode<T, K>>(std::move(m), std::move(k)));
    }

    // The step f makes, made anew each time the result is invoked.
    template <typename F>
    static std::decay_t<std::invoke_result_t<const F&>> Delay(F f) {
        using M = std::decay_t<std::invoke_result_t<const F&>>;
        using T = typename M::ValueType;
        return Proc<T>([f = std::move(f)](ProcId& pid, const ContParams<T>& c, const Point& p) {
            if (Detail::CancelIfActivated(c, p)) return;
            auto m = Detail::MakeNext([&] { return f(); }, c.Aux, p);
            if (m) m->Invoke(pid, c, p);
        });
    }

    // m1, then m2.
    template <typename T>
    static Proc<T> Combine(Proc<Unit> m1, Proc<T> m2) {
        return Proc<T>(MakeRef<const Detail::CombineNode<T>>(std::move(m1), std::move(m2)));
    }

    template <typename Cond>
    static Proc<Unit> While(Cond cond, Proc<Unit> body) {
        return ProcBuilderImpl::whileP(std::move(cond), std::move(body));
    }

    template <typename S, typename F>
    static Proc<Unit> For(S s, F f) {
        return ProcBuilderImpl::forP(std::move(s), std::move(f));
    }
};

}  // namespace Simulation::Quendel
