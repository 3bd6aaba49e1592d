// These tests build as one unit so that their common headers are parsed once.
#include "SubmodelTests.cpp"
#include "WholeModelTests.cpp"
