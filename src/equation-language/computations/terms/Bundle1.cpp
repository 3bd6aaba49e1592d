// These sources build as one unit so that their common headers are parsed once.
#include "base/BaseTerms.cpp"
#include "base/Expansion.cpp"
