// These tests build as one unit so that their common headers are parsed once.
#include "LoggingParameterTests.cpp"
#include "ParameterCollectionTests.cpp"
#include "ParameterConsistencyCheckTests.cpp"
