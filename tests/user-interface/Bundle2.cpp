// These tests build as one unit so that their common headers are parsed once.
#include "OverlayTests.cpp"
#include "ToolbarTests.cpp"
