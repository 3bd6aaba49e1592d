// These sources build as one unit so that their common headers are parsed once.
#include "CompExpr.cpp"
#include "CompTerm.cpp"
#include "CompUnitNames.cpp"
#include "exprs/InitExpr.cpp"
#include "exprs/NumericPolyExpr.cpp"
#include "exprs/PlainExprs.cpp"
