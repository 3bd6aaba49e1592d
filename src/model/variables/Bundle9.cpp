// These sources build as one unit so that their common headers are parsed once.
#include "units/VariableTranslator.cpp"
#include "units/VariableUnitSpace.cpp"
#include "whole/Computable.cpp"
#include "whole/Principal.cpp"
