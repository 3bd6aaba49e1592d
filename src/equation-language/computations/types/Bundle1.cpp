// These sources build as one unit so that their common headers are parsed once.
#include "CompParameter.cpp"
#include "CompSignal.cpp"
#include "CompTransform.cpp"
#include "CompType.cpp"
