// These sources build as one unit so that their common headers are parsed once.
#include "charts/ChartNode.cpp"
#include "charts/GraphNodeFactory.cpp"
#include "charts/PlottedParameterNode.cpp"
#include "nodes/LabelNode.cpp"
