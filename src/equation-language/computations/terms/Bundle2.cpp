// These sources build as one unit so that their common headers are parsed once.
#include "blocks/BlockTerms.cpp"
#include "levels/LevelTerms.cpp"
#include "numeric/NumericPolyTerm.cpp"
