// These tests build as one unit so that their common headers are parsed once.
#include "PipeNodeTests.cpp"
#include "PolygonalLayerTests.cpp"
#include "RectangleNodeTests.cpp"
#include "Main.cpp"
