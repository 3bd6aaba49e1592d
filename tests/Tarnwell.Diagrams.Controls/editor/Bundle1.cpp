// These tests build as one unit so that their common headers are parsed once.
#include "CommanderTests.cpp"
#include "EditorTests.cpp"
#include "ExpanderTests.cpp"
