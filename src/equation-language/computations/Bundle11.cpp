// These sources build as one unit so that their common headers are parsed once.
#include "units/UnitSets.cpp"
#include "terms/builders/SharedTerms.cpp"
