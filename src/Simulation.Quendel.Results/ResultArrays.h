#pragma once
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/NumberText.h"

namespace Simulation::Quendel::Results {

// An array of rank N with its own start index at every level: the elements of a rank-N record are
// records of rank N - 1, each with its own start and length, so arrays need not be rectangular.
template <typename T, int N>
struct RankedArray {
    static_assert(N >= 1 && N <= 5, "ranks run from 1 to 5");
    using Element = std::conditional_t<N == 1, T, RankedArray<T, N - 1>>;
    static constexpr int Rank = N;

    std::int32_t StartIndex = 0;
    std::vector<Element> Array;

    RankedArray() = default;
    RankedArray(std::int32_t startIndex, std::vector<Element> array) : StartIndex(startIndex), Array(std::move(array)) {}

    friend bool operator==(const RankedArray& a, const RankedArray& b)
        requires std::equality_comparable<Element>
    {
        return a.StartIndex == b.StartIndex && a.Array == b.Array;
    }

    // Start index first; then the shorter array; then element by element.
    friend auto operator<=>(const RankedArray& a, const RankedArray& b)
        requires std::three_way_comparable<Element>
    {
        using Order = std::compare_three_way_result_t<Element>;
        if (auto c = a.StartIndex <=> b.StartIndex; c != 0) return Order(c);
        if (auto c = a.Array.size() <=> b.Array.size(); c != 0) return Order(c);
        for (std::size_t i = 0; i < a.Array.size(); ++i)
            if (auto c = a.Array[i] <=> b.Array[i]; c != 0) return c;
        return Order(std::strong_ordering::equal);
    }
};

template <typename T>
using Array1 = RankedArray<T, 1>;
template <typename T>
using Array2 = RankedArray<T, 2>;
template <typename T>
using Array3 = RankedArray<T, 3>;
template <typename T>
using Array4 = RankedArray<T, 4>;
template <typename T>
using Array5 = RankedArray<T, 5>;

// Diagnostic text: both fields with their names, elements through the caller's element text.
template <typename T, int N, typename ElementText>
std::string ToText(const RankedArray<T, N>& a, const ElementText& elementText) {
    std::string s = "{ StartIndex = " + Tarnwell::NumberText::ToString(a.StartIndex) + "; Array = [|";
    for (std::size_t i = 0; i < a.Array.size(); ++i) {
        if (i > 0) s += "; ";
        if constexpr (N == 1)
            s += elementText(a.Array[i]);
        else
            s += ToText(a.Array[i], elementText);
    }
    return s + "|] }";
}

}  // namespace Simulation::Quendel::Results

template <typename T, int N>
struct std::hash<::Simulation::Quendel::Results::RankedArray<T, N>> {
    std::size_t operator()(const ::Simulation::Quendel::Results::RankedArray<T, N>& a) const {
        using Element = typename ::Simulation::Quendel::Results::RankedArray<T, N>::Element;
        std::size_t h = std::hash<std::int32_t>{}(a.StartIndex);
        for (const auto& e : a.Array) h = h * 31 + std::hash<Element>{}(e);
        return h;
    }
};
