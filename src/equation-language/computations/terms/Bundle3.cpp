// These sources build as one unit so that their common headers are parsed once.
#include "numeric/NumericTerms.cpp"
#include "resources/ResourceCreation.cpp"
