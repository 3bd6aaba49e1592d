#pragma once
#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "Arrival.h"
#include "ProcModule.h"
#include "Stream.h"
#include "StreamBuilder.h"

namespace Simulation::Quendel::StreamModule {

inline constexpr const char* ArrivalTimeMessage =
    "The time of requesting for a new arrival is different from the time of the previous arrival.";

namespace Detail {
// The step of a stream that transforms the items of s: after the cancellation check it asks s for
// its next item in the asking process, with the asking chain's exception and cancellation
// continuations; the end of s is answered as the end, a value goes to onCons.
template <typename B, typename A, typename OnCons>
Proc<StreamItem<B>> Transforming(Stream<A> s, OnCons onCons) {
    return Proc<StreamItem<B>>([s = std::move(s), onCons = std::move(onCons)](ProcId& pid, const ContParams<StreamItem<B>>& c,
                                                                             const Point& p) {
        if (::Simulation::Quendel::Detail::CancelIfActivated(c, p)) return;
        ContFn<StreamItem<A>> k([onCons, c](const StreamItem<A>& item, const Point& q) {
            if (item.IsStreamNil())
                c.Cont(StreamItem<B>::Nil(), q);
            else
                onCons(item.AsCons(), c, q);
        });
        s.Invoke.Invoke(pid, ContParams<StreamItem<A>>{std::move(k), c.Aux}, p);
    });
}
}  // namespace Detail

// Each value of s passed through f, which runs once per value when it is pulled.
template <typename F, typename A, typename B = std::decay_t<std::invoke_result_t<const F&, const A&>>>
Stream<B> Map(F f, Stream<A> s) {
    return Stream<B>{Detail::Transforming<B>(
        std::move(s), [f](const StreamCons<A>& cons, const ContParams<StreamItem<B>>& c, const Point& q) {
            auto b = ::Simulation::Quendel::Detail::MakeNext([&] { return f(cons.Item1); }, c.Aux, q);
            if (b) c.Cont(StreamItem<B>::Cons(std::move(*b), Map(f, cons.Item2)), q);
        })};
}

namespace Detail {
// The sampler of a random arrival stream, held by every pull of the stream, so that a pull copies
// one run-local reference instead of the sampler's shared node.
template <typename T>
struct ArrivalSampler final : ::Simulation::Quendel::Detail::RefCounted {
    explicit ArrivalSampler(Parameter<std::pair<double, T>> s) : Sampler(std::move(s)) {}
    ArrivalSampler(Parameter<std::pair<double, T>> s, Parameter<double> delay, T value)
        : Sampler(std::move(s)), Delay(std::move(delay)), Value(std::move(value)) {}
    Parameter<std::pair<double, T>> Sampler;
    // Set when every value is Value: Delay then draws what Sampler draws, without the value, so
    // that a generator pulling arrival after arrival keeps no value between them.
    Parameter<double> Delay;
    std::optional<T> Value;
};

template <typename T>
Stream<Arrival<T>> RandomArrivalFrom(Ref<const ArrivalSampler<T>> sampler, std::optional<double> previous,
                                     std::int32_t remaining);

// One pull of a random arrival stream: draw (delay, value), hold for the delay, answer the arrival
// with the stream of the rest. A node kind of its own, so that a generator pulling it arrival after
// arrival can keep its state and make no object per pull, and so that Take folds into it.
template <typename T>
class RandomArrivalNode final : public ::Simulation::Quendel::Detail::ProcNode<StreamItem<Arrival<T>>> {
    using Item = StreamItem<Arrival<T>>;

public:
    RandomArrivalNode(Ref<const ArrivalSampler<T>> sampler, std::optional<double> previous, std::int32_t remaining) noexcept
        : Sampler(std::move(sampler)), Previous(previous), Remaining(remaining) {}

    void Invoke(const Ref<const ::Simulation::Quendel::Detail::ProcNode<Item>>&, ProcId& pid, const ContParams<Item>& c,
                const Point& p) const override {
        if (::Simulation::Quendel::Detail::CancelIfActivated(c, p)) return;
        if (Previous && p.Time != *Previous) throw std::runtime_error(ArrivalTimeMessage);
        auto draw = ::Simulation::Quendel::Detail::MakeNext([&] { return Sampler->Sampler.Invoke(*p.Run); }, c.Aux, p);
        if (!draw) return;
        double delay = draw->first;
        // The first pull may hold a sampler made before the run: the rest of the stream holds a copy
        // made in the run.
        Ref<const ArrivalSampler<T>> local = Previous ? Sampler : MakeRef<const ArrivalSampler<T>>(*Sampler);
        ContFn<Unit> arrived([sampler = std::move(local), c, delay, value = std::move(draw->second),
                              remaining = Remaining](const Unit&, const Point& q) {
            double t = q.Time;
            c.Cont(Item::Cons(Arrival<T>{value, t, delay}, RandomArrivalFrom(sampler, std::optional<double>(t), Rest(remaining))),
                   q);
        });
        ProcModule::HoldAt(delay, pid, ContParams<Unit>{std::move(arrived), c.Aux}, p);
    }

