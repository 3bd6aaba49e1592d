// These tests build as one unit so that their common headers are parsed once.
#include "RandomGeneratorTests.cpp"
#include "SimulationObjectTests.cpp"
#include "TermCodeTests.cpp"
