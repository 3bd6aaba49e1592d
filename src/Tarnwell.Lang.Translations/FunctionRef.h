#pragma once
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace Tarnwell::Lang::Translations::Detail {

// A non-owning reference to a callable. The element-wise walks take their element function this
// way, so that each walk is compiled once per pair of element types rather than once per caller.
// The referenced callable must outlive the call it is passed to.
template <typename Signature>
class FunctionRef;

template <typename R, typename... Args>
class FunctionRef<R(Args...)> {
public:
    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> && std::is_invocable_r_v<R, F&, Args...>)
    FunctionRef(F&& f) noexcept  // converts from any callable, as a function parameter does
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call_([](void* object, Args... args) -> R {
              return std::invoke(*static_cast<std::remove_reference_t<F>*>(object), std::forward<Args>(args)...);
          }) {}

    R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

private:
    void* object_;
    R (*call_)(void*, Args...);
};

}  // namespace Tarnwell::Lang::Translations::Detail
