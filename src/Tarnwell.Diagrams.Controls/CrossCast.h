#pragma once
#include <array>
#include <cstddef>
#include <type_traits>
#include <typeinfo>

namespace Tarnwell::Diagrams::Controls {

// dynamic_cast<To*>(from) for the hot paths that turn one interface of a node into another
// on every update of every node. A cross cast searches the object's whole class tree each
// time; the place of To within an object of a given class never changes, so it is searched
// once per class and kept (a few classes at a time, per thread and per To/From pair).
template <class To, class From>
To* CrossCast(From* from) {
    if (from == nullptr) return nullptr;
    struct Known {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool found = false;
    };
    thread_local std::array<Known, 8> known;
    thread_local std::size_t next = 0;
    const std::type_info* type = &typeid(*from);
    auto* whole = static_cast<char*>(dynamic_cast<void*>(const_cast<std::remove_const_t<From>*>(from)));
    for (const Known& k : known)
        if (k.type == type) return k.found ? reinterpret_cast<To*>(whole + k.offset) : nullptr;
    To* to = dynamic_cast<To*>(from);
    known[next] = {type, to ? reinterpret_cast<char*>(const_cast<std::remove_const_t<To>*>(to)) - whole : 0, to != nullptr};
    next = (next + 1) % known.size();
    return to;
}

}  // namespace Tarnwell::Diagrams::Controls
