// These sources build as one unit so that their common headers are parsed once.
#include "AttributeMap.cpp"
#include "ContId.cpp"
#include "DynamicsModule.cpp"
