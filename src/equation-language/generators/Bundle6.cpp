// These sources build as one unit so that their common headers are parsed once.
#include "random/GeneratorGenerators.cpp"
#include "random/RandomGenerators.cpp"
#include "resources/ResourceCreationCode.cpp"
#include "resources/ResourceStatisticCode.cpp"
#include "runtime/SimulationObject.cpp"
#include "sd/DelayGenerators.cpp"
