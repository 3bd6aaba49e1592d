// These tests build as one unit so that their common headers are parsed once.
#include "ProcMemoryTests.cpp"
#include "ProcTests.cpp"
#include "RunStopTests.cpp"
