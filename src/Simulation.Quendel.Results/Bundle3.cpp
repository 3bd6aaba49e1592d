// These sources build as one unit so that their common headers are parsed once.
#include "ResultSourceModule.cpp"
#include "ResultTransform.cpp"
#include "ResultTypeId.cpp"
