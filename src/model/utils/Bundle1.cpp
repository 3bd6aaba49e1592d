// These sources build as one unit so that their common headers are parsed once.
#include "DataConvert.cpp"
#include "NumericTypes.cpp"
#include "Solvers.cpp"
