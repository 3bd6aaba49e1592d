// These tests build as one unit so that their common headers are parsed once.
#include "StockFlowLayerTests.cpp"
#include "StockFlowNodeTests.cpp"
#include "StockFlowTextTests.cpp"
