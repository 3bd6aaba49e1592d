// These sources build as one unit so that their common headers are parsed once.
#include "ProcModule.cpp"
#include "Run.cpp"
#include "RunLimits.cpp"
