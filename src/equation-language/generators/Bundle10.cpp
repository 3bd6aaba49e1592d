// These sources build as one unit so that their common headers are parsed once.
#include "exprs/TermExprGenerator.cpp"
#include "blocks/BlockExprCodes.cpp"
