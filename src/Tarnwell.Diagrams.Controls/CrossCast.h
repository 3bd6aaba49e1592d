#pragma once
#include <cstddef>
#include <type_traits>
#include <typeinfo>

#include "platform/PerClass.h"

namespace Tarnwell::Diagrams::Controls {

// dynamic_cast<To*>(from) for the hot paths that turn one interface of a node into another
// on every update of every node. A cross cast searches the object's whole class tree each
// time; the place of To within an object of a given class never changes, so it is searched
// once per class.
template <class To, class From>
To* CrossCast(From* from) {
    if (from == nullptr) return nullptr;
    struct Place {
        std::ptrdiff_t offset = 0;
        bool found = false;
    };
    auto* whole = static_cast<char*>(dynamic_cast<void*>(const_cast<std::remove_const_t<From>*>(from)));
    const Place place = PerClass::Remembered<Place>(typeid(*from), [&] {
        To* to = dynamic_cast<To*>(from);
        return to ? Place{reinterpret_cast<char*>(const_cast<std::remove_const_t<To>*>(to)) - whole, true} : Place{};
    });
    return place.found ? reinterpret_cast<To*>(whole + place.offset) : nullptr;
}

}  // namespace Tarnwell::Diagrams::Controls
