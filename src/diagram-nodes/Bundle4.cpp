// These sources build as one unit so that their common headers are parsed once.
#include "model/SfmFactories.cpp"
#include "model/stocks/StockFlowTracers.cpp"
#include "nodes/BindingNode.cpp"
#include "nodes/NamedNode.cpp"
#include "nodes/PolarizedNode.cpp"
