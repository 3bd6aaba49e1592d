// These tests build as one unit so that their common headers are parsed once.
#include "FileTests.cpp"
#include "ParametersTests.cpp"
#include "ProjectTests.cpp"
#include "SubdomainTests.cpp"
