// These tests build as one unit so that their common headers are parsed once.
#include "FormulaCodeTests.cpp"
#include "GeneratorBasicsTests.cpp"
#include "GoldenModelTests.cpp"
