#pragma once
#include <array>
#include <cstddef>
#include <type_traits>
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

// dynamic_cast<To*>(from) for the hot paths that ask it of every node or item they touch. A
// cross cast searches the object's whole class tree each time, and a failed one walks all of
// it; the place of To within an object of a given class never changes, so it is searched once
// per class.
template <class To, class From>
To* CrossCast(From* from) {
    if (from == nullptr) return nullptr;
    struct Place {
        std::ptrdiff_t offset = 0;
        bool found = false;
    };
    auto* whole = static_cast<char*>(dynamic_cast<void*>(const_cast<std::remove_const_t<From>*>(from)));
    const Place place = Remembered<Place>(typeid(*from), [&] {
        To* to = dynamic_cast<To*>(from);
        return to ? Place{reinterpret_cast<char*>(const_cast<std::remove_const_t<To>*>(to)) - whole, true} : Place{};
    });
    return place.found ? reinterpret_cast<To*>(whole + place.offset) : nullptr;
}

}  // namespace Tarnwell::PerClass
