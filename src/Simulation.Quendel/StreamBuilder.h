#pragma once
#include <type_traits>
#include <utility>

#include "ProcBuilder.h"
#include "Stream.h"

namespace Simulation::Quendel {

namespace StreamBuilderImpl {

// A new empty stream: its step answers the end at once, after the cancellation check.
template <typename A>
Stream<A> zeroS() {
    return Stream<A>{Proc<StreamItem<A>>([](ProcId&, const ContParams<StreamItem<A>>& c, const Point& p) {
        if (Detail::CancelIfActivated(c, p)) return;
        c.Cont(StreamItem<A>::Nil(), p);
    })};
}

}  // namespace StreamBuilderImpl

// Writes a stream as a sequence of process steps.
struct StreamBuilder {
    // The stream that runs m and then goes on as the stream k makes of m's result.
    template <typename A, typename K>
    static std::decay_t<std::invoke_result_t<const K&, const A&>> Bind(Proc<A> m, K k) {
        return {ProcBuilder::Bind(std::move(m), [k = std::move(k)](const A& a) { return k(a).Invoke; })};
    }

    // The stream that f makes, made anew each time the result is invoked.
    template <typename F>
    static std::decay_t<std::invoke_result_t<const F&>> Delay(F f) {
        return {ProcBuilder::Delay([f = std::move(f)] { return f().Invoke; })};
    }

    template <typename A>
    static Stream<A> Zero() {
        return StreamBuilderImpl::zeroS<A>();
    }
};

}  // namespace Simulation::Quendel
