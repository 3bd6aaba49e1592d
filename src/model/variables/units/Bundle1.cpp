// These sources build as one unit so that their common headers are parsed once.
#include "DiagramUnitSpace.cpp"
#include "VariableTag.cpp"
#include "VariableTranslator.cpp"
