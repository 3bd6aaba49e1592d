/*
 * Copies enumerated units into vectors and arrays, and supplies the shared empty enumerator and
 * collection.
 */
#include "UnitCollections.h"

#include <stdexcept>

#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {

std::vector<CompUnit*> CompUnitEnumeration::ToVector() const {
    std::vector<CompUnit*> out;
    for (CompUnit* u : *this) out.push_back(u);
    return out;
}

void CompUnitCollection::CopyTo(std::span<CompUnit*> array, std::int32_t index) const {
    // The sign is tested before the cast, which would turn a negative index into a huge one. Index
    // 2 with 3 units needs a size of 5.
    if (index < 0 || static_cast<std::size_t>(index) + static_cast<std::size_t>(Count()) > array.size())
        throw std::out_of_range("The array is too small for the collection.");
    auto i = static_cast<std::size_t>(index);
    for (CompUnit* u : *this) {
        // Guards the write if the enumeration yields more units than Count reported.
        if (i >= array.size()) throw std::out_of_range("The array is too small for the collection.");
        array[i++] = u;
    }
}

CompUnit* EmptyUnitEnumerator::Current() const {
    throw InvalidOperationException("Enumeration has either not started or has already finished.");
}

const CompUnitEnumeratorPtr& EmptyUnitEnumerator::Instance() {
    static EmptyUnitEnumerator instance;
    // Sharing with an empty pointer gives a handle that owns nothing, so the static object is
    // never deleted through it.
    static const CompUnitEnumeratorPtr handle(CompUnitEnumeratorPtr(), &instance);
    return handle;
}

const EmptyUnitCollection& EmptyUnitCollection::Instance() {
    static const EmptyUnitCollection instance;
    return instance;
}

}  // namespace Tarnwell::Lang::Computations
