#include "ResultSpaces.h"

#include "CompSpace.h"

namespace Tarnwell::Lang::Computations::Spaces::ResultSpaces {

CompSpace* Find(CompSpace* space) {
    for (CompSpace* s = space; s; s = s->Parent())
        if (dynamic_cast<IResultSpace*>(s)) return s;
    return nullptr;
}

}  // namespace Tarnwell::Lang::Computations::Spaces::ResultSpaces
