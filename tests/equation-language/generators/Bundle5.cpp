// These tests build as one unit so that their common headers are parsed once.
#include "IndexCodeTests.cpp"
#include "IntegGeneratorTests.cpp"
#include "ProcessGeneratorTests.cpp"
