#pragma once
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
// collection, where most elements are not what is asked for.
template <class T, class E>
T* As(const E& e) {
    return PerClass::CrossCast<T>(&GeometricOf(e));
}

}  // namespace Tarnwell::Diagrams::Geometric
