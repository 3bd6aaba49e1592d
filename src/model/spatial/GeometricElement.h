#pragma once
#include "model/geometry/IBounded.h"
#include "model/geometry/IGeometric.h"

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
// The element as another of its interfaces, or none.
template <class T, class E>
T* As(const E& e) {
    return dynamic_cast<T*>(&GeometricOf(e));
}

}  // namespace Tarnwell::Diagrams::Geometric
