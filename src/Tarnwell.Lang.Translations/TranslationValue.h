#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "Simulation.Quendel.Results/ResultArrays.h"

namespace Tarnwell::Lang::Translations {

// The result-array record of rank N (Results::Array1 .. Array5). In this namespace the names
// Array1 .. Array5 are the rank modules (ArrayModule.h), so the records go by this name.
template <typename T, int N>
using RankedArray = ::Simulation::Quendel::Results::RankedArray<T, N>;

inline constexpr int MaxRank = 5;

// The shape of a translated value; the ordinal is the rank.
enum class ValueCase : std::uint8_t {
    TranslationItem,
    TranslationArray1,
    TranslationArray2,
    TranslationArray3,
    TranslationArray4,
    TranslationArray5,
};

namespace Detail {

// A value taken as a case it does not hold: a fault of the caller, not of the model.
[[noreturn]] void WrongCase();

// A payload and its count in one allocation: a translation makes several per unit.
template <typename X, typename... Args>
std::shared_ptr<const X> MakePayload(Args&&... args) {
    return std::make_shared<const X>(std::forward<Args>(args)...);
}

// Calls f with std::integral_constant<int, rank> for a rank from 1 to 5.
template <typename F>
decltype(auto) WithArrayRank(int rank, F&& f) {
    switch (rank) {
    case 1: return f(std::integral_constant<int, 1>{});
    case 2: return f(std::integral_constant<int, 2>{});
    case 3: return f(std::integral_constant<int, 3>{});
    case 4: return f(std::integral_constant<int, 4>{});
    case 5: return f(std::integral_constant<int, 5>{});
    default: WrongCase();
    }
}

}  // namespace Detail

// A translated value: one item of T, or an array of rank 1 to 5 whose every element is a T.
// A rank tag and one shared, immutable payload (the item or the record); copies share it, and
// an element taken out of an array still refers into that array.
template <typename T>
class TranslationValue {
public:
    using ElementType = T;

    ValueCase Case() const noexcept { return static_cast<ValueCase>(rank_); }
    int Rank() const noexcept { return rank_; }
    bool IsItem() const noexcept { return rank_ == 0; }

    const T& Item() const {
        Expect(0);
        return *static_cast<const T*>(payload_.get());
    }

    template <int N>
    const RankedArray<T, N>& Array() const {
        Expect(N);
        return *static_cast<const RankedArray<T, N>*>(payload_.get());
    }

    // The record of an array, kept alive by the pointer: computations built over an array hold it
    // this way instead of copying it.
    template <int N>
    std::shared_ptr<const RankedArray<T, N>> SharedArray() const {
        return std::shared_ptr<const RankedArray<T, N>>(payload_, &Array<N>());
    }

    // The element at a position of an array (not an index), one rank lower, sharing this payload.
    TranslationValue Element(std::size_t position) const {
        return Detail::WithArrayRank(rank_, [&](auto rank) {
            constexpr int N = decltype(rank)::value;
            if constexpr (N == 1 && std::is_same_v<T, bool>) {
                // A vector of booleans hands out copies, not references: the item gets a payload
                // of its own instead of a pointer to a temporary.
                return TranslationValue(0, Detail::MakePayload<bool>(bool(Array<N>().Array.at(position))));
            } else {
                const auto& element = Array<N>().Array.at(position);
                return TranslationValue(N - 1, std::shared_ptr<const void>(payload_, &element));
            }
        });
    }

    static TranslationValue Share(std::shared_ptr<const T> item) {
        return TranslationValue(0, Checked(std::move(item)));
    }

    template <int N>
    static TranslationValue Share(std::shared_ptr<const RankedArray<T, N>> array) {
        static_assert(N >= 1 && N <= MaxRank);
        return TranslationValue(N, Checked(std::move(array)));
    }

private:
    TranslationValue(int rank, std::shared_ptr<const void> payload)
        : payload_(std::move(payload)), rank_(static_cast<std::int8_t>(rank)) {}

    template <typename P>
    static std::shared_ptr<const void> Checked(std::shared_ptr<P> p) {
        if (!p) Detail::WrongCase();
        return p;
    }

    void Expect(int rank) const {
        if (rank_ != rank) Detail::WrongCase();
    }

    std::shared_ptr<const void> payload_;
    std::int8_t rank_;
};

// One constructor per case, named after it.

template <typename T>
TranslationValue<std::decay_t<T>> TranslationItem(T&& item) {
    using V = std::decay_t<T>;
    return TranslationValue<V>::Share(Detail::MakePayload<V>(std::forward<T>(item)));
}

template <int N, typename T>
TranslationValue<T> TranslationArray(RankedArray<T, N> array) {
    return TranslationValue<T>::template Share<N>(Detail::MakePayload<RankedArray<T, N>>(std::move(array)));
}

template <typename T>
TranslationValue<T> TranslationArray1(RankedArray<T, 1> array) {
    return TranslationArray<1>(std::move(array));
}
template <typename T>
TranslationValue<T> TranslationArray2(RankedArray<T, 2> array) {
    return TranslationArray<2>(std::move(array));
}
template <typename T>
TranslationValue<T> TranslationArray3(RankedArray<T, 3> array) {
    return TranslationArray<3>(std::move(array));
}
template <typename T>
TranslationValue<T> TranslationArray4(RankedArray<T, 4> array) {
    return TranslationArray<4>(std::move(array));
}
template <typename T>
TranslationValue<T> TranslationArray5(RankedArray<T, 5> array) {
    return TranslationArray<5>(std::move(array));
}

}  // namespace Tarnwell::Lang::Translations
