// These tests build as one unit so that their common headers are parsed once.
#include "NamePartitionTests.cpp"
#include "NameReferenceTests.cpp"
#include "NameTests.cpp"
