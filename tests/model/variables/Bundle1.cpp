// These tests build as one unit so that their common headers are parsed once.
#include "FacetTests.cpp"
#include "GraphTests.cpp"
