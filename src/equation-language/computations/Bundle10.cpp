// These sources build as one unit so that their common headers are parsed once.
#include "types/CompType.cpp"
#include "units/Collection.cpp"
#include "units/CompUnit.cpp"
#include "units/Initialization.cpp"
#include "units/Resolution.cpp"
#include "units/SystemUnit.cpp"
#include "units/UnitCollections.cpp"
#include "units/UnitOrder.cpp"
