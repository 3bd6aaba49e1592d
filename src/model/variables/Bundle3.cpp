// These sources build as one unit so that their common headers are parsed once.
#include "facets/Resolvent.cpp"
#include "facets/Signed.cpp"
#include "graph/Variable.cpp"
#include "graph/VariableArgument.cpp"
#include "graph/VariableContainer.cpp"
#include "graph/VariableDomain.cpp"
#include "graph/VariableGraph.cpp"
#include "graph/VariablePeriod.cpp"
