// These sources build as one unit so that their common headers are parsed once.
#include "SimulationModule.cpp"
#include "Specs.cpp"
#include "SpecsModule.cpp"
#include "StreamExtraModule.cpp"
#include "StreamModule.cpp"
