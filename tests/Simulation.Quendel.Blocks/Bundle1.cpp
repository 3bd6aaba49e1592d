// These tests build as one unit so that their common headers are parsed once.
#include "AssemblyTests.cpp"
#include "BlockMemoryTests.cpp"
