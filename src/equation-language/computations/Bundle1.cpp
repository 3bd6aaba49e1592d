// These sources build as one unit so that their common headers are parsed once.
#include "CompExpr.cpp"
#include "CompTerm.cpp"
#include "CompUnitNames.cpp"
