// These sources build as one unit so that their common headers are parsed once.
#include "tables/TableTerms.cpp"
#include "variables/VariableTerms.cpp"
