// These sources build as one unit so that their common headers are parsed once.
#include "exprs/ResultGenerator.cpp"
#include "exprs/ScalarGenerator.cpp"
