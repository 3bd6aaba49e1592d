// These sources build as one unit so that their common headers are parsed once.
#include "RunModule.cpp"
#include "SD.cpp"
#include "SamplingStats.cpp"
#include "SignalModule.cpp"
