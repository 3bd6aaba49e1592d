// These tests build as one unit so that their common headers are parsed once.
#include "BlockExprCodeTests.cpp"
#include "TransactBlockGeneratorTests.cpp"
