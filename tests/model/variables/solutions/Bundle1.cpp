// These tests build as one unit so that their common headers are parsed once.
#include "SolutionTests.cpp"
#include "TextModelTests.cpp"
