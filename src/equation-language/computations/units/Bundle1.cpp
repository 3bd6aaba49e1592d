// These sources build as one unit so that their common headers are parsed once.
#include "Collection.cpp"
#include "CompUnit.cpp"
#include "Initialization.cpp"
#include "Resolution.cpp"
