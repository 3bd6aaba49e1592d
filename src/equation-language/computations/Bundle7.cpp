// These sources build as one unit so that their common headers are parsed once.
#include "terms/base/Expansion.cpp"
#include "terms/blocks/BlockTerms.cpp"
#include "terms/levels/LevelTerms.cpp"
#include "terms/numeric/NumericPolyTerm.cpp"
