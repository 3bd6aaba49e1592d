// These tests build as one unit so that their common headers are parsed once.
#include "BuiltInCodeTests.cpp"
#include "CSharpWriterTests.cpp"
#include "ContractTests.cpp"
#include "DeepEquationTests.cpp"
