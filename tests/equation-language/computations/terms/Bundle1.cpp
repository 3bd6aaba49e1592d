// These tests build as one unit so that their common headers are parsed once.
#include "BuiltInUnitTests.cpp"
#include "DeepTermTests.cpp"
#include "ExpansionTests.cpp"
