// These tests build as one unit so that their common headers are parsed once.
#include "CompUnitTests.cpp"
#include "DeepChainTests.cpp"
#include "DifferentialTests.cpp"
#include "PartialCopyTests.cpp"
