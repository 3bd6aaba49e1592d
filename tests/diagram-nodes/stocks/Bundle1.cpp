// These tests build as one unit so that their common headers are parsed once.
#include "DiscriminantTests.cpp"
#include "FlowParameterTests.cpp"
#include "StockFlowFileTests.cpp"
