// These sources build as one unit so that their common headers are parsed once.
#include "ComputationalNode.cpp"
#include "EquationNode.cpp"
#include "SystemNode.cpp"
#include "stocks/StockFlowText.cpp"
