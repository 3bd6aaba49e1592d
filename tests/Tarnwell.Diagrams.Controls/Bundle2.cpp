// These tests build as one unit so that their common headers are parsed once.
#include "DisplayListTests.cpp"
#include "PaintingTests.cpp"
#include "PanelTests.cpp"
