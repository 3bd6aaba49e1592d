// These sources build as one unit so that their common headers are parsed once.
#include "exprs/arrays/Vectors.cpp"
#include "exprs/blocks/ChainUnitExprs.cpp"
#include "exprs/sd/SdExprs.cpp"
