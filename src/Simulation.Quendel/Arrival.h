#pragma once
#include <compare>
#include <cstddef>
#include <functional>
#include <optional>

namespace Simulation::Quendel {

// A value stamped with the model time at which it arrived and, when the producer knows it, the
// delay that preceded it. Compared by Value, then Time, then Delay (an absent delay first).
template <typename T>
struct Arrival {
    T Value;
    double Time = 0.0;
    std::optional<double> Delay;

    friend bool operator==(const Arrival&, const Arrival&) = default;
    friend auto operator<=>(const Arrival&, const Arrival&) = default;
};

}  // namespace Simulation::Quendel

template <typename T>
struct std::hash<::Simulation::Quendel::Arrival<T>> {
    std::size_t operator()(const ::Simulation::Quendel::Arrival<T>& a) const {
        std::size_t h = std::hash<T>{}(a.Value);
        h = h * 31 + std::hash<double>{}(a.Time);
        h = h * 31 + std::hash<std::optional<double>>{}(a.Delay);
        return h;
    }
};
