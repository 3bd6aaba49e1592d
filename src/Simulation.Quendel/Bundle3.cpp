// These sources build as one unit so that their common headers are parsed once.
#include "ParameterModule.cpp"
#include "PredefinedSignalSet.cpp"
#include "ProcId.cpp"
