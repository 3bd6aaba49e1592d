// These sources build as one unit so that their common headers are parsed once.
#include "BlockCode.cpp"
#include "StreamGenerators.cpp"
#include "TransactBlockGenerators.cpp"
