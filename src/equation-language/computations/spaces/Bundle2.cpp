// These sources build as one unit so that their common headers are parsed once.
#include "ResultSpaces.cpp"
#include "SimpleSpace.cpp"
#include "SubstituteSpace.cpp"
#include "TransactSpace.cpp"
#include "UnhiddenSpace.cpp"
