#pragma once
#include <cstdint>
#include <utility>
#include <variant>

#include "Proc.h"

namespace Simulation::Quendel {

template <typename T>
class StreamItem;

// A lazy, possibly endless stream of values produced on demand: asking it runs one process step
// in the asking process, which answers the end of the stream or the next value with the stream of
// the rest. Nothing is memoised: every invocation runs the step anew.
template <typename T>
struct Stream {
    Proc<StreamItem<T>> Invoke;
};

// The end of a stream.
struct StreamNil {};

// The next value of a stream and the stream of the values after it.
template <typename T>
struct StreamCons {
    T Item1;
    Stream<T> Item2;
};

// The answer of a stream: StreamNil (tag 0) or StreamCons (tag 1).
template <typename T>
class StreamItem : public std::variant<StreamNil, StreamCons<T>> {
public:
    using std::variant<StreamNil, StreamCons<T>>::variant;

    static StreamItem Nil() { return StreamItem(StreamNil{}); }
    static StreamItem Cons(T value, Stream<T> rest) {
        return StreamItem(StreamCons<T>{std::move(value), std::move(rest)});
    }

    std::int32_t Tag() const { return static_cast<std::int32_t>(this->index()); }
    bool IsStreamNil() const { return this->index() == 0; }
    bool IsStreamCons() const { return this->index() == 1; }
    const StreamCons<T>& AsCons() const { return std::get<StreamCons<T>>(*this); }
};

}  // namespace Simulation::Quendel
