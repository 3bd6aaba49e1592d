// These sources build as one unit so that their common headers are parsed once.
#include "arrays/ArrayTermCodes.cpp"
#include "contract/CompMethod.cpp"
#include "exprs/TermExprGenerator.cpp"
