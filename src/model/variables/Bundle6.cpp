// These sources build as one unit so that their common headers are parsed once.
#include "parameters/ReferenceParameterList.cpp"
#include "projection/ProjectionPatches.cpp"
#include "projection/Projections.cpp"
#include "projection/VariableSystemProjector.cpp"
#include "results/ResultGraph.cpp"
