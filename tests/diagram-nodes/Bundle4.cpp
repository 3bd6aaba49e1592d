// These tests build as one unit so that their common headers are parsed once.
#include "ReferenceNodeTests.cpp"
#include "ShapeNodeTests.cpp"
