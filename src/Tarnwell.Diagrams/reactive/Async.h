#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

#include "Tarnwell.Diagrams/reactive/IObservable.h"

namespace Tarnwell::Diagrams::Async {

namespace Detail {

template <class A, class B, class C>
struct AwaitState {
    using Choice = std::variant<A, B, C>;
    std::function<void(Choice)> continuation;
    std::array<Events::Subscription, 3> subscriptions;
    bool fired = false;
    bool cancelled = false;
    const char anchor = 0;

    void DisposeAll() {
        for (auto& s : subscriptions) s.Reset();
    }
};

template <std::size_t I, class T, class State>
IObserver<T> AwaitObserver(std::weak_ptr<State> weak) {
    IObserver<T> o;
    o.OnNext = [weak](const T& value) {
        auto s = weak.lock();
        if (!s || s->fired || s->cancelled) return;
        s->fired = true;
        s->DisposeAll();
        if (s->cancelled) return;  // a disposal cancelled the wait
        auto k = std::move(s->continuation);
        s->continuation = nullptr;
        if (k) k(typename State::Choice(std::in_place_index<I>, value));
    };
    return o;
}

}  // namespace Detail

// Waits for the first value of any of three streams and hands the continuation that value as
// the choice of its stream's position (0, 1 or 2), once; the three subscriptions are then
// disposed in order. Errors and completions of the streams are not observed. Everything runs
// on the thread that raises the streams.
//
// The returned token cancels the wait: disposing it (or dropping it with its owner) disposes
// the subscriptions, and the continuation never runs afterwards. A stream that fires while
// the subscriptions are being made completes the wait at once, and the subscriptions made
// after it are disposed as soon as they exist.
template <class A, class B, class C>
[[nodiscard]] Events::Subscription AwaitObservable(const IObservable<A>& o1, const IObservable<B>& o2,
                                                   const IObservable<C>& o3,
                                                   std::function<void(std::variant<A, B, C>)> continuation) {
    using State = Detail::AwaitState<A, B, C>;
    auto state = std::make_shared<State>();
    state->continuation = std::move(continuation);
    std::weak_ptr<State> weak = state;
    auto keep = [&state](std::size_t i, Events::Subscription s) {
        if (state->fired || state->cancelled)
            s.Reset();
        else
            state->subscriptions[i] = std::move(s);
    };
    keep(0, o1(Detail::AwaitObserver<0, A>(weak)));
    keep(1, o2(Detail::AwaitObserver<1, B>(weak)));
    keep(2, o3(Detail::AwaitObserver<2, C>(weak)));
    std::shared_ptr<const char> anchor(state, &state->anchor);
    return Events::Subscription(anchor, [state] {
        state->cancelled = true;
        state->continuation = nullptr;
        state->DisposeAll();
    });
}

}  // namespace Tarnwell::Diagrams::Async
