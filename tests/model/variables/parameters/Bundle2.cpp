// These tests build as one unit so that their common headers are parsed once.
#include "ProtoReferenceParameterTests.cpp"
#include "ReferenceParameterTests.cpp"
