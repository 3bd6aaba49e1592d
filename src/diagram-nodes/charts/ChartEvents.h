#pragma once
#include <functional>
#include <utility>

#include "model/events/Event.h"

namespace Tarnwell::Diagrams::Charts::Plots {

// Subscribes fn to one event of a source that has a Lifetime(); the token removes it again,
// unless the source is gone.
template <class A, class S>
Events::Subscription ListenTo(const S& source, Events::Multicast<A>& event, std::function<void(A&)> fn) {
    Events::Handler<A> h(std::move(fn));
    event += h;
    auto* e = &event;
    return Events::Subscription(source.Lifetime().Watch(), [e, h] { *e -= h; });
}

}  // namespace Tarnwell::Diagrams::Charts::Plots
