#pragma once
#include <array>
#include <cstddef>
#include <typeinfo>
#include <utility>

namespace Tarnwell::PerClass {

// A value that depends only on an object's class, worked out by compute() the first time the
// class is seen and remembered for the last few classes, per thread and per call site (each
// compute lambda has a type of its own). Hot paths ask such questions of every node or action
// they touch, and the honest answer (a cross cast, a walk of the class tree) costs far more
// than the lookup.
template <class V, class Compute>
V Remembered(const std::type_info& type, Compute&& compute) {
    thread_local std::array<std::pair<const std::type_info*, V>, 8> known{};
    thread_local std::size_t next = 0;
    for (const auto& [t, value] : known)
        if (t == &type) return value;
    V value = compute();
    known[next] = {&type, value};
    next = (next + 1) % known.size();
    return value;
}

}  // namespace Tarnwell::PerClass
