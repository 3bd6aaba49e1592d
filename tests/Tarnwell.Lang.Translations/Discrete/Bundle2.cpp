// These tests build as one unit so that their common headers are parsed once.
#include "ChainTests.cpp"
#include "ExactResultsTests.cpp"
