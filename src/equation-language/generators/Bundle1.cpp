// These sources build as one unit so that their common headers are parsed once.
#include "CompGenerators.cpp"
#include "ModelGenerator.cpp"
#include "ProcessGenerator.cpp"
#include "actions/ActionCodes.cpp"
#include "arrays/ArrayGenerators.cpp"
