#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ElementTypes.h"
#include "FunctionRef.h"
#include "Messages.h"
#include "Simulation.Quendel.Results/ResultSource.h"
#include "TranslationException.h"
#include "TranslationValue.h"
#include "platform/Checked.h"
#include "platform/NumberText.h"

namespace Tarnwell::Lang::Translations {

using ResultName = std::string;
using ::Simulation::Quendel::Results::ResultId;
using ::Simulation::Quendel::Results::ResultSource;

// What makes the result source of one item: (full name, item, id). Called during the call it is
// passed to, never kept.
template <typename T>
using ItemSourceMaker = Detail::FunctionRef<ResultSource(const ResultName&, const T&, const ResultId&)>;

namespace Detail {

// The position of an index in a level with the given start and length, or std::out_of_range.
inline std::size_t Position(std::int32_t index, std::int32_t startIndex, std::size_t length) {
    return Checked::Index(static_cast<std::int64_t>(index) - startIndex, length);
}

enum class Bound { Low, High, Length };

// Bounds wrap as 32-bit integers do: an empty level has high = start - 1.
inline std::int32_t BoundOf(Bound bound, std::int32_t startIndex, std::size_t length) {
    auto n = static_cast<std::int32_t>(length);
    switch (bound) {
    case Bound::Low: return startIndex;
    case Bound::Length: return n;
    case Bound::High: return Checked::WrapSub(Checked::WrapAdd(startIndex, n), 1);
    }
    return n;
}

// Calls visit with every item under the record, in row-major order: everything under position 0
// before everything under position 1, each nested record walked over its own length.
template <typename T, int N, typename Visit>
void ForEachItem(const RankedArray<T, N>& x, Visit& visit) {
    for (const auto& e : x.Array) {
        if constexpr (N == 1)
            visit(e);
        else
            ForEachItem<T, N - 1>(e, visit);
    }
}

inline const char* ElementCheckMessage(int rank) {
    switch (rank) {
    case 1: return Messages::ScalarItemExpected;
    case 2: return Messages::ArrayExpected;
    case 3: return Messages::Array2DExpected;
    case 4: return Messages::Array3DExpected;
    default: return Messages::Array4DExpected;
    }
}

}  // namespace Detail

// The operations of translated arrays of rank N, written once for every rank. A rank-N operation
// works on its own record and hands each element (for bounds, the first element) to the operation
// of the same name one rank lower. Callers use the rank names Array1 .. Array5 below.
// The walks marked noinline build arrays while a model is translated, never while it runs:
// inlining them into every caller only multiplies compiled code and gains no run time.
template <int N>
struct ArrayModule {
    static_assert(N >= 1 && N <= MaxRank, "ranks run from 1 to 5");

    template <typename T>
    using Record = RankedArray<T, N>;
    template <typename T>
    using Element = typename Record<T>::Element;

    // The record of the values' payloads; each value must hold the case one rank lower.
    template <typename T>
    [[gnu::noinline]] static Record<T> arr(std::int32_t startIndex, std::span<const TranslationValue<T>> xs) {
        std::vector<Element<T>> elements;
        elements.reserve(xs.size());
        for (const TranslationValue<T>& x : xs) {
            if (x.Rank() != N - 1) throw TranslationException(Detail::ElementCheckMessage(N));
            if constexpr (N == 1)
                elements.push_back(x.Item());
            else
                elements.push_back(x.template Array<N - 1>());
        }
        return Record<T>(startIndex, std::move(elements));
    }
    template <typename T>
    static Record<T> arr(std::int32_t startIndex, const std::vector<TranslationValue<T>>& xs) {
        return arr<T>(startIndex, std::span<const TranslationValue<T>>(xs));
    }

    // The number of items under the record (rank 1 reads its length directly).
    template <typename T>
        requires(N >= 2)
    static std::int32_t card(const Record<T>& x) {
        return static_cast<std::int32_t>(CountItems(x));
    }

    template <typename A, typename B>
    [[gnu::noinline]] static RankedArray<B, N> mapWith(Detail::FunctionRef<B(const A&)> f, const RankedArray<A, N>& x) {
        std::vector<typename RankedArray<B, N>::Element> elements;
        elements.reserve(x.Array.size());
        for (const auto& e : x.Array) {
            if constexpr (N == 1)
                elements.push_back(f(e));
            else
                elements.push_back(ArrayModule<N - 1>::template mapWith<A, B>(f, e));
        }
        return RankedArray<B, N>(x.StartIndex, std::move(elements));
    }

    // f applied to every item in index order, the first dimension outermost; the shape is kept.
    template <typename F, typename A, typename B = std::decay_t<std::invoke_result_t<F&, const A&>>>
    static RankedArray<B, N> map(F&& f, const RankedArray<A, N>& x) {
        return mapWith<A, B>(f, x);
    }

