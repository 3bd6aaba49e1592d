#pragma once
#include <cstdint>
#include <span>

#include "model/geometry/Point.h"
#include "model/geometry/Rect.h"
#include "model/geometry/SelectOrder.h"
#include "model/utils/LazySequence.h"

namespace Tarnwell::Diagrams::Geometric {

// A mutable collection of diagram elements (each IGeometric and IBounded) that answers hit
// tests. E is the handle through which the collection refers to an element.
template <class E>
class IGeometricCollection {
public:
    virtual ~IGeometricCollection() = default;

    virtual std::int32_t Count() const = 0;
    virtual bool IsReadOnly() const = 0;
    virtual void Add(const E& element) = 0;
    // Whether the element was there.
    virtual bool Remove(const E& element) = 0;
    virtual void Clear() = 0;
    virtual bool Contains(const E& element) const = 0;
    // Copies the elements into array from arrayIndex on.
    virtual void CopyTo(std::span<E> array, std::int32_t arrayIndex) const = 0;
    virtual Utils::LazySequence<E> Elements() const = 0;

    virtual void AddRange(std::span<const E> elements) = 0;
    virtual void RemoveRange(std::span<const E> elements) = 0;
    // The elements that meet the rectangle or the point, in the given Z order, found as the
    // sequence is enumerated.
    virtual Utils::LazySequence<E> Intersect(SelectOrder order, const Rect& rect) const = 0;
    virtual Utils::LazySequence<E> Intersect(SelectOrder order, const Point& point) const = 0;
    // The elements whose bounds meet the rectangle, whatever their own shape: where a drawing may
    // reach, not what a selection frame takes (a link meets a frame only at its ends).
    virtual Utils::LazySequence<E> IntersectBounds(SelectOrder order, const Rect& rect) const = 0;
};

}  // namespace Tarnwell::Diagrams::Geometric
