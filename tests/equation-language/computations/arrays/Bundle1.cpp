// These tests build as one unit so that their common headers are parsed once.
#include "ArrayTermTests.cpp"
#include "RangeTermTests.cpp"
#include "VectorTermTests.cpp"
