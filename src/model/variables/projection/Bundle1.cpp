// These sources build as one unit so that their common headers are parsed once.
#include "ProjectionPatches.cpp"
#include "Projections.cpp"
#include "VariableSystemProjector.cpp"
