// These tests build as one unit so that their common headers are parsed once.
#include "CollectionTests.cpp"
#include "CompSpaceTests.cpp"
#include "CompSystemTests.cpp"
#include "CompTypeTests.cpp"
