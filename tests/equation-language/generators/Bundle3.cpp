// These tests build as one unit so that their common headers are parsed once.
#include "DelayGeneratorTests.cpp"
#include "DiscreteEventModelTests.cpp"
#include "GeneratorEmitterTests.cpp"
