// These sources build as one unit so that their common headers are parsed once.
#include "units/VariableUnitSpace.cpp"
#include "whole/Resultant.cpp"
