#pragma once
#include "model/names/INamed.h"
#include "platform/PerClass.h"

namespace Tarnwell::Names {

// The item as a name space, or null. Showing or resolving a model asks this of each of tens of
// thousands of items, most of which are no name space.
inline INameSpace* NameSpaceOf(INamed* named) { return PerClass::CrossCast<INameSpace>(named); }

}  // namespace Tarnwell::Names
