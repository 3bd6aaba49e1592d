#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "ArrayModule.h"
#include "ElementTypes.h"
#include "FunctionRef.h"
#include "Messages.h"
#include "Simulation.Quendel/Computation.h"
#include "TranslationException.h"
#include "TranslationValue.h"

namespace Tarnwell::Lang::Translations {

namespace Detail {

// One record of an array's shape: its start index and length. An array's shape lists its records
// outermost first, each followed by the records under it (pre-order); the items follow the same
// order (row-major).
struct RecordShape {
    std::int32_t StartIndex;
    std::size_t Length;
};

template <typename T, int N>
void FlattenRecord(const RankedArray<T, N>& x, std::vector<RecordShape>& shape, std::vector<const T*>& items) {
    shape.push_back({x.StartIndex, x.Array.size()});
    for (const auto& e : x.Array) {
        if constexpr (N == 1)
            items.push_back(&e);
        else
            FlattenRecord<T, N - 1>(e, shape, items);
    }
}

template <typename T, int N>
RankedArray<T, N> RebuildRecord(const RecordShape*& shape, T*& items) {
    const RecordShape record = *shape++;
    std::vector<typename RankedArray<T, N>::Element> elements;
    elements.reserve(record.Length);
    for (std::size_t i = 0; i < record.Length; ++i) {
        if constexpr (N == 1)
            elements.push_back(std::move(*items++));
        else
            elements.push_back(RebuildRecord<T, N - 1>(shape, items));
    }
    return RankedArray<T, N>(record.StartIndex, std::move(elements));
}

// The shape and the items of an array, whatever its rank. With RebuildArray, element-wise maps
// walk records once per element type instead of once per pair of types.
template <typename T>
[[gnu::noinline]] void FlattenArray(const TranslationValue<T>& x, std::vector<RecordShape>& shape,
                                    std::vector<const T*>& items) {
    WithArrayRank(x.Rank(), [&](auto rank) {
        constexpr int N = decltype(rank)::value;
        FlattenRecord<T, N>(x.template Array<N>(), shape, items);
    });
}

// The array of the given rank and shape holding the items, moved in.
template <typename T>
[[gnu::noinline]] TranslationValue<T> RebuildArray(int rank, const std::vector<RecordShape>& shape,
                                                   std::vector<T>& items) {
    return WithArrayRank(rank, [&](auto r) {
        constexpr int N = decltype(r)::value;
        const RecordShape* nextShape = shape.data();
        T* nextItem = items.data();
        return TranslationArray<N>(RebuildRecord<T, N>(nextShape, nextItem));
    });
}

// f applied to every item in row-major order, the shape kept.
template <typename A, typename B>
TranslationValue<B> MapValue(FunctionRef<B(const A&)> f, const TranslationValue<A>& x) {
    if (x.IsItem()) return TranslationItem(f(x.Item()));
    if constexpr (std::is_same_v<A, bool> || std::is_same_v<B, bool>) {
        // Records of booleans are bit vectors: no item has an address of its own.
        return WithArrayRank(x.Rank(), [&](auto rank) {
            constexpr int N = decltype(rank)::value;
            return TranslationArray<N>(ArrayModule<N>::template mapWith<A, B>(f, x.template Array<N>()));
        });
    } else {
        std::vector<RecordShape> shape;
        std::vector<const A*> items;
        FlattenArray(x, shape, items);
        std::vector<B> mapped;
        mapped.reserve(items.size());
        for (const A* item : items) mapped.push_back(f(*item));
        return RebuildArray(x.Rank(), shape, mapped);
    }
}

template <typename A, typename B, typename C>
TranslationValue<C> Lift2Value(FunctionRef<C(const A&, const B&)> f, const TranslationValue<A>& x,
                               const TranslationValue<B>& y) {
    if (x.Rank() != y.Rank()) throw TranslationException(Messages::ArgumentsOfDifferentDimension);
    if (x.IsItem()) return TranslationItem(f(x.Item(), y.Item()));
    return WithArrayRank(x.Rank(), [&](auto rank) {
        constexpr int N = decltype(rank)::value;
        return TranslationArray<N>(
            ArrayModule<N>::template lift2With<A, B, C>(f, x.template Array<N>(), y.template Array<N>()));
    });
}

// The item under a record reached by the indices, without building any value on the way.
template <typename T, int N>
const T& SelectFrom(const RankedArray<T, N>& a, const std::int32_t* indices, std::size_t count) {
    // A vector of booleans gives its elements by value: a reference to one would dangle.
    static_assert(!std::is_same_v<T, bool>, "select boolean items by value");
    if (count == 0) throw TranslationException(Messages::ScalarItemExpected);  // the indices stop above the items
    const auto& element = a.Array[Position(indices[0], a.StartIndex, a.Array.size())];
    if constexpr (N == 1) {
        if (count > 1) throw TranslationException(Messages::ArrayExpected);
        return element;
    } else {
        return SelectFrom<T, N - 1>(element, indices + 1, count - 1);
    }
}

// nths followed by toItem: the one element that the indices select. Only the first `rank`
// indices are ever read, so a caller may keep no more than MaxRank of them.
template <typename T>
const T& SelectItem(const TranslationValue<T>& value, const std::int32_t* indices, std::size_t count) {
    if (value.IsItem()) {
        if (count > 0) throw TranslationException(Messages::ArrayExpected);
        return value.Item();
    }
    return WithArrayRank(value.Rank(), [&](auto rank) -> const T& {
        constexpr int N = decltype(rank)::value;
        return SelectFrom<T, N>(value.template Array<N>(), indices, count);
    });
}

// The index values of one evaluation, on the stack: every index is evaluated, the first MaxRank kept.
struct IndexBuffer {
    std::int32_t values[MaxRank] = {};
    std::size_t count = 0;
    void Push(std::int32_t value) {
        if (count < MaxRank) values[count] = value;
        ++count;
    }
};

// The computation that evaluates every index, in order, then selects one element and evaluates
// only that one, with the same argument (the run or the point).
template <typename Comp, typename IndexComp>
Comp LevelNths(TranslationValue<Comp> value, std::vector<IndexComp> indices) {
    using T = typename Comp::ValueType;
    using Arg = typename Comp::ArgumentType;
    return Comp([value = std::move(value), indices = std::move(indices)](const Arg& arg) -> T {
        IndexBuffer buffer;
        for (const IndexComp& index : indices) buffer.Push(index.Invoke(arg));
        return SelectItem(value, buffer.values, buffer.count).Invoke(arg);
    });
}

// A bound of a one-dimensional array; an item or an array of higher rank is refused.
template <typename T>
std::int32_t FirstDimensionBound(const TranslationValue<T>& x, Bound bound) {
    if (x.IsItem()) throw TranslationException(Messages::ArrayExpected);
    if (x.Rank() != 1) throw TranslationException(Messages::MultiDimensional);
    const RankedArray<T, 1>& a = x.template Array<1>();
    return BoundOf(bound, a.StartIndex, a.Array.size());
}

// A bound of any dimension, by the array modules' rule; an item is refused whatever dim is.
template <typename T>
std::int32_t DimensionBound(const TranslationValue<T>& x, std::int32_t dim, Bound bound) {
    if (x.IsItem()) throw TranslationException(Messages::ArrayExpected);
    return WithArrayRank(x.Rank(), [&](auto rank) {
        constexpr int N = decltype(rank)::value;
        return ArrayModule<N>::template ByDim<T>(x.template Array<N>(), dim, bound);
    });
}

// The fold of one item computation: f applied to state0 and the item's value, at its level.
template <template <typename> class K, typename F, typename S, typename T>
K<S> FoldItem(F f, S state0, const K<T>& e) {
    using Arg = typename K<T>::ArgumentType;
    return K<S>([f = std::move(f), state0 = std::move(state0), e](const Arg& arg) -> S { return f(state0, e.Invoke(arg)); });
}

// The fold of a value of computations: one item, of the same level, holding the folded computation.
// An array's items are listed once, in row-major order, when the fold is built: its every
// evaluation walks that list (one computation per level, whatever the rank) and the value it
// holds keeps the record alive. An evaluation allocates nothing of its own.
template <template <typename> class K, typename F, typename S, typename T>
TranslationValue<K<S>> FoldComputations(F f, S state0, const TranslationValue<K<T>>& x) {
    if (x.IsItem()) return TranslationItem(FoldItem(std::move(f), std::move(state0), x.Item()));
    std::vector<RecordShape> shape;
    std::vector<const K<T>*> items;
    FlattenArray(x, shape, items);
    using Arg = typename K<T>::ArgumentType;
    return TranslationItem(K<S>([f = std::move(f), state0 = std::move(state0), owner = x,
                                 items = std::move(items)](const Arg& arg) -> S {
        S state = state0;
        for (const K<T>* e : items) state = f(std::as_const(state), e->Invoke(arg));
        return state;
    }));
}

}  // namespace Detail

// Operations on translated values of one element type.
namespace TranslationValueModule {

// Shape queries, answered from the records alone: no element is read or evaluated.
// length, low and high of a one-dimensional array; "Expected to see an array." for an item,
// "Multi-dimensional array." for higher ranks.
template <typename T>
TranslationValue<std::int32_t> length(const TranslationValue<T>& x) {
    return TranslationItem(Detail::FirstDimensionBound(x, Detail::Bound::Length));
}
template <typename T>
TranslationValue<std::int32_t> low(const TranslationValue<T>& x) {
    return TranslationItem(Detail::FirstDimensionBound(x, Detail::Bound::Low));
}
template <typename T>
TranslationValue<std::int32_t> high(const TranslationValue<T>& x) {
    return TranslationItem(Detail::FirstDimensionBound(x, Detail::Bound::High));
}
// The same in dimension dim (0 the outermost), following the first elements.
template <typename T>
TranslationValue<std::int32_t> lengthByDim(const TranslationValue<T>& x, std::int32_t dim) {
    return TranslationItem(Detail::DimensionBound(x, dim, Detail::Bound::Length));
}
template <typename T>
TranslationValue<std::int32_t> lowByDim(const TranslationValue<T>& x, std::int32_t dim) {
    return TranslationItem(Detail::DimensionBound(x, dim, Detail::Bound::Low));
}
template <typename T>
TranslationValue<std::int32_t> highByDim(const TranslationValue<T>& x, std::int32_t dim) {
    return TranslationItem(Detail::DimensionBound(x, dim, Detail::Bound::High));
}
// The number of items over all dimensions: 1 for an item. Never fails.
template <typename T>
std::int32_t card(const TranslationValue<T>& x) {
    if (x.IsItem()) return 1;
    return Detail::WithArrayRank(x.Rank(), [&](auto rank) -> std::int32_t {
        constexpr int N = decltype(rank)::value;
        if constexpr (N == 1)
            return static_cast<std::int32_t>(x.template Array<1>().Array.size());
        else
            return ArrayModule<N>::template card<T>(x.template Array<N>());
    });
}

// The constant fold: f(state0, item) for an item, the array module's fold for an array; done now.
template <typename F, typename S, typename T>
TranslationValue<S> fold(const F& f, S state0, const TranslationValue<T>& x) {
    if (x.IsItem()) return TranslationItem(f(std::as_const(state0), x.Item()));
    return Detail::WithArrayRank(x.Rank(), [&](auto rank) {
        constexpr int N = decltype(rank)::value;
        return TranslationItem(ArrayModule<N>::fold(f, std::move(state0), x.template Array<N>()));
    });
}

// The folds over computations: one item holding one computation of the same level whose every
// evaluation folds afresh from state0. Nothing is evaluated when they are built.
template <typename F, typename S, typename T>
TranslationValue<Parameter<S>> foldParameter(F f, S state0, const TranslationValue<Parameter<T>>& x) {
    return Detail::FoldComputations(std::move(f), std::move(state0), x);
}
template <typename F, typename S, typename T>
TranslationValue<SimulationOf<S>> foldSimulation(F f, S state0, const TranslationValue<SimulationOf<T>>& x) {
    return Detail::FoldComputations(std::move(f), std::move(state0), x);
}
template <typename F, typename S, typename T>
TranslationValue<Dynamics<S>> foldDynamics(F f, S state0, const TranslationValue<Dynamics<T>>& x) {
    return Detail::FoldComputations(std::move(f), std::move(state0), x);
}

// The result source of a value named name: f(name, item, id) for an item; for an array, the
// array source of its rank module.
template <typename T>
ResultSource resultSource(const ResultName& name, const TranslationValue<T>& x, const ResultId& id,
                          std::type_identity_t<ItemSourceMaker<T>> f) {
    if (x.IsItem()) return f(name, x.Item(), id);
    return Detail::WithArrayRank(x.Rank(), [&](auto rank) {
        constexpr int N = decltype(rank)::value;
        return ArrayModule<N>::template resultSource<T>(name, x.template Array<N>(), id, f);
    });
}

// The scalar item; an array of any rank raises "Expected to see a scalar item.".
template <typename T>
T toItem(const TranslationValue<T>& x) {
    if (!x.IsItem()) throw TranslationException(Messages::ScalarItemExpected);
    return x.Item();
}

// The array one rank higher whose elements are the values' payloads, shared, not copied
// further than the result record needs.
template <typename T>
TranslationValue<T> arr(std::int32_t startIndex, std::span<const TranslationValue<T>> values) {
    if (values.empty()) throw TranslationException(Messages::ZeroLength);
    const int rank = values.front().Rank();
    for (const TranslationValue<T>& value : values)
        if (value.Rank() != rank) throw TranslationException(Messages::DifferentTypes);
    if (rank == MaxRank) throw TranslationException(Messages::UnsupportedDimension);
    return Detail::WithArrayRank(rank + 1, [&](auto r) {
        constexpr int N = decltype(r)::value;
        return TranslationArray<N>(ArrayModule<N>::arr(startIndex, values));
    });
}
template <typename T>
TranslationValue<T> arr(std::int32_t startIndex, const std::vector<TranslationValue<T>>& values) {
    return arr<T>(startIndex, std::span<const TranslationValue<T>>(values));
}

// The element bearing the index in the first dimension, one rank lower; it refers into x.
template <typename T>
TranslationValue<T> nth(const TranslationValue<T>& x, std::int32_t index) {
    if (x.IsItem()) throw TranslationException(Messages::ArrayExpected);
    return Detail::WithArrayRank(x.Rank(), [&](auto rank) {
        constexpr int N = decltype(rank)::value;
        const RankedArray<T, N>& a = x.template Array<N>();
        return x.Element(Detail::Position(index, a.StartIndex, a.Array.size()));
    });
}

// nth with each index in turn, the first index selecting in the outermost dimension.
template <typename T>
TranslationValue<T> nths(const TranslationValue<T>& x, std::span<const std::int32_t> indices) {
    TranslationValue<T> value = x;
    for (std::int32_t index : indices) value = nth(value, index);
    return value;
}
template <typename T>
TranslationValue<T> nths(const TranslationValue<T>& x, const std::vector<std::int32_t>& indices) {
    return nths<T>(x, std::span<const std::int32_t>(indices));
}

// f applied once to the item, or to every element in index order; the shape is kept.
template <typename F, typename A, typename B = std::decay_t<std::invoke_result_t<F&, const A&>>>
TranslationValue<B> map(F&& f, const TranslationValue<A>& x) {
    return Detail::MapValue<A, B>(f, x);
}

// Two values of the same shape combined element by element, x's element first; no broadcasting.
template <typename F, typename A, typename B, typename C = std::decay_t<std::invoke_result_t<F&, const A&, const B&>>>
TranslationValue<C> lift2(F&& f, const TranslationValue<A>& x, const TranslationValue<B>& y) {
    return Detail::Lift2Value<A, B, C>(f, x, y);
}

// Indexing by computed indices: an item whose every evaluation evaluates the indices, in order,
// and then only the element they select. Index errors arise at each evaluation.
template <typename T>
TranslationValue<Parameter<T>> parameterNths(const TranslationValue<Parameter<T>>& value,
                                             std::vector<Parameter<std::int32_t>> indices) {
    return TranslationItem(Detail::LevelNths(value, std::move(indices)));
}
template <typename T>
TranslationValue<SimulationOf<T>> simulationNths(const TranslationValue<SimulationOf<T>>& value,
                                                 std::vector<SimulationOf<std::int32_t>> indices) {
    return TranslationItem(Detail::LevelNths(value, std::move(indices)));
}
template <typename T>
TranslationValue<Dynamics<T>> dynamicsNths(const TranslationValue<Dynamics<T>>& value,
                                           std::vector<Dynamics<std::int32_t>> indices) {
    return TranslationItem(Detail::LevelNths(value, std::move(indices)));
}

}  // namespace TranslationValueModule

}  // namespace Tarnwell::Lang::Translations
