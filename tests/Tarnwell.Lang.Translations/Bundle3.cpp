// These tests build as one unit so that their common headers are parsed once.
#include "ArithmeticTests.cpp"
#include "ConversionTests.cpp"
#include "ModelTesting.cpp"
#include "OptionTests.cpp"
