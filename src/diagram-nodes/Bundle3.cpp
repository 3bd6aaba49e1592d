// These sources build as one unit so that their common headers are parsed once.
#include "charts/PlotNode.cpp"
#include "layers/LayeredNode.cpp"
#include "nodes/BasicNode.cpp"
#include "nodes/ConnectableNode.cpp"
#include "nodes/LinkNode.cpp"
#include "nodes/RectangleNode.cpp"
#include "text/ModelTextNodes.cpp"
