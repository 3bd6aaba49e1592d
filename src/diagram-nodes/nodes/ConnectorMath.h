#pragma once
#include <algorithm>
#include <initializer_list>

#include "model/geometry/Rect.h"

// Small helpers the connector nodes share.
namespace Tarnwell::Diagrams::Nodes::ConnectorMath {

inline Geometric::Rect Grow(const Geometric::Rect& r, double by) {
    return {r.X - by, r.Y - by, r.Width + 2 * by, r.Height + 2 * by};
}

// Joins r to the bounds; empty bounds (no width and no height) are replaced.
inline Geometric::Rect Join(const Geometric::Rect& bounds, const Geometric::Rect& r) {
    if (bounds.Width == 0 && bounds.Height == 0) return r;
    return bounds.Union(r);
}

template <class T>
bool In(T value, std::initializer_list<T> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace Tarnwell::Diagrams::Nodes::ConnectorMath