    // The count left after one more arrival.
    static std::int32_t Rest(std::int32_t remaining) noexcept { return remaining < 0 ? remaining : remaining - 1; }

    Ref<const ArrivalSampler<T>> Sampler;
    // The time of the arrival before this pull: the pull must come then.
    std::optional<double> Previous;
    // The arrivals left before the stream ends; negative when it never ends.
    std::int32_t Remaining;
};

template <typename T>
Stream<Arrival<T>> RandomArrivalFrom(Ref<const ArrivalSampler<T>> sampler, std::optional<double> previous,
                                     std::int32_t remaining) {
    if (remaining == 0) return StreamBuilderImpl::zeroS<Arrival<T>>();
    return Stream<Arrival<T>>{
        Proc<StreamItem<Arrival<T>>>(MakeRef<const RandomArrivalNode<T>>(std::move(sampler), previous, remaining))};
}

template <typename A>
struct ArrivalValue {};
template <typename T>
struct ArrivalValue<Arrival<T>> {
    using Type = T;
};
}  // namespace Detail

// The first n values of s; after the n-th the rest is empty and never touches s again. A random
// arrival stream keeps the count itself, so that its pulls go through no extra step.
template <typename A>
Stream<A> Take(std::int32_t n, Stream<A> s) {
    if (n <= 0) return StreamBuilderImpl::zeroS<A>();
    if constexpr (requires { typename Detail::ArrivalValue<A>::Type; }) {
        using T = typename Detail::ArrivalValue<A>::Type;
        if (const auto* r = dynamic_cast<const Detail::RandomArrivalNode<T>*>(s.Invoke.GetNode().get()))
            return Detail::RandomArrivalFrom(r->Sampler, r->Previous, r->Remaining < 0 ? n : std::min(n, r->Remaining));
    }
    return Stream<A>{Detail::Transforming<A>(
        std::move(s), [n](const StreamCons<A>& cons, const ContParams<StreamItem<A>>& c, const Point& q) {
            c.Cont(StreamItem<A>::Cons(cons.Item1, Take(n - 1, cons.Item2)), q);
        })};
}

// The endless stream whose every pull draws (delay, value) from the sampler, holds for the delay
// and answers the arrival stamped with the time it came. Every pull after the first must come at
// the time of the previous arrival.
template <typename T>
Stream<Arrival<T>> RandomArrival(Parameter<std::pair<double, T>> sampler) {
    return Detail::RandomArrivalFrom(MakeRef<const Detail::ArrivalSampler<T>>(std::move(sampler)), std::nullopt, -1);
}

// The same for arrivals whose every value is value, after delays drawn by delay.
template <typename T>
Stream<Arrival<T>> RandomArrival(Parameter<double> delay, T value) {
    Parameter<std::pair<double, T>> sampler([delay, value](const Run& r) { return std::pair<double, T>(delay.Invoke(r), value); });
    return Detail::RandomArrivalFrom(
        MakeRef<const Detail::ArrivalSampler<T>>(std::move(sampler), std::move(delay), std::move(value)), std::nullopt, -1);
}

extern template Stream<Arrival<double>> RandomArrival(Parameter<std::pair<double, double>>);
extern template Stream<Arrival<std::int32_t>> RandomArrival(Parameter<std::pair<double, std::int32_t>>);

// Arrivals whose delays (and values) are drawn from the run's generator.
Stream<Arrival<double>> RandomUniform(double minimum, double maximum);
Stream<Arrival<std::int32_t>> RandomUniformInt(std::int32_t minimum, std::int32_t maximum);
Stream<Arrival<double>> RandomTriangular(double minimum, double median, double maximum);
Stream<Arrival<double>> RandomNormal(double mean, double deviation);
Stream<Arrival<double>> RandomExponential(double mean);
Stream<Arrival<double>> RandomErlang(double beta, std::int32_t m);
Stream<Arrival<std::int32_t>> RandomPoisson(double mean);
Stream<Arrival<std::int32_t>> RandomBinomial(double probability, std::int32_t trials);

}  // namespace Simulation::Quendel::StreamModule
