// These sources build as one unit so that their common headers are parsed once.
#include "SystemUnit.cpp"
#include "UnitCollections.cpp"
#include "UnitOrder.cpp"
#include "UnitSets.cpp"
