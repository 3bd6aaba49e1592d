// These tests build as one unit so that their common headers are parsed once.
#include "ResultArraysTests.cpp"
#include "ResultIdTests.cpp"
#include "ResultItemTests.cpp"
#include "ResultSetTests.cpp"
#include "ResultSignalTests.cpp"
