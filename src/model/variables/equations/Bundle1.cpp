// These sources build as one unit so that their common headers are parsed once.
#include "VariableEquation.cpp"
#include "VariableParameter.cpp"
#include "VariableParameterList.cpp"