    template <typename A, typename B, typename C>
    [[gnu::noinline]] static RankedArray<C, N> lift2With(Detail::FunctionRef<C(const A&, const B&)> f, const RankedArray<A, N>& x,
                                       const RankedArray<B, N>& y) {
        if (x.StartIndex != y.StartIndex || x.Array.size() != y.Array.size())
            throw TranslationException(Messages::ArraysOfDifferentDimension);
        std::vector<typename RankedArray<C, N>::Element> elements;
        elements.reserve(x.Array.size());
        for (std::size_t i = 0; i < x.Array.size(); ++i) {
            if constexpr (N == 1)
                elements.push_back(f(x.Array[i], y.Array[i]));
            else
                elements.push_back(ArrayModule<N - 1>::template lift2With<A, B, C>(f, x.Array[i], y.Array[i]));
        }
        return RankedArray<C, N>(x.StartIndex, std::move(elements));
    }

    // Pairs of items combined position by position; start index and length must agree pair by
    // pair at every level, each pair tested when it is reached.
    template <typename F, typename A, typename B,
              typename C = std::decay_t<std::invoke_result_t<F&, const A&, const B&>>>
    static RankedArray<C, N> lift2(F&& f, const RankedArray<A, N>& x, const RankedArray<B, N>& y) {
        return lift2With<A, B, C>(f, x, y);
    }

    template <typename T>
    static std::int32_t lowByDim(const Record<T>& x, std::int32_t dim) {
        return ByDim<T>(x, dim, Detail::Bound::Low);
    }
    template <typename T>
    static std::int32_t highByDim(const Record<T>& x, std::int32_t dim) {
        return ByDim<T>(x, dim, Detail::Bound::High);
    }
    template <typename T>
    static std::int32_t lengthByDim(const Record<T>& x, std::int32_t dim) {
        return ByDim<T>(x, dim, Detail::Bound::Length);
    }

    template <typename T>
        requires(N == 1)
    static std::int32_t low(const Record<T>& x) {
        return lowByDim<T>(x, 0);
    }
    template <typename T>
        requires(N == 1)
    static std::int32_t high(const Record<T>& x) {
        return highByDim<T>(x, 0);
    }
    template <typename T>
        requires(N == 1)
    static std::int32_t length(const Record<T>& x) {
        return lengthByDim<T>(x, 0);
    }

    // Folds: starting from state0, the state becomes f(state, value) for every item in row-major
    // order (start indices play no part; a ragged record folds over the items it holds). An empty
    // record gives state0 without calling f.
    template <typename F, typename S, typename T>
    static S fold(const F& f, S state0, const Record<T>& x) {
        S state = std::move(state0);
        auto step = [&](const T& a) { state = f(std::as_const(state), a); };
        Detail::ForEachItem<T, N>(x, step);
        return state;
    }

    // The subscript text of a position: ".[" + (start index + position) + "]".
    template <typename T>
    static std::string subname(const Record<T>& x, std::size_t position) {
        return ".[" + NumberText::ToString(static_cast<std::int64_t>(x.StartIndex) + static_cast<std::int64_t>(position)) +
               "]";
    }

    // The array source named name: an element source per position, named name + its subscript
    // (an item's source made by f, a nested record's by the rank below), every one with the id.
    template <typename T>
    [[gnu::noinline]] static ResultSource resultSource(const ResultName& name, const Record<T>& x, const ResultId& id,
                                     std::type_identity_t<ItemSourceMaker<T>> f) {
        std::vector<ResultSource> items;
        items.reserve(x.Array.size());
        for (std::size_t p = 0; p < x.Array.size(); ++p) {
            ResultName full = name + subname<T>(x, p);
            if constexpr (N == 1)
                items.push_back(f(full, x.Array[p], id));
            else
                items.push_back(ArrayModule<N - 1>::template resultSource<T>(full, x.Array[p], id, f));
        }
        std::vector<std::string> subscripts;
        subscripts.reserve(x.Array.size());
        for (std::size_t p = 0; p < x.Array.size(); ++p) subscripts.push_back(subname<T>(x, p));
        return ResultSource::From(name, std::move(items), std::move(subscripts), id);
    }

    // The element bearing the index (an item for rank 1); std::out_of_range outside the bounds.
    template <typename T>
    static const Element<T>& nth(const Record<T>& xs, std::int32_t index) {
        return xs.Array[Detail::Position(index, xs.StartIndex, xs.Array.size())];
    }

    template <typename T>
    static std::int32_t ByDim(const Record<T>& x, std::int32_t dim, Detail::Bound bound) {
        if (dim == 0) return Detail::BoundOf(bound, x.StartIndex, x.Array.size());
        if constexpr (N == 1) {
            throw TranslationException(Messages::IllegalDimension);
        } else {
            if (x.Array.empty()) throw TranslationException(Messages::ZeroLength);
            if (dim < 0) throw TranslationException(Messages::IllegalDimension);
            return ArrayModule<N - 1>::template ByDim<T>(x.Array[0], dim - 1, bound);
        }
    }

    template <typename T>
    static std::int64_t CountItems(const Record<T>& x) {
        if constexpr (N == 1) {
            return static_cast<std::int64_t>(x.Array.size());
        } else {
            std::int64_t sum = 0;
            for (const auto& e : x.Array) sum += ArrayModule<N - 1>::template CountItems<T>(e);
            return sum;
        }
    }
};

using Array1 = ArrayModule<1>;
using Array2 = ArrayModule<2>;
using Array3 = ArrayModule<3>;
using Array4 = ArrayModule<4>;
using Array5 = ArrayModule<5>;

}  // namespace Tarnwell::Lang::Translations
