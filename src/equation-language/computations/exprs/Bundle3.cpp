// These sources build as one unit so that their common headers are parsed once.
#include "arrays/Vectors.cpp"
#include "blocks/ChainUnitExprs.cpp"
