// These tests build as one unit so that their common headers are parsed once.
#include "BlockModelTests.cpp"
#include "ProviderTestSupport.cpp"
