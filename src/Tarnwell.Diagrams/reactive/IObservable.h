#pragma once
#include <exception>
#include <functional>

#include "model/events/Event.h"

namespace Tarnwell::Diagrams {

// What a push source tells its observer. Any of the three may be empty: the source then
// skips that notification.
template <class T>
struct IObserver {
    std::function<void(const T&)> OnNext;
    std::function<void(std::exception_ptr)> OnError;
    std::function<void()> OnCompleted;
};

// A push source: subscribing an observer returns the token whose disposal (reset or
// destruction) stops the notifications. Sources notify on the thread that raises them.
template <class T>
using IObservable = std::function<Events::Subscription(const IObserver<T>&)>;

}  // namespace Tarnwell::Diagrams
