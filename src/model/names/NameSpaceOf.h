#pragma once
#include <cstddef>
#include <typeinfo>

#include "model/names/INamed.h"
#include "platform/PerClass.h"

namespace Tarnwell::Names {

// The item as a name space, or null: dynamic_cast<INameSpace*>(named). A model's items are of
// a few classes, and showing or resolving a model asks this of each of tens of thousands of
// them, most of which are no name space (a failed cross cast walks the whole class tree): the
// place of the name space within an object of a class is searched once per class.
inline INameSpace* NameSpaceOf(INamed* named) {
    if (!named) return nullptr;
    struct Place {
        std::ptrdiff_t offset = 0;
        bool found = false;
    };
    auto* whole = static_cast<char*>(dynamic_cast<void*>(named));
    const Place place = PerClass::Remembered<Place>(typeid(*named), [&] {
        INameSpace* space = dynamic_cast<INameSpace*>(named);
        return space ? Place{reinterpret_cast<char*>(space) - whole, true} : Place{};
    });
    return place.found ? reinterpret_cast<INameSpace*>(whole + place.offset) : nullptr;
}

}  // namespace Tarnwell::Names
