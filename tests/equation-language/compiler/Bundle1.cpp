// These tests build as one unit so that their common headers are parsed once.
#include "EquationModelTests.cpp"
#include "HostileModelTests.cpp"
#include "SyntacticCompilerTests.cpp"
