// These sources build as one unit so that their common headers are parsed once.
#include "NameStorage.cpp"
#include "Unicode.cpp"
