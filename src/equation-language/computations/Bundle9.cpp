// These sources build as one unit so that their common headers are parsed once.
#include "terms/tables/LookupTables.cpp"
#include "terms/tables/TableTerms.cpp"
#include "terms/variables/VariableTerms.cpp"
#include "types/CompParameter.cpp"
#include "types/CompSignal.cpp"
#include "types/CompTransform.cpp"
