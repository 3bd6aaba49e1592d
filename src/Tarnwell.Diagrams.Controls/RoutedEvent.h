#pragma once
#include <functional>
#include <utility>

#include "model/events/Event.h"

namespace Tarnwell::Diagrams::Controls {

// One input event of the panel: handlers run in the order of subscription; an ordinary handler
// does not hear an event that an earlier one consumed, one subscribed "including handled"
// hears every event.
template <class A>
class RoutedEvent {
public:
    RoutedEvent() = default;
    RoutedEvent(const RoutedEvent&) = delete;
    RoutedEvent& operator=(const RoutedEvent&) = delete;

    [[nodiscard]] Events::Subscription Subscribe(std::function<void(A&)> fn, bool includingHandled = false) {
        Events::Handler<A> h([fn = std::move(fn), includingHandled](A& e) {
            if (includingHandled || !e.Handled) fn(e);
        });
        handlers_ += h;
        return Events::Subscription(lifetime_.Watch(), [this, h] { handlers_ -= h; });
    }
    void Raise(A& e) const { handlers_.Invoke(e); }
    std::size_t Count() const { return handlers_.Count(); }

private:
    Events::Multicast<A> handlers_;
    Events::Lifetime lifetime_;
};

}  // namespace Tarnwell::Diagrams::Controls
