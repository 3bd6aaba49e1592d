// These sources build as one unit so that their common headers are parsed once.
#include "actions/ActionCodes.cpp"
#include "arrays/ArrayGenerators.cpp"
