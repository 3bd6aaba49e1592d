// These sources build as one unit so that their common headers are parsed once.
#include "AppendantSpace.cpp"
#include "CompIndex.cpp"
#include "CompSpace.cpp"
#include "NameTable.cpp"
