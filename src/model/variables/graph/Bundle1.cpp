// These sources build as one unit so that their common headers are parsed once.
#include "Variable.cpp"
#include "VariableArgument.cpp"
#include "VariableContainer.cpp"
#include "VariableDomain.cpp"
