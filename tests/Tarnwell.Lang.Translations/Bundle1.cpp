// These tests build as one unit so that their common headers are parsed once.
#include "ActionTests.cpp"
#include "ArrayModuleTests.cpp"
#include "IndexingTests.cpp"
