// These sources build as one unit so that their common headers are parsed once.
#include "CopyTable.cpp"
#include "KeyedCollection.cpp"
#include "VariableInteg.cpp"
