// These sources build as one unit so that their common headers are parsed once.
#include "NameReference.cpp"
#include "NameSet.cpp"
#include "NameStorage.cpp"
#include "Unicode.cpp"
