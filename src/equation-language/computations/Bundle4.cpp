// These sources build as one unit so that their common headers are parsed once.
#include "exprs/sd/Transforms.cpp"
#include "exprs/streams/StreamExprs.cpp"
#include "graph/CompBranch.cpp"
#include "graph/CompDomain.cpp"
#include "graph/CompGraph.cpp"
#include "graph/CompModel.cpp"
#include "graph/CompOperation.cpp"
