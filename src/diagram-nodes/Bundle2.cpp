// These sources build as one unit so that their common headers are parsed once.
#include "model/stocks/RateNode.cpp"
#include "model/stocks/StockFlowFactories.cpp"
#include "model/stocks/StockNode.cpp"
#include "nodes/AttachingNode.cpp"
