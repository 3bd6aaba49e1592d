// These sources build as one unit so that their common headers are parsed once.
#include "VariableGraph.cpp"
#include "VariablePeriod.cpp"
#include "VariableSpace.cpp"
#include "VariableSystem.cpp"
