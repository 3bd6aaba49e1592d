// These sources build as one unit so that their common headers are parsed once.
#include "FunctionalNode.cpp"
#include "SfmNodes.cpp"
#include "stocks/FlowNode.cpp"
#include "stocks/ModelSection.cpp"
