// These tests build as one unit so that their common headers are parsed once.
#include "GeneratorTests.cpp"
#include "SpecsTests.cpp"
#include "StreamTests.cpp"
#include "TimingStatsTests.cpp"
