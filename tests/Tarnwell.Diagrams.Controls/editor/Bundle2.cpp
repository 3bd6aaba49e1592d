// These tests build as one unit so that their common headers are parsed once.
#include "ModesTests.cpp"
#include "ObserverTests.cpp"
#include "PagingTests.cpp"
