// These sources build as one unit so that their common headers are parsed once.
#include "collections/CopyTable.cpp"
#include "collections/KeyedCollection.cpp"
#include "collections/VariableInteg.cpp"
#include "equations/VariableEquation.cpp"
#include "equations/VariableParameter.cpp"
