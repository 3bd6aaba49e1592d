// These sources build as one unit so that their common headers are parsed once.
#include "exprs/PrecompiledExpr.cpp"
#include "exprs/arrays/Arrays.cpp"
#include "exprs/arrays/Ranges.cpp"
