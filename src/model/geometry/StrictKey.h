#pragma once
#include <cstddef>

namespace Tarnwell::Diagrams::Geometric {

// Hashed containers of the value types use strict equality (two NaNs equal) and its hash.
template <class T>
struct StrictHash {
    std::size_t operator()(const T& v) const { return v.Hash(); }
};
template <class T>
struct StrictEqualTo {
    bool operator()(const T& a, const T& b) const { return a.Equals(b); }
};

}  // namespace Tarnwell::Diagrams::Geometric
