// These sources build as one unit so that their common headers are parsed once.
#include "Computable.cpp"
#include "Principal.cpp"
