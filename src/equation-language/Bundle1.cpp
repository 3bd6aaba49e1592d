// These sources build as one unit so that their common headers are parsed once.
#include "computations/exprs/arrays/Ranges.cpp"
#include "computations/exprs/streams/StreamExprs.cpp"
#include "computations/graph/CompSystems.cpp"
