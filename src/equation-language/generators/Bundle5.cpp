// These sources build as one unit so that their common headers are parsed once.
#include "exprs/TimeRunGenerators.cpp"
#include "indices/IndexCode.cpp"
