// These sources build as one unit so that their common headers are parsed once.
#include "solutions/Solution.cpp"
#include "submodels/Submodel.cpp"
#include "units/DiagramUnitSpace.cpp"
#include "units/VariableTag.cpp"
