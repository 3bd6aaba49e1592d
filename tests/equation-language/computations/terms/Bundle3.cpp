// These tests build as one unit so that their common headers are parsed once.
#include "OperatorTermTests.cpp"
#include "ReferenceTests.cpp"
#include "SharedTermTests.cpp"
#include "SpaceKindTests.cpp"
#include "StreamTermTests.cpp"
