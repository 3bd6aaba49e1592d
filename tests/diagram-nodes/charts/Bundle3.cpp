// These tests build as one unit so that their common headers are parsed once.
#include "PlotModelTests.cpp"
#include "PlotNodeTests.cpp"
