#pragma once
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "Tarnwell.Diagrams/reactive/IObservable.h"

namespace Tarnwell::Diagrams::Control::Observable {

namespace Detail {

// One subscription of a flattened stream.
template <class T>
struct ConcatState : std::enable_shared_from_this<ConcatState<T>> {
    IObserver<T> observer;
    bool stopped = false;
    Events::Subscription current;
    Events::Subscription outer;
    // Counts switches, so that only the latest inner stream is heard.
    std::uint64_t generation = 0;
    const char anchor = 0;

    void Switch(const IObservable<T>* inner) {
        std::uint64_t g = ++generation;
        Events::Subscription old = std::move(current);
        old.Reset();
        if (inner == nullptr) return;
        Events::Subscription made = (*inner)(InnerObserver(g));
        if (g != generation) return;  // a newer switch came while subscribing: drop this one
        current = std::move(made);
        if (stopped) Switch(nullptr);
    }

    void Stop() {
        stopped = true;
        Switch(nullptr);
    }
    void Fail(std::exception_ptr e) {
        if (stopped) return;
        Stop();
        if (observer.OnError) observer.OnError(e);
    }
    void Complete() {
        if (stopped) return;
        Stop();
        if (observer.OnCompleted) observer.OnCompleted();
    }

    IObserver<T> InnerObserver(std::uint64_t g) {
        std::weak_ptr<ConcatState> weak = this->weak_from_this();
        auto live = [weak, g]() -> std::shared_ptr<ConcatState> {
            auto s = weak.lock();
            return s && s->generation == g ? s : nullptr;
        };
        return {[live](const T& v) {
                    if (auto s = live(); s && !s->stopped && s->observer.OnNext) s->observer.OnNext(v);
                },
                [live](std::exception_ptr e) {
                    if (auto s = live()) s->Fail(e);
                },
                [live] {
                    if (auto s = live()) s->Complete();
                }};
    }

    IObserver<IObservable<T>> OuterObserver() {
        std::weak_ptr<ConcatState> weak = this->weak_from_this();
        return {[weak](const IObservable<T>& inner) {
                    if (auto s = weak.lock(); s && !s->stopped) s->Switch(&inner);
                },
                [weak](std::exception_ptr e) {
                    if (auto s = weak.lock()) s->Fail(e);
                },
                [weak] {
                    if (auto s = weak.lock()) s->Complete();
                }};
    }
};

}  // namespace Detail

// Flattens a stream of streams by following the latest inner stream: a new inner stream
// replaces (and disposes) the previous one. The result ends at the first completion or error
// of the outer stream or of the current inner stream, and forwards nothing after that.
// Disposing the result's token disposes the inner subscription, then the outer one.
template <class T>
IObservable<T> concat(IObservable<IObservable<T>> sources) {
    return [sources = std::move(sources)](const IObserver<T>& observer) {
        auto state = std::make_shared<Detail::ConcatState<T>>();
        state->observer = observer;
        state->outer = sources(state->OuterObserver());
        std::shared_ptr<const char> anchor(state, &state->anchor);
        return Events::Subscription(anchor, [state] {
            state->Switch(nullptr);
            state->outer.Reset();
        });
    };
}

// The values of all the sources, as each one raises them. Errors and completions of the
// sources are not forwarded. Disposing the token disposes every source's subscription.
template <class T>
IObservable<T> merge(std::vector<IObservable<T>> sources) {
    return [sources = std::move(sources)](const IObserver<T>& observer) {
        auto subscriptions = std::make_shared<std::vector<Events::Subscription>>();
        subscriptions->reserve(sources.size());
        IObserver<T> next{observer.OnNext, nullptr, nullptr};
        for (const IObservable<T>& source : sources) subscriptions->push_back(source(next));
        std::shared_ptr<const char> anchor(subscriptions, reinterpret_cast<const char*>(subscriptions.get()));
        return Events::Subscription(anchor, [subscriptions] { subscriptions->clear(); });
    };
}

// The values of the source passed through f.
template <class T, class F>
auto select(IObservable<T> source, F f) -> IObservable<decltype(f(std::declval<const T&>()))> {
    using U = decltype(f(std::declval<const T&>()));
    return [source = std::move(source), f = std::move(f)](const IObserver<U>& observer) {
        IObserver<T> mapped;
        if (observer.OnNext) mapped.OnNext = [f, next = observer.OnNext](const T& v) { next(f(v)); };
        mapped.OnError = observer.OnError;
        mapped.OnCompleted = observer.OnCompleted;
        return source(mapped);
    };
}

// The values of the source for which the predicate holds.
template <class T, class P>
IObservable<T> where(IObservable<T> source, P predicate) {
    return [source = std::move(source), predicate = std::move(predicate)](const IObserver<T>& observer) {
        IObserver<T> filtered;
        if (observer.OnNext)
            filtered.OnNext = [predicate, next = observer.OnNext](const T& v) {
                if (predicate(v)) next(v);
            };
        filtered.OnError = observer.OnError;
        filtered.OnCompleted = observer.OnCompleted;
        return source(filtered);
    };
}

// An event of an owner as a stream: each subscription adds one handler to the multicast that
// get(owner) returns, and its disposal removes it unless the owner (watched through its
// Lifetime) is gone. keep, when given, is held as long as a subscription lasts.
template <class A, class Owner, class Get>
IObservable<A*> fromEvent(Owner& owner, Get get, std::shared_ptr<const void> keep = nullptr) {
    Owner* o = &owner;
    return [o, get, keep = std::move(keep)](const IObserver<A*>& observer) {
        auto next = observer.OnNext;
        Events::Handler<A> h([next](A& e) {
            if (next) next(&e);
        });
        get(*o) += h;
        return Events::Subscription(o->Lifetime().Watch(), [o, get, h, keep] { get(*o) -= h; });
    };
}

}  // namespace Tarnwell::Diagrams::Control::Observable
