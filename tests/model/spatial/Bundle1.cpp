// These tests build as one unit so that their common headers are parsed once.
#include "BinaryAllocationTests.cpp"
#include "GeometricCollectionTests.cpp"
