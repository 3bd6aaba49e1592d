#pragma once
#include <cstddef>
#include <typeinfo>

#include "model/geometry/IBounded.h"
#include "model/geometry/IGeometric.h"
#include "platform/PerClass.h"

namespace Tarnwell::Diagrams::Geometric {

// How the geometric collections reach an element through its handle E (a pointer or a smart
// pointer to an object that is IGeometric and IBounded). Identity is the element's address.
template <class E>
IGeometric& GeometricOf(const E& e) {
    return *e;
}
template <class E>
IBounded& BoundedOf(const E& e) {
    return *e;
}
template <class E>
const void* IdentityOf(const E& e) {
    return &GeometricOf(e);
}
// The element as another of its interfaces, or none. Asked of every element that joins a
// collection, where most elements are not what is asked for: a failed cross cast walks the
// whole class tree, while the place of T in an object of a given class never changes, so it
// is searched once per class.
template <class T, class E>
T* As(const E& e) {
    IGeometric* from = &GeometricOf(e);
    struct Place {
        std::ptrdiff_t offset = 0;
        bool found = false;
    };
    auto* whole = static_cast<char*>(dynamic_cast<void*>(from));
    const Place place = PerClass::Remembered<Place>(typeid(*from), [&] {
        T* to = dynamic_cast<T*>(from);
        return to ? Place{reinterpret_cast<char*>(to) - whole, true} : Place{};
    });
    return place.found ? reinterpret_cast<T*>(whole + place.offset) : nullptr;
}

}  // namespace Tarnwell::Diagrams::Geometric
