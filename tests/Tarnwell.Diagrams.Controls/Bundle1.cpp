// These tests build as one unit so that their common headers are parsed once.
#include "ComponentTests.cpp"
#include "CrossCastTests.cpp"
#include "DiagramTests.cpp"
#include "DispatchTests.cpp"
#include "Main.cpp"
