/*
 * Climbs the parent chain from the given space, testing each by cross-cast; a null start gives
 * null.
 */
#include "ResultSpaces.h"

#include "CompSpace.h"
#include "platform/PerClass.h"

namespace Tarnwell::Lang::Computations::Spaces::ResultSpaces {

CompSpace* Find(CompSpace* space) {
    for (CompSpace* s = space; s; s = s->Parent())
        if (PerClass::CrossCast<IResultSpace>(s)) return s;
    return nullptr;
}

}  // namespace Tarnwell::Lang::Computations::Spaces::ResultSpaces
